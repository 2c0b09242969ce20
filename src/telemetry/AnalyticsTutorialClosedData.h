#pragma once

#include <string>
#include <tuple>

#include "platform/json/JsonRecord.h"

namespace Marvane {

// A tutorial the player left in the background: whose it was. Kept on the device as JSON.
struct AnalyticsTutorialClosedData {
    std::string backendPlayerId;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("backendPlayerId", &AnalyticsTutorialClosedData::backendPlayerId));
    }
};

}  // namespace Marvane
