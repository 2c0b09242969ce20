/*
 * Looks up shop pictures, by sprite id through one scan shared by two row lists, and by kart
 * rarity through a switch over three fields. A miss gives a null picture; only the rarity lookup
 * also logs it.
 */
#include "backend/staticdata/ShopItemSettingObject.h"

#include "platform/engine/Log.h"

namespace Model::StaticDatas {

namespace {

// A matching row may itself hold a null sprite, which the caller can't tell from a missing row.
Engine::UI::SpriteRef FirstOf(const std::vector<ShopItemSettingsContainer>& rows, Marvane::Enumerators::ShopSpriteId id) {
    for (const auto& row : rows) {
        if (row.spriteId == id) return row.sprite;
    }
    return nullptr;
}

}  // namespace

Engine::UI::SpriteRef ShopItemSettingObject::Get(Marvane::Enumerators::ShopSpriteId id) const {
    return FirstOf(containers, id);
}

Engine::UI::SpriteRef ShopItemSettingObject::GetSmallLooboxSprite(Marvane::Enumerators::ShopSpriteId id) const {
    return FirstOf(smallLootboxContainers, id);
}

Engine::UI::SpriteRef ShopItemSettingObject::GetPartsSprite(Marvane::Enumerators::KartRarity rarity) const {
    using Marvane::Enumerators::KartRarity;
    switch (rarity) {
        case KartRarity::Common:
            return commonPartsSprite;
        case KartRarity::Rare:
            return rarePartsSprite;
        case KartRarity::Epic:
            return epicPartsSprite;
        // Legendary is a valid KartRarity but ends here too, as it has no parts picture.
        default:
            Engine::Debug::LogError("Wrong rarity!!!");
            return nullptr;
    }
}

}  // namespace Model::StaticDatas
