#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/json/BoundedJson.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::StaticDatas {

// Reads an item's custom-data text into T. None when the text reads as nothing (empty or null),
// nests deeper than BoundedJson::MaxDepth or is not valid for T; the caller then logs its own warning.
template <typename T>
std::optional<T> ReadCustomData(const std::string& text) {
    if (text.empty()) return std::nullopt;
    JsonRecords::Json json = BoundedJson::Parse(text);
    if (json.is_discarded() || json.is_null()) return std::nullopt;
    T record{};
    std::string error;
    if (!JsonRecords::Read(json, record, error)) return std::nullopt;
    return record;
}

// A catalogue amount (unsigned) as the records hold it, capped at the largest int.
inline int AmountAsInt(std::uint32_t amount) {
    constexpr auto most = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    return static_cast<int>(amount > most ? most : amount);
}

}  // namespace Marvane::StaticDatas
