/*
 * Looks up item-info pictures in a linear list; the rarity lookup first turns a kart rarity into a
 * sprite id, then goes through the same list.
 */
#include "backend/staticdata/InfoPanelContainer.h"

#include "platform/engine/Log.h"

namespace Model::StaticDatas {

using Marvane::Enumerators::InfoPanelSpriteId;
using Marvane::Enumerators::KartRarity;

Engine::UI::SpriteRef InfoPanelContainer::Get(InfoPanelSpriteId spriteId) const {
    for (const auto& item : items) {
        if (item.spriteId == spriteId) return item.sprite;
    }
    return nullptr;
}

Engine::UI::SpriteRef InfoPanelContainer::GetPartsContainerSprite(KartRarity rarity) const {
    switch (rarity) {
        case KartRarity::Common:
            return Get(InfoPanelSpriteId::CommonParts);
        case KartRarity::Rare:
            return Get(InfoPanelSpriteId::RareParts);
        case KartRarity::Epic:
            return Get(InfoPanelSpriteId::EpicParts);
        // Has its own case so that its log message differs from the one for an unknown number.
        case KartRarity::Legendary:
            Engine::Debug::LogError("Don't have data!!!");
            return nullptr;
    }
    // Reached only when no case matched, since each case returns.
    Engine::Debug::LogError("Wrong rarity!!!");
    return nullptr;
}

}  // namespace Model::StaticDatas
