#pragma once

#include <string>
#include <vector>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/engine/Math.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {

// One rarity's look on the kart cards and the reward screens.
struct KartRarityItem {
    Marvane::Enumerators::KartRarity rarity = Marvane::Enumerators::KartRarity::Common;
    Engine::UI::SpriteRef podiumSprite;
    Engine::UI::SpriteRef rarityBarSprite;
    Engine::Color color = Engine::Color::White();

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = KartRarityItem;
        return std::make_tuple(Field("rarity", &T::rarity), Field("podiumSprite", &T::podiumSprite),
                               Field("rarityBarSprite", &T::rarityBarSprite), Field("color", &T::color));
    }
};

// The kart cards' pictures: backgrounds in pairs (the cards alternate between the two), price
// areas, squad button, stars, type symbols and one row per rarity. Materials are named by id.
struct KartCardSettingObject {
    using SpriteRef = Engine::UI::SpriteRef;
    using KartRarity = Marvane::Enumerators::KartRarity;

    // Greys the picture of a kart the player cannot have yet.
    std::string blockedMaterial;
    SpriteRef platformImageCanBuy, platformImageCannotBuy, platformImageSelected, platformImageOpen, platformImageLocked;
    SpriteRef priceIconSoftCurrency, priceIconDetails;
    SpriteRef priceBackgroundImageCanBuy, priceBackgroundImageCannotBuy;
    SpriteRef backgroundImageCanBuy1, backgroundImageCanBuy2;
    SpriteRef backgroundImageCannotBuy1, backgroundImageCannotBuy2;
    SpriteRef backgroundImageSelected1, backgroundImageSelected2;
    SpriteRef backgroundImageOpen1, backgroundImageOpen2;
    SpriteRef backgroundImageCannotUnlock1, backgroundImageCannotUnlock2;
    SpriteRef frameImageSelected1, frameImageSelected2;
    SpriteRef buttonImageAdd, buttonImageRemove;
    SpriteRef starImage1, starImage2;
    SpriteRef sportTypeImage, offroadTypeImage, battleTypeImage;
    std::vector<KartRarityItem> kartRaritySettings;

    // The first row's podium; none without a row of that rarity.
    SpriteRef GetRarityPodiumSprite(KartRarity rarity) const;
    // The first row's colour; white without a row of that rarity.
    Engine::Color GetRarityColor(KartRarity rarity) const;
    // Common, Rare and Epic skins take the colour of the kart rarity of the same name; the stock
    // skin (and a missing row) gives white.
    Engine::Color GetRarityColor(Marvane::Enumerators::KartSkinRarity rarity) const;
    // The first row of that rarity; none when absent.
    const KartRarityItem* GetRaritySettings(KartRarity rarity) const;
    // The type's symbol; another value logs "Wrong type:{0}" and gives none.
    SpriteRef GetKartTypeSprite(Marvane::Enumerators::KartTypeId type) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = KartCardSettingObject;
        return std::make_tuple(
            Field("blockedMaterial", &T::blockedMaterial), Field("platformImageCanBuy", &T::platformImageCanBuy),
            Field("platformImageCannotBuy", &T::platformImageCannotBuy),
            Field("platformImageSelected", &T::platformImageSelected), Field("platformImageOpen", &T::platformImageOpen),
            Field("platformImageLocked", &T::platformImageLocked),
            Field("priceIconSoftCurrency", &T::priceIconSoftCurrency), Field("priceIconDetails", &T::priceIconDetails),
            Field("priceBackgroundImageCanBuy", &T::priceBackgroundImageCanBuy),
            Field("priceBackgroundImageCannotBuy", &T::priceBackgroundImageCannotBuy),
            Field("backgroundImageCanBuy1", &T::backgroundImageCanBuy1),
            Field("backgroundImageCanBuy2", &T::backgroundImageCanBuy2),
            Field("backgroundImageCannotBuy1", &T::backgroundImageCannotBuy1),
            Field("backgroundImageCannotBuy2", &T::backgroundImageCannotBuy2),
            Field("backgroundImageSelected1", &T::backgroundImageSelected1),
            Field("backgroundImageSelected2", &T::backgroundImageSelected2),
            Field("backgroundImageOpen1", &T::backgroundImageOpen1), Field("backgroundImageOpen2", &T::backgroundImageOpen2),
            Field("backgroundImageCannotUnlock1", &T::backgroundImageCannotUnlock1),
            Field("backgroundImageCannotUnlock2", &T::backgroundImageCannotUnlock2),
            Field("frameImageSelected1", &T::frameImageSelected1), Field("frameImageSelected2", &T::frameImageSelected2),
            Field("buttonImageAdd", &T::buttonImageAdd), Field("buttonImageRemove", &T::buttonImageRemove),
            Field("starImage1", &T::starImage1), Field("starImage2", &T::starImage2),
            Field("sportTypeImage", &T::sportTypeImage), Field("offroadTypeImage", &T::offroadTypeImage),
            Field("battleTypeImage", &T::battleTypeImage), Field("kartRaritySettings", &T::kartRaritySettings));
    }
};

}  // namespace Model::StaticDatas
