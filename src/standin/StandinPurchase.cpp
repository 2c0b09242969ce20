/*
 * Sells one item for virtual currency. Everything that can be judged from the request, the
 * catalogue and the store is checked first, so a bad request opens no transaction. Ownership,
 * balance, debit and grant then run in a single transaction, where deals and the star pass bring
 * rules of their own. A rule that fails in there leaves its answer in a variable outside the
 * lambda and ends the transaction with false.
 */
#include "standin/StandinPurchase.h"

#include "backend/Constants.h"
#include "standin/StandinEventPasses.h"
#include "standin/StandinLedger.h"
#include "standin/StandinProgress.h"

namespace Standin {

namespace {

using Marvane::Constants;

// Classes sold outside a store: what the garage buys by its catalogue price.
bool SoldWithoutStore(const std::string& itemClass) {
    // Karts are missing here although they are owned once, so a kart asked for without a store id
    // is answered with ItemNotFound.
    return itemClass == Constants::ITEM_CLASS_KART_SKIN || itemClass == Constants::ITEM_CLASS_DRIVER_SUIT;
}

// Items a player owns once: a second purchase would only take the money.
bool OwnedOnce(const std::string& itemClass) {
    return itemClass == Constants::ITEM_CLASS_KART || itemClass == Constants::ITEM_CLASS_KART_SKIN ||
           itemClass == Constants::ITEM_CLASS_DRIVER_SUIT;
}

}  // namespace

Envelope StandinPurchase::PurchaseItem(const FunctionCall& call) {
    std::string why;
    auto request = ReadPurchaseRequest(call.body, why);
    if (!request) return Refusal(EconomyError::InvalidParams, why);
    if (request->virtualCurrency.empty()) return Refusal(EconomyError::WrongVirtualCurrency, "WrongVirtualCurrency");
    if (_catalog.Catalog(request->catalogVersion) == nullptr) {
        return Refusal(EconomyError::InvalidParams, "CatalogNotFound");
    }
    const nlohmann::ordered_json* item = _catalog.CatalogItem(request->catalogVersion, request->itemId);
    if (item == nullptr) return Refusal(EconomyError::ItemNotFound, "ItemNotFound");
    std::string itemClass = item->value("ItemClass", "");

    // The price this sale asks: the store's, or for skins and suits the catalogue's.
    const nlohmann::ordered_json* priced = nullptr;
    // A store id makes the store entry the only source of the price. An item that the catalogue
    // has but this store does not list is refused, with no fall back to the catalogue price.
    if (!request->storeId.empty()) {
        if (_catalog.Store(request->catalogVersion, request->storeId) == nullptr) {
            return Refusal(EconomyError::InvalidParams, "StoreNotFound");
        }
        priced = _catalog.StoreItem(request->catalogVersion, request->storeId, request->itemId);
        if (priced == nullptr) return Refusal(EconomyError::ItemNotFound, "ItemNotFound");
    } else {
        if (!SoldWithoutStore(itemClass)) return Refusal(EconomyError::ItemNotFound, "ItemNotFound");
        priced = item;
    }
    auto price = PriceIn(*priced, request->virtualCurrency);
    if (!price) return Refusal(EconomyError::WrongVirtualCurrency, "WrongVirtualCurrency");
    bool deal = _deals.IsDealSlot(request->catalogVersion, request->storeId, request->itemId);
    // The daily bonus is the one thing sold for nothing, and only as today's unclaimed bonus.
    bool freeAllowed = deal && request->itemId == StandinDailyDeals::BonusSlot;
    // The price in the request is only compared, never charged. With a listed price of 500, a
    // request saying 450 is refused, and a price of 0 is refused even when both sides agree,
    // unless it is the bonus slot of a deal.
    if (*price != request->price || *price < 0 || (*price == 0 && !freeAllowed)) {
        return Refusal(EconomyError::WrongPrice, "WrongPrice");
    }

    StandinLedger ledger(_database, _catalog);
    // Set when a rule refuses the sale inside the transaction. It tells such a refusal apart from
    // a storage failure, as the lambda returns false for both.
    std::optional<Envelope> refused;
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    std::string error;
    bool ok = _database.Transaction(
        [&](std::string& err) {
            if (OwnedOnce(itemClass)) {
                auto owned = ledger.Items(call.playerId, request->itemId, err);
                if (!owned) return false;
                if (!owned->empty()) {
                    refused = Refusal(EconomyError::GameRule, "ItemAlreadyOwned");
                    return false;
                }
            }
            auto balance = ledger.Balance(call.playerId, request->virtualCurrency, err);
            if (!balance) return false;
            // A balance equal to the price is enough: 500 against 500 passes and leaves 0, 499 is
            // refused.
            if (*balance < *price) {
                refused = Refusal(EconomyError::InsufficientFunds, "InsufficientFunds");
                return false;
            }
            // BuyStarPass reports in two ways: false means a failure described in `err`, while
            // true with `refusal` set means a rule said no. Without either, the sale goes on to
            // the steps below.
            if (request->itemId == StandinEventPasses::StarPassItemId) {
                std::optional<std::string> refusal;
                if (!StandinEventPasses::BuyStarPass(_database, _rules, ledger, call.playerId, _dayNowUnix, refusal,
                                                     err)) {
                    return false;
                }
                if (refusal) {
                    refused = Refusal(EconomyError::GameRule, *refusal);
                    return false;
                }
            }
            // A deal takes its own path: BuyDeal receives `listed` in place of the grant below,
            // and the catalogue entry of the slot is not granted. The debit comes first and is
            // skipped for the free bonus. A refusal after it must still return false, or the
            // player would pay for nothing.
            if (deal) {
                std::optional<std::string> refusal;
                if (*price > 0 && !ledger.AddCurrency(call.playerId, request->virtualCurrency, -*price, err)) return false;
                if (!_deals.BuyDeal(_database, _rules, call.playerId, *request, _dayNowUnix, EconomyNowUnix(), listed,
                                    refusal, err)) {
                    return false;
                }
                if (refusal) {
                    refused = Refusal(EconomyError::GameRule, *refusal);
                    return false;
                }
                return true;
            }
            // The price is above 0 here, because 0 passes the earlier check only for a deal, and
            // deals have returned by now. A price of 500 is booked as -500.
            if (!ledger.AddCurrency(call.playerId, request->virtualCurrency, -*price, err) ||
                !ledger.GrantWithBundle(call.playerId, request->catalogVersion, *item, request->virtualCurrency,
                                        *price, EconomyNowUnix(), listed, err)) {
                return false;
            }
            // A bought skin counts toward the skins achievement.
            return itemClass != Constants::ITEM_CLASS_KART_SKIN ||
                   StandinProgress::AddAchievementProgress(_database, call.playerId,
                                                           Marvane::Enumerators::AchievementObjective::BuySkins, 1, err);
        },
        error);
    // Has to be looked at before `ok`: a refusal also makes the transaction fail, and would
    // otherwise be answered as a storage failure.
    if (refused) return *refused;
    if (!ok) return StorageFailure("PurchaseItem", error);
    return Envelope::Ok(nlohmann::ordered_json{{"Items", std::move(listed)}});
}

}  // namespace Standin
