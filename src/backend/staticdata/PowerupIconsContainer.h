#pragma once

#include <tuple>
#include <vector>

#include "backend/staticdata/WZStationSettingsObject.h"
#include "platform/json/JsonRecord.h"

namespace Model::StaticDatas {

// The pictures of the power-up kinds: the booster button's and the buff panel's.
struct PowerupIconsContainer {
    std::vector<PowerupItemIcon> powerups;

    // The first row of a kind, or none.
    const PowerupItemIcon* Find(Marvane::PowerupType type) const {
        for (const auto& row : powerups)
            if (row.type == type) return &row;
        return nullptr;
    }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("powerups", &PowerupIconsContainer::powerups));
    }
};

}  // namespace Model::StaticDatas
