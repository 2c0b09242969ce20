/*
 * Overwrites a skin record from its catalogue item, reading the custom data first so that a failed
 * read leaves the record whole.
 */
#include "backend/staticdata/KartSkinStaticData.h"

#include "backend/Constants.h"
#include "backend/staticdata/CatalogCustomData.h"
#include "platform/engine/Log.h"

namespace Marvane::StaticDatas::Karts {

void KartSkinStaticData::UpdateInfo(const GameBackend::CatalogItem& item) {
    auto data = ReadCustomData<KartSkinCustomData>(item.CustomData);
    if (!data) {
        Engine::Debug::LogWarning("Can't get custom data for: " + item.ItemId);
        return;
    }
    rarity = data->Rarity;
    localizationKey = item.DisplayName;
    availableToPurchase = true;
    // Resetting first keeps an earlier amount from surviving when the item's currency changes or
    // its price disappears.
    price = Model::Prices::Price{};
    // Only the first price entry counts; a second currency on the item is ignored.
    const auto* first = item.VirtualCurrencyPrices ? item.VirtualCurrencyPrices->First() : nullptr;
    if (first == nullptr) {
        availableToPurchase = false;
    } else if (first->first == Constants::CURRENCY_SOFT) {
        price.softCurrency = AmountAsInt(first->second);
    } else if (first->first == Constants::CURRENCY_HARD) {
        price.hardCurrency = AmountAsInt(first->second);
    } else {
        // A first price in any other currency makes the skin unavailable for purchase, with the
        // price left at its defaults.
        availableToPurchase = false;
    }
    availableInGame = data->AvailableInGame;
    additionalInfo = data->AdditionalInfo;
    rewardForSeason = data->RewardForSeason;
}

}  // namespace Marvane::StaticDatas::Karts
