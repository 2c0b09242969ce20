/*
 * Turns a purchase result into reward entries in two steps. Each granted instance is first mapped
 * by its item class to a kart-part, coin, key or skin entry, or skipped. The catalogue item's
 * first bundled currency is then merged in, which is why that step runs after the loop: it has to
 * see whether a Coins entry already exists. A null result ends the work before the catalogue item
 * is looked at. Nothing is kept between calls.
 */
#include "backend/ContentConverter.h"

#include <string>

#include "app/extensions/KartIdExtensions.h"
#include "backend/Constants.h"
#include "backend/staticdata/CatalogCustomData.h"
#include "platform/engine/Log.h"

namespace Marvane {

namespace {

using Enumerators::StoreItemContentType;

// How many this grant added: UsesIncrementedBy when it is at least 1; otherwise an error and 0.
int GrantCount(const GameBackend::ItemInstance& item) {
    if (item.UsesIncrementedBy && *item.UsesIncrementedBy >= 1) return *item.UsesIncrementedBy;
    std::string value = item.UsesIncrementedBy ? std::to_string(*item.UsesIncrementedBy) : std::string();
    Engine::Debug::LogError("item.UsesIncrementedBy is invalid: " + value + ", id = " + item.ItemId);
    return 0;
}

// Counts below 1 add nothing, so the 0 that GrantCount returns after logging a bad grant leaves no
// empty row in the list.
void AddCounted(std::vector<RewardItemContent>& content, StoreItemContentType type, int quantity) {
    if (quantity < 1) return;
    RewardItemContent entry;
    entry.type = type;
    entry.quantity = quantity;
    content.push_back(std::move(entry));
}

}  // namespace

std::vector<RewardItemContent> ContentConverter::GetContentFor(const DTO::PurchaseItemResult* result,
                                                               const GameBackend::CatalogItem* catalogItem) {
    std::vector<RewardItemContent> content;
    if (result == nullptr) {
        Engine::Debug::LogError("result or result.Items is null: result = null, result.Items = null");
        return content;
    }
    for (const auto& item : result->Items) {
        const std::string& itemClass = item.ItemClass;
        if (itemClass.empty()) continue;
        if (itemClass == Constants::ITEM_CLASS_KART_PART) {
            // An id that resolves to no kart is skipped before its count is read, so it logs no
            // count error from here.
            auto kart = Extensions::KartIdExtensions::GetKartIdFromBackendItemId(item.ItemId);
            if (!kart) continue;
            int quantity = GrantCount(item);
            if (quantity < 1) continue;
            RewardItemContent entry;
            entry.type = StoreItemContentType::KartParts;
            entry.kartId = *kart;
            entry.quantity = quantity;
            content.push_back(std::move(entry));
        } else if (itemClass == SOFT_CURRENCY_CLASS) {
            AddCounted(content, StoreItemContentType::Coins, GrantCount(item));
        } else if (itemClass == HARD_CURRENCY_CLASS) {
            AddCounted(content, StoreItemContentType::Keys, GrantCount(item));
        } else if (itemClass == Constants::ITEM_CLASS_KART_PART_TEMPLATE ||
                   itemClass == Constants::ITEM_CLASS_KART_SKIN_TEMPLATE) {
            // The amount is the unit price, not UsesIncrementedBy: a template priced at 50 gives a
            // Coins entry of 50.
            AddCounted(content, StoreItemContentType::Coins, StaticDatas::AmountAsInt(item.UnitPrice));
        } else if (itemClass == Constants::ITEM_CLASS_KART_SKIN) {
            int skinIndex = -1;
            auto kart = Extensions::KartIdExtensions::GetKartIdFromBackendSkinId(item.ItemId, skinIndex);
            if (!kart) continue;
            RewardItemContent entry;
            // A skin entry carries the whole instance and sets no quantity, so the type's own
            // default stands.
            entry.item = item;
            entry.type = StoreItemContentType::KartSkin;
            entry.kartId = *kart;
            content.push_back(std::move(entry));
        }
    }

    if (catalogItem == nullptr || !catalogItem->Bundle || !catalogItem->Bundle->BundledVirtualCurrencies) return content;
    const auto* first = catalogItem->Bundle->BundledVirtualCurrencies->First();
    if (first == nullptr) return content;
    RewardItemContent currency;
    if (first->first == Constants::CURRENCY_SOFT) {
        currency.type = StoreItemContentType::Coins;
    } else if (first->first == Constants::CURRENCY_HARD) {
        currency.type = StoreItemContentType::Keys;
    } else {
        Engine::Debug::LogError("Failed read a catalog virtual currency: no currency has the code " + first->first +
                                " \n" + "ContentConverter.GetContentFor");
        return content;
    }
    currency.quantity = StaticDatas::AmountAsInt(first->second);
    // Coins join the first Coins entry, while Keys always get their own entry in front. With
    // KartParts 5 and Coins 100 granted, a bundle of 50 coins gives KartParts 5, Coins 150; a
    // bundle of 50 keys gives Keys 50, KartParts 5, Coins 100.
    if (currency.type == StoreItemContentType::Coins) {
        for (auto& entry : content) {
            if (entry.type == StoreItemContentType::Coins) {
                entry.quantity += currency.quantity;
                return content;
            }
        }
    }
    content.insert(content.begin(), std::move(currency));
    return content;
}

}  // namespace Marvane
