#pragma once

#include <string>

#include "backend/staticdata/Price.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "backend/staticdata/StaticDataJson.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

// Custom data of a "KartSkin" catalogue item.
struct KartSkinCustomData {
    bool AvailableInGame = true;
    Enumerators::KartSkinRarity Rarity = Enumerators::KartSkinRarity::Default;
    std::string AdditionalInfo;
    int RewardForSeason = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = KartSkinCustomData;
        return std::make_tuple(Field("AvailableInGame", &T::AvailableInGame), Field("Rarity", &T::Rarity),
                               Field("AdditionalInfo", &T::AdditionalInfo),
                               Field("RewardForSeason", &T::RewardForSeason));
    }
};

}  // namespace Marvane

namespace Marvane::StaticDatas::Karts {

struct KartSkinCustomData : Marvane::KartSkinCustomData {};

// One skin of a kart. Its id is the number n of its catalogue item "<KartId>_Skin<n>".
struct KartSkinStaticData {
    int id = 0;
    Enumerators::KartSkinRarity rarity = Enumerators::KartSkinRarity::Default;
    // Name of the kart body template.
    std::string prefab;
    Engine::UI::SpriteRef sprite;
    std::string localizationKey;
    Model::Prices::Price price;
    bool availableInGame = true;
    bool availableToPurchase = true;
    std::string additionalInfo;
    int rewardForSeason = 0;

    // Takes rarity, display name, availability and price from the skin's catalogue item. An item
    // whose custom data reads as nothing (or does not read) logs "Can't get custom data for: " and
    // changes nothing.
    void UpdateInfo(const GameBackend::CatalogItem& item);

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = KartSkinStaticData;
        return std::make_tuple(Field("id", &T::id), Field("rarity", &T::rarity), Field("prefab", &T::prefab),
                               Field("sprite", &T::sprite), Field("localizationKey", &T::localizationKey),
                               Field("price", &T::price), Field("availableInGame", &T::availableInGame),
                               Field("availableToPurchase", &T::availableToPurchase),
                               Field("additionalInfo", &T::additionalInfo),
                               Field("rewardForSeason", &T::rewardForSeason));
    }
};

}  // namespace Marvane::StaticDatas::Karts
