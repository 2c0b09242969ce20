#pragma once

#include <vector>

#include "backend/staticdata/DriverItemStaticData.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::StaticDatas::Drivers {

// The driver's suits and moves.
struct DriverStaticDataContainer {
    std::vector<DriverSuitStaticData> suits;
    std::vector<DriverMoveStaticData> moves;

    // The first record of that suit. A value that names no suit logs "suit = {0} not defined in
    // the Enum! Falling back to the default value." and looks up Suit1. None when no record matches.
    const DriverSuitStaticData* Get(Enumerators::DriverSuit suit) const;
    DriverSuitStaticData* Get(Enumerators::DriverSuit suit);
    // The first record of that move; none when there is none.
    const DriverMoveStaticData* Get(Enumerators::DriverMove move) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("suits", &DriverStaticDataContainer::suits),
                               Field("moves", &DriverStaticDataContainer::moves));
    }
};

}  // namespace Marvane::StaticDatas::Drivers
