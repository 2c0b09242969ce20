#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/json/JsonRecord.h"

// The hosted game backend's records as this game reads and sends them: sign-in, catalogue, store
// and inventory. Replies are read as ordered JSON, so the currency maps keep the order the
// backend gives them in.
namespace GameBackend {

using Json = JsonRecords::Json;
// Currency code ("SC", "HC") -> amount, in the order the data lists them.
using CurrencyAmounts = JsonRecords::OrderedMap<std::uint32_t>;
using TextMap = std::map<std::string, std::string>;
using OptionalText = std::optional<std::string>;

struct EntityKey {
    OptionalText Id;
    OptionalText Type;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("Id", &EntityKey::Id), Field("Type", &EntityKey::Type));
    }
};

// One item in a player's inventory, as purchases and claims return it.
struct ItemInstance {
    std::string ItemId;
    std::string ItemInstanceId;
    std::string ItemClass;
    std::string CatalogVersion;
    std::string DisplayName;
    std::optional<int> RemainingUses;
    std::optional<int> UsesIncrementedBy;
    std::optional<TextMap> CustomData;
    std::optional<std::vector<std::string>> BundleContents;
    std::string BundleParent;
    std::string Annotation;
    std::optional<Engine::WallTime> PurchaseDate;
    std::optional<Engine::WallTime> Expiration;
    std::string UnitCurrency;
    std::uint32_t UnitPrice = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = ItemInstance;
        return std::make_tuple(Field("ItemId", &T::ItemId), Field("ItemInstanceId", &T::ItemInstanceId),
                               Field("ItemClass", &T::ItemClass), Field("CatalogVersion", &T::CatalogVersion),
                               Field("DisplayName", &T::DisplayName), Field("RemainingUses", &T::RemainingUses),
                               Field("UsesIncrementedBy", &T::UsesIncrementedBy), Field("CustomData", &T::CustomData),
                               Field("BundleContents", &T::BundleContents), Field("BundleParent", &T::BundleParent),
                               Field("Annotation", &T::Annotation), Field("PurchaseDate", &T::PurchaseDate),
                               Field("Expiration", &T::Expiration), Field("UnitCurrency", &T::UnitCurrency),
                               Field("UnitPrice", &T::UnitPrice));
    }
};

// A custom-data member is kept as JSON text, whether the data carries it as a text or as an object.
inline void TakeJsonText(const Json& json, std::string& out) {
    if (json.is_null()) {
        out.clear();
    } else if (json.is_string()) {
        out = json.get<std::string>();
    } else {
        out = json.dump();
    }
}

struct CatalogItemBundleInfo {
    // Item ids in the bundle; an id may repeat (each occurrence is one grant).
    std::optional<std::vector<std::string>> BundledItems;
    std::optional<std::vector<std::string>> BundledResultTables;
    std::optional<CurrencyAmounts> BundledVirtualCurrencies;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = CatalogItemBundleInfo;
        return std::make_tuple(Field("BundledItems", &T::BundledItems),
                               Field("BundledResultTables", &T::BundledResultTables),
                               Field("BundledVirtualCurrencies", &T::BundledVirtualCurrencies));
    }
};

struct CatalogItemConsumableInfo {
    // Uses one grant adds to the player's instance; none for a durable item.
    std::optional<std::uint32_t> UsageCount;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("UsageCount", &CatalogItemConsumableInfo::UsageCount));
    }
};

// One item of a catalogue version.
struct CatalogItem {
    std::string ItemId;
    std::string ItemClass;
    std::string CatalogVersion;
    std::string DisplayName;
    std::string Description;
    // JSON text read by the item's class; empty when none.
    std::string CustomData;
    std::optional<CurrencyAmounts> VirtualCurrencyPrices;
    std::optional<CatalogItemBundleInfo> Bundle;
    std::optional<CatalogItemConsumableInfo> Consumable;
    bool IsStackable = false;
    std::optional<std::vector<std::string>> Tags;

    Json CustomDataJson() const { return CustomData; }
    void SetCustomDataJson(Json json) { TakeJsonText(json, CustomData); }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using JsonRecords::Property;
        using T = CatalogItem;
        return std::make_tuple(Field("ItemId", &T::ItemId), Field("ItemClass", &T::ItemClass),
                               Field("CatalogVersion", &T::CatalogVersion), Field("DisplayName", &T::DisplayName),
                               Field("Description", &T::Description),
                               Property("CustomData", &T::CustomDataJson, &T::SetCustomDataJson),
                               Field("VirtualCurrencyPrices", &T::VirtualCurrencyPrices), Field("Bundle", &T::Bundle),
                               Field("Consumable", &T::Consumable), Field("IsStackable", &T::IsStackable),
                               Field("Tags", &T::Tags));
    }
};

// One item on sale in a store, with the store's own prices.
struct StoreItem {
    std::string ItemId;
    std::optional<CurrencyAmounts> VirtualCurrencyPrices;
    // JSON text of the shop's display data; empty when none.
    std::string CustomData;
    std::optional<std::uint32_t> DisplayPosition;

    Json CustomDataJson() const { return CustomData; }
    void SetCustomDataJson(Json json) { TakeJsonText(json, CustomData); }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using JsonRecords::Property;
        using T = StoreItem;
        return std::make_tuple(Field("ItemId", &T::ItemId), Field("VirtualCurrencyPrices", &T::VirtualCurrencyPrices),
                               Property("CustomData", &T::CustomDataJson, &T::SetCustomDataJson),
                               Field("DisplayPosition", &T::DisplayPosition));
    }
};

