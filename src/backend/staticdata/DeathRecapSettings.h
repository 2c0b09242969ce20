#pragma once

#include <vector>

#include "backend/staticdata/StaticDataJson.h"
#include "netschema/WireEnums.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {

// The icon the death recap shows for the weapon of a fatal hit.
struct DeathRecapSettingsItem {
    Marvane::PowerupType weapon = Marvane::PowerupType::None;
    Engine::UI::SpriteRef icon;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("weapon", &DeathRecapSettingsItem::weapon), Field("icon", &DeathRecapSettingsItem::icon));
    }
};

// The icon the death recap shows for a death without a killer, by its cause.
struct DeathReasonIcon {
    Marvane::DamageReasonId id = Marvane::DamageReasonId::Suicide;
    Engine::UI::SpriteRef icon;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("id", &DeathReasonIcon::id), Field("icon", &DeathReasonIcon::icon));
    }
};

// The death recap's icons (content/staticdata/deathrecap.json).
struct DeathRecapSettings {
    std::vector<DeathRecapSettingsItem> icons;
    std::vector<DeathReasonIcon> deathReasonIcons;

    // The icon of the first item for that weapon when it has one; otherwise the first item's;
    // none for an empty list.
    Engine::UI::SpriteRef Get(Marvane::PowerupType weapon) const {
        for (const auto& item : icons)
            if (item.weapon == weapon && item.icon) return item.icon;
        return icons.empty() ? nullptr : icons.front().icon;
    }
    // The icon of the first entry for that cause, when it has one; none otherwise.
    Engine::UI::SpriteRef ReasonIcon(Marvane::DamageReasonId id) const {
        for (const auto& entry : deathReasonIcons)
            if (entry.id == id) return entry.icon;
        return nullptr;
    }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("icons", &DeathRecapSettings::icons),
                               Field("deathReasonIcons", &DeathRecapSettings::deathReasonIcons));
    }
};

}  // namespace Model::StaticDatas
