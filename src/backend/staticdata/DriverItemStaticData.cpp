/*
 * Refreshes a driver record from its catalogue item, replacing name, rarity, season and price and
 * leaving the icon alone. The custom data is read into a temporary record first, and the price
 * then comes from the first listed currency alone.
 */
#include "backend/staticdata/DriverItemStaticData.h"

#include "backend/Constants.h"
#include "backend/staticdata/CatalogCustomData.h"
#include "platform/engine/Log.h"

namespace Marvane::StaticDatas::Drivers {

namespace {

// The members of a suit item's custom data that the records take; others are ignored.
struct DriverSuitCustomData {
    Enumerators::KartRarity Rarity = Enumerators::KartRarity::Common;
    int RewardForSeason = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Rarity", &DriverSuitCustomData::Rarity),
                               Field("RewardForSeason", &DriverSuitCustomData::RewardForSeason));
    }
};

}  // namespace

void DriverItemStaticData::Update(const GameBackend::CatalogItem* item) {
    if (item == nullptr) {
        Engine::Debug::LogError("DriverItemStaticData: catalogItem is null!");
        return;
    }
    name = item->DisplayName;
    // Starts from defaults, so missing or unreadable custom data resets the record to Common and
    // season 0 instead of keeping earlier values.
    DriverSuitCustomData data;
    if (auto read = ReadCustomData<DriverSuitCustomData>(item->CustomData)) {
        data = *read;
    } else if (!item->CustomData.empty()) {
        // Empty text stays silent, while the text null also reads as nothing but is not empty and
        // so warns.
        Engine::Debug::LogWarning("Can't get custom data for: " + item->ItemId);
    }
    rarity = data.Rarity;
    _rewardForSeason = data.RewardForSeason;
    availableToPurchase = true;
    price = Model::Prices::Price{};
    // Later currencies are never looked at: an item whose first price is in some other currency
    // becomes unavailable even if a soft price follows.
    const auto* first = item->VirtualCurrencyPrices ? item->VirtualCurrencyPrices->First() : nullptr;
    if (first != nullptr && first->first == Constants::CURRENCY_SOFT) {
        price.softCurrency = AmountAsInt(first->second);
    } else if (first != nullptr && first->first == Constants::CURRENCY_HARD) {
        price.hardCurrency = AmountAsInt(first->second);
    } else {
        availableToPurchase = false;
    }
}

}  // namespace Marvane::StaticDatas::Drivers
