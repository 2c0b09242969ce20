#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/IService.h"
#include "backend/BackendError.h"
#include "backend/RewardItemContent.h"
#include "backend/ShopItemPrice.h"
#include "backend/dto/FunctionResults.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Core::Managers {

// The store's marketing metadata, e.g. {"version": 3}.
struct StoreMarketingData {
    std::uint32_t version = 0;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("version", &StoreMarketingData::version));
    }
};

// The player's view of the hosted backend's economy: the catalogue "PROD1", the store
// "MainStore", the player's inventory and the personal daily deals. Each is loaded on demand and
// announced by its event; lists are none until their first load and keep their last value when a
// later load fails. Main thread only.
class ShopManager : public Marvane::IService {
public:
    static constexpr const char CatalogName[] = "PROD1";
    static constexpr const char StoreId[] = "MainStore";

    using CatalogItems = std::vector<GameBackend::CatalogItem>;
    using StoreItemList = std::vector<GameBackend::StoreItem>;
    using Inventory = std::vector<GameBackend::ItemInstance>;

    Engine::Event<const CatalogItems&> OnGetCatalogItems;
    Engine::Event<const StoreItemList&> OnGetStoreItems;
    Engine::Event<const Inventory&> OnGetUserInventory;
    Engine::Event<const Marvane::DTO::PersonalizedStore&> OnGetDailyDeals;
    // (item id, currency code, price as text, granted content), after a purchase.
    Engine::Event<const std::string&, const std::string&, const std::string&,
                  const std::vector<Marvane::RewardItemContent>&>
        OnBoughtStoreItem;

    ShopManager();
    // Loads the catalogue after every sign-in that loaded the player.
    void Init() override;
    void Dispose() override;
    // At logout: forgets the inventory and that daily deals were tried.
    void Reset();

    // Loads the catalogue (the sign-in result is not read).
    void GetCatalogItemsFromBackend(const GameBackend::LoginResult& result);
    void GetStoreItems();
    // Loads the inventory; the callback (if any) gets it after the event.
    void GetUserInventory(std::function<void(const Inventory&)> callback = {});
    // Takes the inventory of a combined player load, without an event.
    void ApplyUserInventory(Inventory inventory);
    // Appends an item to this client's own copy of the inventory (the backend is not told);
    // nothing before the inventory was loaded.
    void AddLocalInventoryItem(GameBackend::ItemInstance item);
    // Loads the personal daily deals through the backend function GetPersonalizedStoreItems.
    void GetPersonalDailyDeals(std::function<void()> onSuccess = {}, std::function<void()> onError = {});

    // The catalogue; none before the first load.
    const CatalogItems* GetCatalogItems() const { return _catalogItems ? &*_catalogItems : nullptr; }
    bool IsNullOrEmptyCatalogItems() const { return !_catalogItems || _catalogItems->empty(); }
    // The first catalogue item with that id; none (with a warning while the catalogue is none or
    // empty) when there is none. Valid until the next catalogue load.
    const GameBackend::CatalogItem* GetCatalogItem(const std::string& id) const;
    const GameBackend::CatalogItem* GetCatalogItem(const GameBackend::StoreItem& storeItem) const;
    // The first store item with that id; none when there is none.
    const GameBackend::StoreItem* GetStoreItem(const std::string& id) const;
    // The catalogue items that have a bundle, in catalogue order. Built once from the first
    // catalogue that has items and kept while it holds any; none before.
    const CatalogItems* GetBundleItems();
    const GameBackend::CatalogItem* GetBundleItem(const std::string& id);
    // True unless a deal already taken is a bundle whose first price is 0.
    bool HasUnclaimedFreeDailyDeal();
    // The display price of a store item's first price: the amount, the code, the amount as text
    // (the translation of "shop_price_free" for 0) and "{amount} {code}". None, with an error,
    // for an item without prices.
    std::optional<Marvane::ShopItemPrice> GetPrice(const GameBackend::StoreItem& storeItem) const;
    std::optional<Marvane::ShopItemPrice> GetPrice(const std::string& itemId,
                                                   const std::optional<GameBackend::CurrencyAmounts>& prices) const;

    // Buys a store item for its one virtual-currency price through the backend function
    // PurchaseItem. On success: the wallet is debited, OnBoughtStoreItem is raised, a short player
    // refresh starts, then itemBoughtCallback (with the granted content) and endPurchaseCallback
    // run, and last the granted coins and keys are credited. itemBoughtCallback may complete the
    // content (the daily bonus adds its day's currency when the result lacks it): the coins and keys
    // the content holds after it are the ones credited. On failure only endPurchaseCallback
    // runs. An item without exactly one price in "SC" or "HC" is not bought: an error is logged and
    // endPurchaseCallback runs, so the screen that asked can end its wait.
    void MakePurchase(const GameBackend::StoreItem& storeItem,
                      std::function<void(std::vector<Marvane::RewardItemContent>&)> itemBoughtCallback = {},
                      std::function<void()> endPurchaseCallback = {});

    const StoreItemList* StoreItems() const { return _storeItems ? &*_storeItems : nullptr; }
    const Inventory* UserInventory() const { return _userInventory ? &*_userInventory : nullptr; }
    const Marvane::DTO::PersonalizedStore* DailyDeals() const { return _dailyDeals ? &*_dailyDeals : nullptr; }
    // True once the daily deals have answered, and after any failed load.
    bool TriedToLoadDailyDeals() const { return _triedToLoadDailyDeals; }
    std::optional<std::uint32_t> StoreVersion() const { return _storeVersion; }

private:
    void GetError(const Marvane::BackendError& error);
    // Runs `work` through the token guard, unless this service has gone by then.
    void Guarded(std::function<void()> work);

    std::optional<CatalogItems> _catalogItems;
    std::optional<CatalogItems> _bundleItems;
    std::optional<std::uint32_t> _storeVersion;
    std::optional<StoreItemList> _storeItems;
    std::optional<Inventory> _userInventory;
    std::optional<Marvane::DTO::PersonalizedStore> _dailyDeals;
    bool _triedToLoadDailyDeals = false;
    Engine::EventToken _loginToken = 0;
    // Replies check it, so a reply that outlives this service is dropped.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Core::Managers
