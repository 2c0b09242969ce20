#pragma once

#include <string>

#include "platform/engine/AssetDelivery.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

// An authored catalogue record read from its content address; false with `error` naming the
// address when the file is missing or does not read.
template <typename Record>
bool ReadCatalogueRecord(const char* address, Record& out, std::string& error) {
    auto text = Engine::AssetDelivery::ReadText(address, error);
    if (!text) {
        error = std::string(address) + " cannot be read";
        return false;
    }
    if (!JsonRecords::ReadText(*text, out, error)) {
        error = std::string(address) + ": " + error;
        return false;
    }
    return true;
}

}  // namespace Marvane
