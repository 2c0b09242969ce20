/*
 * Keeps the player's local copy of the hosted shop data and runs purchases against it. The
 * catalogue, store and inventory loads go through the token guard, while daily deals and purchases
 * go straight to the direct backend API. A successful reply replaces the stored value first and
 * then raises the matching event, so handlers already see the new state. Every reply first checks
 * a weak copy of _alive, and failures meet in one error handler. The lookups return pointers into
 * the stored lists, so they depend on the catalogue or store having been loaded before.
 */
#include "backend/ShopManager.h"

#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendHelper.h"
#include "backend/ContentConverter.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/commands/SubstractCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "app/sound/SoundManager.h"
#include "backend/UserAuthenticationManager.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/json/BoundedJson.h"

namespace Core::Managers {

namespace {

// Turns both a missing locator and a lookup that throws into null, so every caller has to check
// the pointer and do without the service.
template <typename T>
T* ServiceIfAny() {
    if (!Marvane::ServiceLocator::Exists()) return nullptr;
    try {
        return Marvane::ServiceLocator::Get<T>();
    } catch (const std::exception&) {
        return nullptr;  // a registry without that service (tests)
    }
}

}  // namespace

ShopManager::ShopManager() = default;

// The token is kept because Dispose needs it to unsubscribe. Without an authentication service
// nothing is subscribed, the token stays 0 and the catalogue loads only when asked for directly.
void ShopManager::Init() {
    if (auto* authentication = ServiceIfAny<Marvane::UserAuthenticationManager>()) {
        _loginToken = authentication->OnPlayerDataUpdatedAfterLogin.Subscribe(
            [this](const GameBackend::LoginResult& result) { GetCatalogItemsFromBackend(result); }, this);
    }
}

void ShopManager::Dispose() {
    if (auto* authentication = ServiceIfAny<Marvane::UserAuthenticationManager>()) {
        authentication->OnPlayerDataUpdatedAfterLogin.Unsubscribe(_loginToken);
    }
    _loginToken = 0;
}

// The catalogue, bundles, store list, store version and last daily deals stay in place. Until the
// next inventory load or ApplyUserInventory, AddLocalInventoryItem refuses items.
void ShopManager::Reset() {
    _userInventory.reset();
    _triedToLoadDailyDeals = false;
}

// The guard may run its action later, when this object is gone, so the action holds only a weak
// pointer and tests it before calling work. The work itself captures this, which is why the test
// has to come first.
void ShopManager::Guarded(std::function<void()> work) {
    std::weak_ptr<int> alive = _alive;
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([alive, work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

// Common end of every failed load and purchase. The daily deals flag is set whichever call failed,
// so it means that waiting is over and not that deals are present. The lost-session check runs
// only while an AppModel exists.
void ShopManager::GetError(const Marvane::BackendError& error) {
    _triedToLoadDailyDeals = true;
    Engine::Debug::LogError(error.ErrorMessage);
    if (auto* root = Marvane::Model::AppModel::InstanceIfAny()) root->CheckLostSession(error);
}

void ShopManager::GetCatalogItemsFromBackend(const GameBackend::LoginResult&) {
    std::weak_ptr<int> alive = _alive;
    Guarded([this, alive] {
        GameBackend::GetCatalogItemsRequest request{CatalogName};
        GameBackend::GameBackendClient::GetCatalogItems(
            request,
            [this, alive](const GameBackend::GetCatalogItemsResult& result) {
                // Guarded covers only the start of the request. The service can also go away while
                // the reply is under way, hence this second test before any member is touched.
                if (alive.expired()) return;
                _catalogItems = result.Catalog;
                OnGetCatalogItems.Raise(*_catalogItems);
            },
            [this, alive](const Marvane::BackendError& error) {
                if (!alive.expired()) GetError(error);
            });
    });
}

void ShopManager::GetStoreItems() {
    std::weak_ptr<int> alive = _alive;
    Guarded([this, alive] {
        GameBackend::GetStoreItemsRequest request{CatalogName, StoreId};
        GameBackend::GameBackendClient::GetStoreItems(
            request,
            [this, alive](const GameBackend::GetStoreItemsResult& result) {
                if (alive.expired()) return;
                // A store reply without metadata, or with empty metadata text, leaves the earlier
                // _storeVersion as it was.
                if (result.MarketingData && !result.MarketingData->Metadata.is_null()) {
                    const auto& metadata = result.MarketingData->Metadata;
                    // Metadata may arrive as a JSON string holding JSON or as a plain JSON value.
                    // Both become text here, so the string "{\"version\": 3}" and the object
                    // {"version": 3} each end as version 3.
                    std::string text = metadata.is_string() ? metadata.get<std::string>() : metadata.dump();
                    if (!text.empty()) {
                        std::optional<StoreMarketingData> marketing;
                        JsonRecords::Json json = BoundedJson::Parse(text);
                        StoreMarketingData record;
                        std::string error;
                        // Unreadable metadata costs only the version, which becomes none; the
                        // store items below are still taken.
                        if (json.is_discarded() || !JsonRecords::Read(json, record, error)) {
                            Engine::Debug::LogWarning("The store's marketing metadata does not read: " + text);
                        } else if (!json.is_null()) {
                            marketing = record;
                        }
                        // Set before OnGetStoreItems is raised, so a handler that reads
                        // StoreVersion gets the one belonging to the new list.
                        _storeVersion = marketing ? std::optional<std::uint32_t>(marketing->version) : std::nullopt;
                    }
                }
                _storeItems = result.Store;
                OnGetStoreItems.Raise(*_storeItems);
            },
            [this, alive](const Marvane::BackendError& error) {
                if (!alive.expired()) GetError(error);
            });
    });
}

void ShopManager::GetUserInventory(std::function<void(const Inventory&)> callback) {
    std::weak_ptr<int> alive = _alive;
    Guarded([this, alive, callback = std::move(callback)] {
        GameBackend::GameBackendClient::GetUserInventory(
            GameBackend::GetUserInventoryRequest{},
            [this, alive, callback](const GameBackend::GetUserInventoryResult& result) {
                if (alive.expired()) return;
                _userInventory = result.Inventory;
                OnGetUserInventory.Raise(*_userInventory);
                if (callback) callback(*_userInventory);
            },
            [this, alive](const Marvane::BackendError& error) {
                if (!alive.expired()) GetError(error);
            });
    });
}

void ShopManager::ApplyUserInventory(Inventory inventory) { _userInventory = std::move(inventory); }

// Ids are not compared, so adding the same item twice gives two entries. The next inventory load
// replaces the whole list, and an item added here then remains only if the backend returned it as
// well.
void ShopManager::AddLocalInventoryItem(GameBackend::ItemInstance item) {
    if (!_userInventory) {
        Engine::Debug::LogWarning("The inventory is not loaded; " + item.ItemId + " was not added");
        return;
    }
    _userInventory->push_back(std::move(item));
}

void ShopManager::GetPersonalDailyDeals(std::function<void()> onSuccess, std::function<void()> onError) {
    std::weak_ptr<int> alive = _alive;
    Marvane::BackendDirectAPI::GetPersonalizedStoreItems(
        CatalogName,
        [this, alive, onSuccess](const Marvane::DTO::PersonalizedStore& deals) {
            if (alive.expired()) return;
            _triedToLoadDailyDeals = true;
            Engine::Debug::Log("GetPersonalDailyDeals: " + JsonRecords::Write(deals).dump());
            _dailyDeals = deals;
            OnGetDailyDeals.Raise(*_dailyDeals);
            if (onSuccess) onSuccess();
        },
        [this, alive, onError](const Marvane::BackendError& error) {
            if (alive.expired()) return;
            _triedToLoadDailyDeals = true;
            GetError(error);
            if (onError) onError();
        });
}

const GameBackend::CatalogItem* ShopManager::GetCatalogItem(const std::string& id) const {
    if (IsNullOrEmptyCatalogItems()) {
        Engine::Debug::LogWarning("CatalogItems no init yet!!!");
        return nullptr;
    }
    // Iterates by reference because the address of the element is returned; a copied loop variable
    // would leave the caller with a dangling pointer.
    for (const auto& item : *_catalogItems) {
        if (item.ItemId == id) return &item;
    }
    return nullptr;
}

const GameBackend::CatalogItem* ShopManager::GetCatalogItem(const GameBackend::StoreItem& storeItem) const {
    if (IsNullOrEmptyCatalogItems()) {
        Engine::Debug::LogWarning("CatalogItems no init!");
        return nullptr;
    }
    // Only the ItemId of the store item is compared; its prices play no part in the match.
    for (const auto& item : *_catalogItems) {
        if (item.ItemId == storeItem.ItemId) return &item;
    }
    return nullptr;
}

const GameBackend::StoreItem* ShopManager::GetStoreItem(const std::string& id) const {
    if (!_storeItems || _storeItems->empty()) {
        Engine::Debug::LogWarning("CatalogItems no init yet!!!");
        return nullptr;
    }
    for (const auto& item : *_storeItems) {
        if (item.ItemId == id) return &item;
    }
    return nullptr;
}

const ShopManager::CatalogItems* ShopManager::GetBundleItems() {
    // A list that holds bundles is returned as it is. An empty one is rebuilt on each call, so a
    // catalogue that arrives later can still fill it. Without a catalogue the result is whatever
    // was built before, or null.
    if ((_bundleItems && !_bundleItems->empty()) || !_catalogItems) return _bundleItems ? &*_bundleItems : nullptr;
    CatalogItems bundles;
    for (const auto& item : *_catalogItems) {
        // Bundles are copied out of the catalogue, so pointers into this list survive a catalogue
        // reload, unlike those from GetCatalogItem. In return, changed bundle data in a later
        // catalogue does not show up here.
        if (item.Bundle) bundles.push_back(item);
    }
    _bundleItems = std::move(bundles);
    return &*_bundleItems;
}

const GameBackend::CatalogItem* ShopManager::GetBundleItem(const std::string& id) {
    Engine::Debug::Log("SHOP-> GetBundleItem: " + id);
    const GameBackend::CatalogItem* found = nullptr;
    if (const CatalogItems* bundles = GetBundleItems()) {
        for (const auto& item : *bundles) {
            if (item.ItemId == id) {
                found = &item;
                break;
            }
        }
    }
    Engine::Debug::Log("SHOP-> Bundle is: " + (found ? found->ItemId : std::string()));
    return found;
}

bool ShopManager::HasUnclaimedFreeDailyDeal() {
    // With no deals loaded, or none claimed, nothing can have used up the free deal, so the answer
    // is true.
    if (!_dailyDeals || _dailyDeals->ClaimedItems.empty()) return true;
    for (const auto& [id, claimed] : _dailyDeals->ClaimedItems) {
        const GameBackend::CatalogItem* bundle = GetBundleItem(id);
        // A claimed id that is not a known bundle, or a bundle without prices, says nothing about
        // the free deal and is passed over.
        if (bundle == nullptr || !bundle->VirtualCurrencyPrices) continue;
        const auto* first = bundle->VirtualCurrencyPrices->First();
        // A claimed bundle priced at 0 ends the search with false; one priced at 50 lets it go on
        // to the next claimed id.
        if (first != nullptr && first->second == 0) return false;
    }
    return true;
}

std::optional<Marvane::ShopItemPrice> ShopManager::GetPrice(const GameBackend::StoreItem& storeItem) const {
    return GetPrice(storeItem.ItemId, storeItem.VirtualCurrencyPrices);
}

// Works from the first price alone. For 50 HC the result is Value 50, StrValue "50" and
// LocalizedPrice "50 HC". For 0 SC, StrValue becomes the translated word while LocalizedPrice
// still reads "0 SC".
std::optional<Marvane::ShopItemPrice> ShopManager::GetPrice(
    const std::string& itemId, const std::optional<GameBackend::CurrencyAmounts>& prices) const {
    const auto* first = prices ? prices->First() : nullptr;
    if (first == nullptr) {
        Engine::Debug::LogError("No price for the store item " + itemId);
        return std::nullopt;
    }
    Marvane::ShopItemPrice price;
    price.Currency = first->first;
    // A float holds whole numbers exactly only up to 16777216. The texts are made from the
    // integer, so they stay exact above that.
    price.Value = static_cast<float>(first->second);
    std::string amount = std::to_string(first->second);
    if (first->second == 0) {
        // Without a localization service the default string stands in, so a price can still be
        // built.
        auto* localization = ServiceIfAny<Marvane::LocalizationManager>();
        price.StrValue = localization ? localization->GetTranslation("shop_price_free")
                                      : Marvane::LocalizationManager::DEFAULT_STRING;
    } else {
        price.StrValue = amount;
    }
    price.LocalizedPrice = amount + " " + first->first;
    return price;
}

void ShopManager::MakePurchase(const GameBackend::StoreItem& storeItem,
                               std::function<void(std::vector<Marvane::RewardItemContent>&)> itemBoughtCallback,
                               std::function<void()> endPurchaseCallback) {
    using Marvane::Enumerators::GameResourceId;
    const auto& prices = storeItem.VirtualCurrencyPrices;
    // Exactly one price is also what allows First() to be dereferenced below without a null check.
    if (!prices || prices->size() != 1) {
        Engine::Debug::LogError("The store item " + storeItem.ItemId + " has " +
                                std::to_string(prices ? prices->size() : 0) +
                                " prices instead of one and cannot be bought");
        if (endPurchaseCallback) endPurchaseCallback();
        return;
    }
    // Code and amount are copied because storeItem belongs to the caller and may be gone, or
    // replaced by a new store load, when the reply arrives.
    const std::string code = prices->First()->first;
    const std::uint32_t amount = prices->First()->second;
    if (code != "SC" && code != "HC") {
        Engine::Debug::LogError("The store item " + storeItem.ItemId + " is priced in the unknown currency " + code +
                                " and cannot be bought");
        if (endPurchaseCallback) endPurchaseCallback();
        return;
    }
    // Relies on the check above: once other codes are turned away, anything that is not "SC" must
    // be "HC".
    GameResourceId resourceId = code == "SC" ? GameResourceId::SoftCurrency : GameResourceId::HardCurrency;
    auto price = static_cast<std::int32_t>(amount);

    // Plays when the request is made, not when the backend confirms it.
    if (auto* sound = ServiceIfAny<Marvane::SoundManager>()) sound->PlaySound(Marvane::SoundType::SpendingCurrency);

    Marvane::DTO::PurchaseItemRequest request;
    request.ItemId = storeItem.ItemId;
    request.Price = price;
    request.VirtualCurrency = code;
    request.CatalogVersion = std::string(CatalogName);
    request.StoreId = std::string(StoreId);

    std::weak_ptr<int> alive = _alive;
    std::string itemId = storeItem.ItemId;
    Marvane::BackendDirectAPI::PurchaseItem(
        request,
        [this, alive, itemId, code, price, resourceId, itemBoughtCallback,
         endPurchaseCallback](const Marvane::DTO::PurchaseItemResult& result) {
            // When the service has gone, neither callback runs, not even endPurchaseCallback.
            if (alive.expired()) return;
            // Not const, because itemBoughtCallback receives this same vector and may change it
            // before the credit loop reads it. Handlers of OnBoughtStoreItem run earlier and see
            // the content without those changes.
            std::vector<Marvane::RewardItemContent> content =
                Marvane::ContentConverter::GetContentFor(&result, GetCatalogItem(itemId));
            auto* data = ServiceIfAny<Marvane::DataManager>();
            ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
            using namespace ::Model::Commands::UserCommands;
            // Without a current user the debit is skipped, but the event and both callbacks still
            // run, so a waiting screen is released.
            if (user != nullptr) {
                SubstractCurrencyUserCommand(*user, resourceId, price, itemId,
                                             Marvane::Enumerators::AnalyticsSource::PurchaseItem)
                    .Execute();
            }
            OnBoughtStoreItem.Raise(itemId, code, std::to_string(price), content);
            if (data != nullptr) data->UpdateUserData();
            if (itemBoughtCallback) itemBoughtCallback(content);
            if (endPurchaseCallback) endPurchaseCallback();
            // The mirror may have been replaced by a callback (a logout): look it up again.
            user = data != nullptr ? data->CurrentUser() : nullptr;
            // No user any more means there is no wallet to credit, so the granted currency is not
            // added locally.
            if (user == nullptr) return;
            // Runs after the callbacks so that entries they added count too. Coins go to the soft
            // currency and Keys to the hard one. An item bought for 50 HC that grants 200 Coins
            // thus ends as 50 hard currency less and 200 soft currency more. Other content types
            // are skipped here.
            for (const Marvane::RewardItemContent& entry : content) {
                if (entry.type != Marvane::Enumerators::StoreItemContentType::Coins &&
                    entry.type != Marvane::Enumerators::StoreItemContentType::Keys) {
                    continue;
                }
                GameResourceId granted = entry.type == Marvane::Enumerators::StoreItemContentType::Coins
                                             ? GameResourceId::SoftCurrency
                                             : GameResourceId::HardCurrency;
                AddCurrencyUserCommand(*user, granted, entry.quantity, itemId,
                                       Marvane::Enumerators::AnalyticsSource::PurchaseItem)
                    .Execute();
            }
        },
        [this, alive, endPurchaseCallback](const Marvane::BackendError& error) {
            if (alive.expired()) return;
            // Nothing was debited before the reply, so a failure has no wallet change to undo.
            GetError(error);
            if (endPurchaseCallback) endPurchaseCallback();
        });
}

}  // namespace Core::Managers
