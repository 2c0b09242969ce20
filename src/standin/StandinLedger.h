#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinServer.h"

namespace Standin {

// Error numbers of the economy's refusals, in the hosted backend's numbering where it has one.
namespace EconomyError {
inline constexpr int InvalidParams = 1000;
inline constexpr int AccountNotFound = 1001;
inline constexpr int ItemNotFound = 1047;
inline constexpr int NameNotAvailable = 1058;
inline constexpr int InsufficientFunds = 1059;
inline constexpr int WrongVirtualCurrency = 1060;
inline constexpr int WrongPrice = 1061;
// A rule of the game's own functions (the message names which).
inline constexpr int GameRule = 1100;
}  // namespace EconomyError

// A refused economy call: envelope code 400 with the error record. Never "SessionLost", which
// makes the client quit; that is kept for an entity token the stand-in no longer accepts.
Envelope Refusal(int error, const std::string& message);
// A storage failure inside an economy call (logged; the transaction is rolled back).
Envelope StorageFailure(const std::string& what, const std::string& error);

// One item instance of a player's inventory.
struct InventoryItem {
    std::string instanceId;
    std::string itemId;
    std::string itemClass;
    std::optional<std::int64_t> remainingUses;
    // Text -> text; an empty object when the item has none.
    nlohmann::ordered_json customData = nlohmann::ordered_json::object();
};

// The wallet, inventory and read-only data writes the economy functions share. Every member runs
// its statements inside the transaction the caller has opened (StandinDatabase::Transaction), so
// a refusal or failure later in the same call leaves nothing behind.
class StandinLedger {
public:
    StandinLedger(StandinDatabase& database, const StandinCatalog& catalog) : _database(database), _catalog(catalog) {}

    std::optional<bool> AccountExists(const std::string& playerId, std::string& error);
    // The amount of one currency; 0 when the wallet has none.
    std::optional<std::int64_t> Balance(const std::string& playerId, const std::string& currency, std::string& error);
    // Adds `delta` (negative to debit); the caller has checked that the balance covers a debit.
    bool AddCurrency(const std::string& playerId, const std::string& currency, std::int64_t delta, std::string& error);

    // The player's instances of an item id, oldest first.
    std::optional<std::vector<InventoryItem>> Items(const std::string& playerId, const std::string& itemId,
                                                    std::string& error);
    // Grants a catalogue item `count` times: a stackable item adds its uses to one instance (made
    // when missing), any other item makes one instance per grant. Appends one listed instance per
    // instance touched, with "UsesIncrementedBy" for items that count uses.
    bool GrantItem(const std::string& playerId, const std::string& catalogVersion, const nlohmann::ordered_json& item,
                   int count, const std::string& unitCurrency, std::int64_t unitPrice, std::int64_t nowUnix,
                   nlohmann::ordered_json& listed, std::string& error);
    // Grants the item itself and its bundle contents.
    bool GrantWithBundle(const std::string& playerId, const std::string& catalogVersion,
                         const nlohmann::ordered_json& item, const std::string& unitCurrency, std::int64_t unitPrice,
                         std::int64_t nowUnix, nlohmann::ordered_json& listed, std::string& error);
    // Grants a bundle's contents only: each occurrence of a bundled id is one grant, each kart-part
    // template draws parts of a kart instead (StandinPartsDraw); bundled currencies are credited
    // and not listed.
    bool GrantBundleContents(const std::string& playerId, const std::string& catalogVersion,
                             const nlohmann::ordered_json& item, std::int64_t nowUnix, nlohmann::ordered_json& listed,
                             std::string& error);
    bool SetCustomData(const std::string& instanceId, const nlohmann::ordered_json& customData, std::string& error);
    // Sets an instance's remaining uses; at 0 the instance is removed.
    bool SetRemainingUses(const std::string& instanceId, std::int64_t remaining, std::string& error);
    // An instance as purchase results list it.
    std::optional<nlohmann::ordered_json> Listed(const std::string& instanceId, std::optional<std::int64_t> usesAdded,
                                                 std::string& error);

    // A read-only record's JSON text; none inside when the key is absent.
    std::optional<std::optional<std::string>> ReadOnlyValue(const std::string& playerId, const std::string& key,
                                                            std::string& error);
    // Writes the records and moves the read-only set's version on by exactly one.
    bool WriteReadOnly(const std::string& playerId, const std::map<std::string, std::string>& values,
                       std::int64_t nowUnix, std::string& error);

private:
    StandinDatabase& _database;
    const StandinCatalog& _catalog;
};

// The hosted backend's purchase request, as PurchaseItem, AssembleKart and ChangeNickname get it.
struct PurchaseRequest {
    std::string catalogVersion;
    std::string itemId;
    std::int64_t price = 0;
    std::string virtualCurrency;
    // Empty when the body names no store.
    std::string storeId;
    std::map<std::string, std::string> customTags;
};
// Reads the body; none (with `why`) when a member is missing or of the wrong type.
std::optional<PurchaseRequest> ReadPurchaseRequest(const nlohmann::json& body, std::string& why);

// Seconds since the epoch, now.
std::int64_t EconomyNowUnix();
// The member of a JSON object when it holds an integer; none otherwise.
std::optional<std::int64_t> IntegerMember(const nlohmann::json& object, const char* name);
// The catalogue item's CustomData as an object (it is stored as a JSON text); empty when unreadable.
nlohmann::json CatalogCustomData(const nlohmann::ordered_json& item);
// The catalogue or store entry's price in one currency; none when it is not sold for it.
std::optional<std::int64_t> PriceIn(const nlohmann::ordered_json& entry, const std::string& currency);

}  // namespace Standin
