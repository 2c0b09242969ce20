#pragma once

#include <tuple>
#include <vector>

#include "backend/staticdata/StaticDataJson.h"
#include "netschema/WireEnums.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Marvane::Contexts::HUD {

// The aim marker's look for one weapon kind: without and with a locked target, and its size.
struct WeaponAimData {
    Marvane::PowerupType Type = Marvane::PowerupType::None;
    Engine::UI::SpriteRef AimTextureDefault;
    Engine::UI::SpriteRef AimTextureActive;
    float AimScale = 1;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Type", &WeaponAimData::Type),
                               Field("AimTextureDefault", &WeaponAimData::AimTextureDefault),
                               Field("AimTextureActive", &WeaponAimData::AimTextureActive),
                               Field("AimScale", &WeaponAimData::AimScale));
    }
};

}  // namespace Marvane::Contexts::HUD

namespace Model::StaticDatas {

// The match HUD's settings: one aim record per weapon kind.
struct HUDSettingObject {
    std::vector<Marvane::Contexts::HUD::WeaponAimData> weaponAimData;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("weaponAimData", &HUDSettingObject::weaponAimData));
    }
};

}  // namespace Model::StaticDatas
