#pragma once

#include <optional>
#include <vector>

#include "app/Enumerators.h"
#include "platform/json/JsonRecord.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/ui/Sprite.h"

namespace Marvane::Contexts::DailyRewards {

// One star box: its rarity, the closed box's picture and the picture of its contents.
struct SkinBoxData {
    Enumerators::ShopSpriteId boxType = Enumerators::ShopSpriteId::None;
    Enumerators::KartRarity rarity = Enumerators::KartRarity::Common;
    Engine::UI::SpriteRef boxSprite;
    Engine::UI::SpriteRef contentSprite;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = SkinBoxData;
        return std::make_tuple(Field("boxType", &T::boxType), Field("rarity", &T::rarity),
                               Field("boxSprite", &T::boxSprite), Field("contentSprite", &T::contentSprite));
    }
};

// A star box's catalogue custom data: {"boxType": "<ShopSpriteId name>"}.
struct SkinBoxCustomData {
    Enumerators::ShopSpriteId boxType = Enumerators::ShopSpriteId::None;
};

// The skin boxes' editor record ("skinboxes.json"): the key and coin pictures and one record per
// star box the catalogue grants.
struct SkinBoxesSettingsObject {
    Engine::UI::SpriteRef keysSprite;
    Engine::UI::SpriteRef coinsSprite;
    std::vector<SkinBoxData> skinBoxDatas;

    // The closed box of that type; none without a type or a record of it.
    Engine::UI::SpriteRef GetBoxSpite(std::optional<Enumerators::ShopSpriteId> boxType) const;
    // The record named by a bundle item's custom data; none without custom data or a record.
    const SkinBoxData* GetData(const GameBackend::CatalogItem& item) const;
    // The box type of a catalogue item's custom data; none when it has none or names no box.
    static std::optional<SkinBoxCustomData> GetSkinBoxCustomData(const GameBackend::CatalogItem& item);

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = SkinBoxesSettingsObject;
        return std::make_tuple(Field("keysSprite", &T::keysSprite), Field("coinsSprite", &T::coinsSprite),
                               Field("skinBoxDatas", &T::skinBoxDatas));
    }
};

}  // namespace Marvane::Contexts::DailyRewards

namespace Model::StaticDatas {
using SkinBoxesSettingsObject = Marvane::Contexts::DailyRewards::SkinBoxesSettingsObject;
}
