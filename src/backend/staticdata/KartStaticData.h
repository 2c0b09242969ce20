#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/ShopItemPrice.h"
#include "backend/TitleDataConfigurableVehicleStats.h"
#include "backend/staticdata/KartSkinStaticData.h"
#include "backend/staticdata/KartVehicleStats.h"
#include "backend/staticdata/Price.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

// Custom data of a "Kart" catalogue item; members it lacks keep these defaults.
struct KartCustomData {
    Enumerators::KartId Id = Enumerators::KartId::SportKart1;
    Enumerators::KartTypeId Type = Enumerators::KartTypeId::Sport;
    Enumerators::KartRarity Rarity = Enumerators::KartRarity::Common;
    int UnlockLevel = 0;
    bool Assemblable = true;
    bool AvailableInGame = true;
    std::string AdditionalInfo;
    int RewardForSeason = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = KartCustomData;
        return std::make_tuple(Field("Id", &T::Id), Field("Type", &T::Type), Field("Rarity", &T::Rarity),
                               Field("UnlockLevel", &T::UnlockLevel), Field("Assemblable", &T::Assemblable),
                               Field("AvailableInGame", &T::AvailableInGame),
                               Field("AdditionalInfo", &T::AdditionalInfo),
                               Field("RewardForSeason", &T::RewardForSeason));
    }
};

}  // namespace Marvane

namespace Marvane::StaticDatas::Karts {

// One kart's editor record, partly overwritten by its catalogue item and the title data.
struct KartStaticData : Core::Managers::TitleDataConfigurableVehicleStats {
    struct KartCustomData : Marvane::KartCustomData {};

    Enumerators::KartId id = Enumerators::KartId::SportKart1;
    Enumerators::KartTypeId type = Enumerators::KartTypeId::Sport;
    Enumerators::KartRarity rarity = Enumerators::KartRarity::Common;
    std::string localizationKey;
    std::string name;
    bool isBigVehicle = false;
    bool availableInGame = true;
    bool availableToPurchase = true;
    std::string additionalInfo;
    int rewardForSeason = 0;
    // Identified by their `id`, which starts at 0 (the skin the kart comes with).
    std::vector<KartSkinStaticData> skins;
    KartVehicleStats vehicleStats;
    int unlockLevel = 0;
    Model::Prices::Price buyPrice;
    // Parts needed to assemble the kart.
    int unlockPriceParts = 0;

    // The price the item-info popup shows: the soft-currency amount when above 0, else the
    // hard-currency amount when above 0; otherwise logs "Price is null for this kart: " and gives none.
    std::optional<ShopItemPrice> GetShopItemPrice() const;
    // Takes id, names, type, rarity, level and availability from the kart's catalogue item, and the
    // parts to assemble from `unlockParts` by rarity. A rarity without an entry keeps the
    // previous parts count.
    void UpdateInfo(const GameBackend::CatalogItem& item, const std::map<Enumerators::KartRarity, int>* unlockParts);
    // The skin record of that id; none when the kart has no such skin.
    const KartSkinStaticData* FindSkin(int skinId) const;
    KartSkinStaticData* FindSkin(int skinId);

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = KartStaticData;
        return std::make_tuple(Field("id", &T::id), Field("type", &T::type), Field("rarity", &T::rarity),
                               Field("localizationKey", &T::localizationKey), Field("name", &T::name),
                               Field("isBigVehicle", &T::isBigVehicle), Field("availableInGame", &T::availableInGame),
                               Field("availableToPurchase", &T::availableToPurchase),
                               Field("additionalInfo", &T::additionalInfo),
                               Field("rewardForSeason", &T::rewardForSeason), Field("skins", &T::skins),
                               Field("vehicleStats", &T::vehicleStats), Field("unlockLevel", &T::unlockLevel),
                               Field("buyPrice", &T::buyPrice), Field("unlockPriceParts", &T::unlockPriceParts));
    }
};

}  // namespace Marvane::StaticDatas::Karts
