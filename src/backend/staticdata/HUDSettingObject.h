#pragma once

#include <tuple>
#include <vector>

#include "backend/staticdata/StaticDataEnumerators.h"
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

namespace Marvane {

// Declared with its kart statistics; its number is all a record needs.
enum class GameEventTypeId : int;

// The icon of one kill kind or other victory-point event, shared by the kill feed and the
// battle notifications.
struct BattleNotificationIcon {
    KillEventTypeId killEvent = KillEventTypeId::None;
    GameEventTypeId gameEvent{};  // None
    Engine::UI::SpriteRef icon;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("killEvent", &BattleNotificationIcon::killEvent),
                               Field("gameEvent", &BattleNotificationIcon::gameEvent),
                               Field("icon", &BattleNotificationIcon::icon));
    }
};

}  // namespace Marvane

namespace Model::StaticDatas {

// The match HUD's settings: the brake button's two looks, the kill feed's and the battle
// notifications' icons, and one aim record per weapon kind.
struct HUDSettingObject {
    Engine::UI::SpriteRef brakeButtonSprite;
    Engine::UI::SpriteRef driftButtonSprite;
    std::vector<Marvane::BattleNotificationIcon> killFeed;
    std::vector<Marvane::BattleNotificationIcon> battleNotifications;
    std::vector<Marvane::Contexts::HUD::WeaponAimData> weaponAimData;

    // The brake button's look for a drift option that shows it; any other option logs
    // "Wrong drift option {0}" and gives none.
    Engine::UI::SpriteRef GetBrakeBtnSprite(Marvane::DriftOption option) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = HUDSettingObject;
        return std::make_tuple(Field("brakeButtonSprite", &T::brakeButtonSprite),
                               Field("driftButtonSprite", &T::driftButtonSprite), Field("killFeed", &T::killFeed),
                               Field("battleNotifications", &T::battleNotifications),
                               Field("weaponAimData", &T::weaponAimData));
    }
};

}  // namespace Model::StaticDatas
