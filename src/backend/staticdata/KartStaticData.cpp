/*
 * Merges catalogue data into a kart record, derives its displayed price and finds its skins by id.
 * The merge does not touch buyPrice, skins or vehicleStats, so the price shown comes from values
 * set elsewhere.
 */
#include "backend/staticdata/KartStaticData.h"

#include "backend/Constants.h"
#include "backend/staticdata/CatalogCustomData.h"
#include "platform/engine/Log.h"

namespace Marvane::StaticDatas::Karts {

std::optional<ShopItemPrice> KartStaticData::GetShopItemPrice() const {
    ShopItemPrice price;
    int amount = 0;
    // Soft currency wins when both are set: 500 soft and 20 hard give 500 soft.
    if (buyPrice.softCurrency > 0) {
        amount = buyPrice.softCurrency;
        price.Currency = Constants::CURRENCY_SOFT;
    } else if (buyPrice.hardCurrency > 0) {
        amount = buyPrice.hardCurrency;
        price.Currency = Constants::CURRENCY_HARD;
    } else {
        Engine::Debug::LogError("Price is null for this kart: " + std::string(Enumerators::EnumName(id)));
        return std::nullopt;
    }
    price.Value = static_cast<float>(amount);
    // Built from the integer, so 500 reads "500" without decimals.
    price.StrValue = std::to_string(amount);
    return price;
}

void KartStaticData::UpdateInfo(const GameBackend::CatalogItem& item,
                                const std::map<Enumerators::KartRarity, int>* unlockParts) {
    auto parsed = Enumerators::ParseEnum<Enumerators::KartId>(item.ItemId);
    if (!parsed) {
        Engine::Debug::LogError("Can't find kart with id " + item.ItemId);
        return;
    }
    // Written before the custom data is read, so an item with unreadable custom data still updates
    // id and names while type, rarity and the rest keep their old values.
    id = *parsed;
    name = item.DisplayName;
    localizationKey = item.DisplayName;

    auto data = ReadCustomData<KartCustomData>(item.CustomData);
    if (!data) {
        Engine::Debug::LogWarning("Can't get custom data for: " + item.ItemId);
        return;
    }
    type = data->Type;
    rarity = data->Rarity;
    if (unlockParts != nullptr) {
        // The parts table need not name every rarity (its defaults have no Legendary entry).
        auto entry = unlockParts->find(rarity);
        if (entry != unlockParts->end()) unlockPriceParts = entry->second;
    }
    // Zero is also the default for an absent level, so it means "keep the current level"; a
    // catalogue item cannot lower a level to 0.
    if (data->UnlockLevel != 0) unlockLevel = data->UnlockLevel;
    availableInGame = data->AvailableInGame;
    availableToPurchase = data->Assemblable;
    additionalInfo = data->AdditionalInfo;
    rewardForSeason = data->RewardForSeason;
}

const KartSkinStaticData* KartStaticData::FindSkin(int skinId) const {
    for (const auto& skin : skins) {
        if (skin.id == skinId) return &skin;
    }
    return nullptr;
}

// Reuses the const search; casting const away is allowed because this overload runs on a non-const
// record.
KartSkinStaticData* KartStaticData::FindSkin(int skinId) {
    return const_cast<KartSkinStaticData*>(static_cast<const KartStaticData*>(this)->FindSkin(skinId));
}

}  // namespace Marvane::StaticDatas::Karts
