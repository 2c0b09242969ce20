#pragma once

#include <vector>

#include "app/Enumerators.h"
#include "platform/json/JsonRecord.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {

// The picture of one kind of granted content in the loot-box cells, and the small one beside
// its amount.
struct LootboxItemIcon {
    Marvane::Enumerators::StoreItemContentType type = Marvane::Enumerators::StoreItemContentType::Coins;
    Engine::UI::SpriteRef icon;
    Engine::UI::SpriteRef rewardIcon;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LootboxItemIcon;
        return std::make_tuple(Field("type", &T::type), Field("icon", &T::icon), Field("rewardIcon", &T::rewardIcon));
    }
};

// The parts pictures of the kart-parts cells, by rarity.
struct LootboxItemPartsSettings {
    Engine::UI::SpriteRef commonPartsIcon;
    Engine::UI::SpriteRef rarePartsIcon;
    Engine::UI::SpriteRef epicPartsIcon;

    // Common, Rare and Epic have a picture; any other rarity none.
    Engine::UI::SpriteRef GetRarityPartsIcon(Marvane::Enumerators::KartRarity rarity) const {
        using Marvane::Enumerators::KartRarity;
        switch (rarity) {
            case KartRarity::Common: return commonPartsIcon;
            case KartRarity::Rare: return rarePartsIcon;
            case KartRarity::Epic: return epicPartsIcon;
            default: return nullptr;
        }
    }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LootboxItemPartsSettings;
        return std::make_tuple(Field("commonPartsIcon", &T::commonPartsIcon), Field("rarePartsIcon", &T::rarePartsIcon),
                               Field("epicPartsIcon", &T::epicPartsIcon));
    }
};

// The loot-box screen's editor record ("lootboxopening.json").
struct LootboxOpeningDataContainer {
    LootboxItemPartsSettings lootboxitemPartsSettings;
    std::vector<LootboxItemIcon> icons;

    // The first icon row of that content type; none when the data has none.
    const LootboxItemIcon* GetIcon(Marvane::Enumerators::StoreItemContentType type) const {
        for (const auto& row : icons)
            if (row.type == type) return &row;
        return nullptr;
    }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LootboxOpeningDataContainer;
        return std::make_tuple(Field("lootboxitemPartsSettings", &T::lootboxitemPartsSettings), Field("icons", &T::icons));
    }
};

}  // namespace Model::StaticDatas
