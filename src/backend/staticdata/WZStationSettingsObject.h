#pragma once

#include <vector>

#include "match/WZStationSettings.h"
#include "netschema/WireEnums.h"
#include "platform/json/JsonRecord.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {

// The picture of one item a station offers, and the one of its buff.
struct PowerupItemIcon {
    Marvane::PowerupType type = Marvane::PowerupType::None;
    Engine::UI::SpriteRef icon;
    Engine::UI::SpriteRef buffIcon;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("type", &PowerupItemIcon::type), Field("icon", &PowerupItemIcon::icon),
                               Field("buffIcon", &PowerupItemIcon::buffIcon));
    }
};

// The stations' static data: their durations, the dialog's tile backgrounds (the first for even,
// the second for odd tile positions) and the item icons, looked up by type.
struct WZStationSettingsObject {
    Marvane::WZStationSettings wzStationSettings;
    Engine::UI::SpriteRef backgroundImage1;
    Engine::UI::SpriteRef backgroundImage2;
    std::vector<PowerupItemIcon> itemIcons;

    // The icon row of an item, or none.
    const PowerupItemIcon* FindIcon(Marvane::PowerupType type) const {
        for (const auto& row : itemIcons)
            if (row.type == type) return &row;
        return nullptr;
    }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = WZStationSettingsObject;
        return std::make_tuple(Field("wzStationSettings", &T::wzStationSettings),
                               Field("backgroundImage1", &T::backgroundImage1),
                               Field("backgroundImage2", &T::backgroundImage2), Field("itemIcons", &T::itemIcons));
    }
};

}  // namespace Model::StaticDatas