struct StoreMarketingModel {
    std::string DisplayName;
    std::string Description;
    // Any JSON the store's operator attaches; none when absent.
    Json Metadata;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = StoreMarketingModel;
        return std::make_tuple(Field("DisplayName", &T::DisplayName), Field("Description", &T::Description),
                               Field("Metadata", &T::Metadata));
    }
};

// ---- Requests and results -----------------------------------------------------------------

struct LoginWithCustomIDRequest {
    // The title's id; the client fills in its configured one when empty.
    std::string TitleId;
    std::string CustomId;
    bool CreateAccount = false;
    std::optional<TextMap> CustomTags;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LoginWithCustomIDRequest;
        return std::make_tuple(Field("TitleId", &T::TitleId), Field("CustomId", &T::CustomId),
                               Field("CreateAccount", &T::CreateAccount), Field("CustomTags", &T::CustomTags));
    }
};

// Sign-in with the phone's own device id; the reply is the same as the custom-id sign-in's.
struct LoginWithAndroidDeviceIDRequest {
    std::string TitleId;
    std::string AndroidDeviceId;
    bool CreateAccount = false;
    std::optional<TextMap> CustomTags;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LoginWithAndroidDeviceIDRequest;
        return std::make_tuple(Field("TitleId", &T::TitleId), Field("AndroidDeviceId", &T::AndroidDeviceId),
                               Field("CreateAccount", &T::CreateAccount), Field("CustomTags", &T::CustomTags));
    }
};

struct LoginWithIOSDeviceIDRequest {
    std::string TitleId;
    std::string DeviceId;
    bool CreateAccount = false;
    std::optional<TextMap> CustomTags;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LoginWithIOSDeviceIDRequest;
        return std::make_tuple(Field("TitleId", &T::TitleId), Field("DeviceId", &T::DeviceId),
                               Field("CreateAccount", &T::CreateAccount), Field("CustomTags", &T::CustomTags));
    }
};

// The profile's avatar address; the game stores the driver suit number there.
struct UpdateAvatarUrlRequest {
    std::string ImageUrl;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = UpdateAvatarUrlRequest;
        return std::make_tuple(Field("ImageUrl", &T::ImageUrl));
    }
};

struct EmptyResponse {
    static constexpr auto JsonMembers() { return std::make_tuple(); }
};

struct EntityTokenResponse {
    EntityKey Entity;
    std::string EntityToken;
    std::optional<Engine::WallTime> TokenExpiration;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = EntityTokenResponse;
        return std::make_tuple(Field("Entity", &T::Entity), Field("EntityToken", &T::EntityToken),
                               Field("TokenExpiration", &T::TokenExpiration));
    }
};

// The sign-in result: who signed in, with which session ticket and entity token.
struct LoginResult {
    std::string PlayerId;
    std::string SessionTicket;
    // True when this sign-in created the account.
    bool NewlyCreated = false;
    std::optional<Engine::WallTime> LastLoginTime;
    std::optional<EntityTokenResponse> EntityToken;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = LoginResult;
        return std::make_tuple(Field("PlayerId", &T::PlayerId), Field("SessionTicket", &T::SessionTicket),
                               Field("NewlyCreated", &T::NewlyCreated), Field("LastLoginTime", &T::LastLoginTime),
                               Field("EntityToken", &T::EntityToken));
    }
};

struct GetCatalogItemsRequest {
    std::string CatalogVersion;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("CatalogVersion", &GetCatalogItemsRequest::CatalogVersion));
    }
};

struct GetCatalogItemsResult {
    std::vector<CatalogItem> Catalog;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("Catalog", &GetCatalogItemsResult::Catalog));
    }
};

struct GetStoreItemsRequest {
    std::string CatalogVersion;
    std::string StoreId;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("CatalogVersion", &GetStoreItemsRequest::CatalogVersion),
                               Field("StoreId", &GetStoreItemsRequest::StoreId));
    }
};

struct GetStoreItemsResult {
    std::string CatalogVersion;
    std::string StoreId;
    std::vector<StoreItem> Store;
    std::optional<StoreMarketingModel> MarketingData;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = GetStoreItemsResult;
        return std::make_tuple(Field("CatalogVersion", &T::CatalogVersion), Field("StoreId", &T::StoreId),
                               Field("Store", &T::Store), Field("MarketingData", &T::MarketingData));
    }
};

struct GetUserInventoryRequest {
    static constexpr auto JsonMembers() { return std::make_tuple(); }
};

struct GetUserInventoryResult {
    std::vector<ItemInstance> Inventory;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("Inventory", &GetUserInventoryResult::Inventory));
    }
};

// Opens one of the signed-in player's container instances.
struct UnlockContainerInstanceRequest {
    std::string ContainerItemInstanceId;
    std::string CatalogVersion;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = UnlockContainerInstanceRequest;
        return std::make_tuple(Field("ContainerItemInstanceId", &T::ContainerItemInstanceId),
                               Field("CatalogVersion", &T::CatalogVersion));
    }
};

struct UnlockContainerItemResult {
    std::string UnlockedItemId;
    std::string UnlockedItemInstanceId;
    std::vector<ItemInstance> GrantedItems;
    // Currency code -> amount credited.
    std::map<std::string, std::int32_t> VirtualCurrency;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = UnlockContainerItemResult;
        return std::make_tuple(Field("UnlockedItemId", &T::UnlockedItemId),
                               Field("UnlockedItemInstanceId", &T::UnlockedItemInstanceId),
                               Field("GrantedItems", &T::GrantedItems), Field("VirtualCurrency", &T::VirtualCurrency));
    }
};

}  // namespace GameBackend
