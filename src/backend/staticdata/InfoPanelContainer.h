#pragma once

#include <vector>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/json/JsonRecord.h"

namespace Model::StaticDatas {

struct InfoPanelItemSettings {
    Marvane::Enumerators::InfoPanelSpriteId spriteId = Marvane::Enumerators::InfoPanelSpriteId::None;
    Engine::UI::SpriteRef sprite;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("spriteId", &InfoPanelItemSettings::spriteId),
                               Field("sprite", &InfoPanelItemSettings::sprite));
    }
};

// The pictures of the item-info panel.
struct InfoPanelContainer {
    std::vector<InfoPanelItemSettings> items;
    Engine::UI::SpriteRef coinsCurrencySprite;
    Engine::UI::SpriteRef keysCurrencySprite;
    Engine::UI::SpriteRef partsIconSprite;

    // The picture of the first item with that id; none when there is none.
    Engine::UI::SpriteRef Get(Marvane::Enumerators::InfoPanelSpriteId spriteId) const;
    // The parts-container picture of a kart rarity: Common, Rare and Epic have one; Legendary
    // logs "Don't have data!!!", any other value "Wrong rarity!!!", and both give none.
    Engine::UI::SpriteRef GetPartsContainerSprite(Marvane::Enumerators::KartRarity rarity) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = InfoPanelContainer;
        return std::make_tuple(Field("items", &T::items), Field("coinsCurrencySprite", &T::coinsCurrencySprite),
                               Field("keysCurrencySprite", &T::keysCurrencySprite),
                               Field("partsIconSprite", &T::partsIconSprite));
    }
};

}  // namespace Model::StaticDatas
