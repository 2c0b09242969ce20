#pragma once

#include <vector>

#include "app/Enumerators.h"
#include "platform/json/JsonRecord.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"

namespace Model::StaticDatas {

// A background picture by content kind (read by the event-pass reward cells).
struct ShopItemBackground {
    Marvane::Enumerators::StoreItemContentType type = Marvane::Enumerators::StoreItemContentType::Coins;
    Engine::UI::SpriteRef sprite;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("type", &ShopItemBackground::type), Field("sprite", &ShopItemBackground::sprite));
    }
};

struct ShopItemSettingsContainer {
    Marvane::Enumerators::ShopSpriteId spriteId = Marvane::Enumerators::ShopSpriteId::None;
    Engine::UI::SpriteRef sprite;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("spriteId", &ShopItemSettingsContainer::spriteId),
                               Field("sprite", &ShopItemSettingsContainer::sprite));
    }
};

// The shop's pictures: the tile pictures by the store's sprite ids, the small loot-box pictures of
// the daily bonus, and the parts pictures by kart rarity.
struct ShopItemSettingObject {
    std::vector<ShopItemBackground> backgrounds;
    std::vector<ShopItemSettingsContainer> containers;
    Engine::UI::SpriteRef commonPartsSprite;
    Engine::UI::SpriteRef rarePartsSprite;
    Engine::UI::SpriteRef epicPartsSprite;
    std::vector<ShopItemSettingsContainer> smallLootboxContainers;

    // The picture of the first row of `containers` with that id; none when no row has it.
    Engine::UI::SpriteRef Get(Marvane::Enumerators::ShopSpriteId id) const;
    // The same on `smallLootboxContainers`.
    Engine::UI::SpriteRef GetSmallLooboxSprite(Marvane::Enumerators::ShopSpriteId id) const;
    // Common, Rare and Epic have one; any other rarity logs "Wrong rarity!!!" and gives none.
    Engine::UI::SpriteRef GetPartsSprite(Marvane::Enumerators::KartRarity rarity) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = ShopItemSettingObject;
        return std::make_tuple(Field("backgrounds", &T::backgrounds), Field("containers", &T::containers),
                               Field("commonPartsSprite", &T::commonPartsSprite),
                               Field("rarePartsSprite", &T::rarePartsSprite),
                               Field("epicPartsSprite", &T::epicPartsSprite),
                               Field("smallLootboxContainers", &T::smallLootboxContainers));
    }
};

}  // namespace Model::StaticDatas
