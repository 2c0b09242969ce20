/*
 * Reads and writes a player's wallet, inventory and read-only records through SQL, and holds the
 * JSON readers that economy calls use on requests and catalogue items. Failures travel by return
 * value: false or an empty optional means the statement failed and `error` says why, while a
 * missing row usually has its own, successful result. Grants flow from a bundle to its counted
 * contents, then to inventory rows, and each touched row is read back into the caller's `listed`
 * array. No method undoes its earlier statements when a later one fails, so the caller's
 * transaction must do that.
 */
#include "standin/StandinLedger.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "platform/json/JsonRecord.h"
#include "standin/Sha256.h"
#include "standin/StandinLog.h"
#include "platform/json/BoundedJson.h"
#include "standin/StandinPartsDraw.h"

namespace Standin {

namespace {

using nlohmann::ordered_json;

// A column of another type, NULL included, reads as empty text here and as none in Integer below,
// so row readers need no type checks of their own.
std::string Text(const DbValue& value) {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

std::optional<std::int64_t> Integer(const DbValue& value) {
    if (std::holds_alternative<std::int64_t>(value)) return std::get<std::int64_t>(value);
    return std::nullopt;
}

// The result can be empty when RandomHex gives nothing, and callers must test for that before
// inserting. The unsigned char parameter keeps std::toupper within the range it is defined for.
std::string NewInstanceId() {
    std::string id = RandomHex(8);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

std::string TextOf(const ordered_json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Uses one grant adds: the catalogue's consumable count; none for an item that does not count uses.
std::optional<std::int64_t> UsesPerGrant(const ordered_json& item) {
    auto consumable = item.find("Consumable");
    if (consumable != item.end() && consumable->is_object()) {
        auto count = consumable->find("UsageCount");
        // A positive count wins over IsStackable. Zero, a negative number or a non-integer falls
        // through to the stackable test, so a stackable item with UsageCount 0 still adds 1 use.
        if (count != consumable->end() && count->is_number_integer() && count->get<std::int64_t>() > 0) {
            return count->get<std::int64_t>();
        }
    }
    auto stackable = item.find("IsStackable");
    if (stackable != item.end() && stackable->is_boolean() && stackable->get<bool>()) return 1;
    return std::nullopt;
}

bool IsStackable(const ordered_json& item) {
    auto stackable = item.find("IsStackable");
    return stackable != item.end() && stackable->is_boolean() && stackable->get<bool>();
}

}  // namespace

Envelope Refusal(int error, const std::string& message) { return Envelope::Error(400, "BadRequest", error, message); }

// The detailed error goes to the log only; the client gets a fixed text.
Envelope StorageFailure(const std::string& what, const std::string& error) {
    StandinLog(what + " failed: " + error, StandinLogLevel::Error);
    return Envelope::Error(500, "InternalServerError", 1123, "storage failed");
}

std::optional<PurchaseRequest> ReadPurchaseRequest(const nlohmann::json& body, std::string& why) {
    // Set before any check and cleared only at the end, so each early return already carries its
    // reason.
    why = "InvalidParams";
    if (!body.is_object()) return std::nullopt;
    PurchaseRequest request;
    // Absent and null are treated alike: accepted for an optional member, refused for a required
    // one. A value of the wrong type fails in both cases, and a required text must also not be
    // empty.
    auto text = [&](const char* name, std::string& out, bool required) {
        auto it = body.find(name);
        if (it == body.end() || it->is_null()) return !required;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return !required || !out.empty();
    };
    if (!text("CatalogVersion", request.catalogVersion, true) || !text("ItemId", request.itemId, true) ||
        !text("VirtualCurrency", request.virtualCurrency, false) || !text("StoreId", request.storeId, false)) {
        return std::nullopt;
    }
    auto price = body.find("Price");
    // The price is mandatory and 0 is allowed. The integer test goes by JSON type, so 120 passes
    // while 120.0 and "120" are refused.
    if (price == body.end() || !price->is_number_integer() || price->get<std::int64_t>() < 0) return std::nullopt;
    request.price = price->get<std::int64_t>();
    if (auto tags = body.find("CustomTags"); tags != body.end() && !tags->is_null()) {
        // One tag that is not text refuses the request rather than being dropped.
        if (!tags->is_object()) return std::nullopt;
        for (const auto& [key, value] : tags->items()) {
            if (!value.is_string()) return std::nullopt;
            request.customTags[key] = value.get<std::string>();
        }
    }
    why.clear();
    return request;
}

std::int64_t EconomyNowUnix() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::int64_t> IntegerMember(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// The result is an object in every case, so a caller can look up members without testing the type
// first. Both forms are accepted, an object as it stands or a JSON text that parses to one.
nlohmann::json CatalogCustomData(const ordered_json& item) {
    auto it = item.find("CustomData");
    if (it == item.end()) return nlohmann::json::object();
    if (it->is_object()) return nlohmann::json(*it);
    if (!it->is_string()) return nlohmann::json::object();
    nlohmann::json parsed = BoundedJson::Parse(it->get<std::string>());
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

// None and 0 differ: none means the entry has no usable price in this currency, while 0 is a
// listed price of nothing.
std::optional<std::int64_t> PriceIn(const ordered_json& entry, const std::string& currency) {
    auto prices = entry.find("VirtualCurrencyPrices");
    if (prices == entry.end() || !prices->is_object()) return std::nullopt;
    auto price = prices->find(currency);
    if (price == prices->end() || !price->is_number_integer()) return std::nullopt;
    return price->get<std::int64_t>();
}

// An empty result means the query failed; false means it ran and found no such account.
std::optional<bool> StandinLedger::AccountExists(const std::string& playerId, std::string& error) {
    auto rows = _database.Query("SELECT 1 FROM accounts WHERE player_id = ?1", {playerId}, error);
    if (!rows) return std::nullopt;
    return !rows->empty();
}

std::optional<std::int64_t> StandinLedger::Balance(const std::string& playerId, const std::string& currency,
                                                   std::string& error) {
    auto rows = _database.Query("SELECT amount FROM wallet WHERE player_id = ?1 AND currency = ?2", {playerId, currency},
                                error);
    if (!rows) return std::nullopt;
    // A currency the player has not held yet has no row, which is a balance of 0 and not an error.
    if (rows->empty()) return 0;
    return Integer((*rows)[0][0]).value_or(0);
}

bool StandinLedger::AddCurrency(const std::string& playerId, const std::string& currency, std::int64_t delta,
                                std::string& error) {
    // Returning early keeps a zero change from creating a wallet row.
    if (delta == 0) return true;
    // A first credit inserts the row with `delta` as its amount; later ones add to it, so 500 with
    // a delta of -120 becomes 380. The addition happens inside the statement, and nothing here
    // stops the amount from going below zero.
    return _database.Execute("INSERT INTO wallet (player_id, currency, amount) VALUES (?1, ?2, ?3) "
                             "ON CONFLICT(player_id, currency) DO UPDATE SET amount = amount + excluded.amount",
                             {playerId, currency, delta}, error);
}

std::optional<std::vector<InventoryItem>> StandinLedger::Items(const std::string& playerId, const std::string& itemId,
                                                               std::string& error) {
    // Purchase times are whole seconds, so rowid settles the order of items granted within the
    // same second. GrantItem relies on this order when it picks the first instance to top up.
    auto rows = _database.Query(
        "SELECT item_instance_id, item_id, item_class, remaining_uses, custom_data FROM inventory "
        "WHERE player_id = ?1 AND item_id = ?2 ORDER BY purchase_unix, rowid",
        {playerId, itemId}, error);
    if (!rows) return std::nullopt;
    std::vector<InventoryItem> items;
    for (const auto& row : *rows) {
        InventoryItem item;
        item.instanceId = Text(row[0]);
        item.itemId = Text(row[1]);
        item.itemClass = Text(row[2]);
        item.remainingUses = Integer(row[3]);
        ordered_json custom = BoundedJson::ParseOrdered(Text(row[4]));
        // Stored data that is not an object leaves the empty object the struct starts with, so
        // users of customData can rely on its type.
        if (custom.is_object()) item.customData = std::move(custom);
        items.push_back(std::move(item));
    }
    return items;
}

// Reads the row back from the table, so it must run after the write it reports; RemainingUses is
// then the new total and not the amount added. Unlike the other lookups, a missing row is an error
// here, because the caller has just written or found that instance.
std::optional<ordered_json> StandinLedger::Listed(const std::string& instanceId, std::optional<std::int64_t> usesAdded,
                                                  std::string& error) {
    auto rows = _database.Query(
        "SELECT item_instance_id, item_id, item_class, catalog_version, display_name, remaining_uses, purchase_unix, "
        "unit_currency, unit_price, custom_data FROM inventory WHERE item_instance_id = ?1",
        {instanceId}, error);
    if (!rows) return std::nullopt;
    if (rows->empty()) {
        error = "no item instance " + instanceId;
        return std::nullopt;
    }
    const DbRow& row = (*rows)[0];
    ordered_json item;
    item["ItemId"] = Text(row[1]);
    item["ItemInstanceId"] = Text(row[0]);
    item["ItemClass"] = Text(row[2]);
    item["CatalogVersion"] = Text(row[3]);
    item["DisplayName"] = Text(row[4]);
    auto remaining = Integer(row[5]);
    // Null tells the client that the item does not count uses, which differs from a count of 0.
    item["RemainingUses"] = remaining ? ordered_json(*remaining) : ordered_json(nullptr);
    if (usesAdded) item["UsesIncrementedBy"] = *usesAdded;
    item["PurchaseDate"] =
        JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(Integer(row[6]).value_or(0))));
    item["UnitCurrency"] = Text(row[7]);
    item["UnitPrice"] = Integer(row[8]).value_or(0);
    ordered_json custom = BoundedJson::ParseOrdered(Text(row[9]));
    item["CustomData"] = custom.is_object() ? custom : ordered_json(nullptr);
    return item;
}

bool StandinLedger::GrantItem(const std::string& playerId, const std::string& catalogVersion, const ordered_json& item,
                              int count, const std::string& unitCurrency, std::int64_t unitPrice, std::int64_t nowUnix,
                              ordered_json& listed, std::string& error) {
    // Nothing to grant counts as success and adds no entry to `listed`.
    if (count < 1) return true;
    std::string itemId = TextOf(item, "ItemId");
    std::optional<std::int64_t> uses = UsesPerGrant(item);
    if (IsStackable(item)) {
        // Five uses per grant and a count of 3 give one change of 15 uses and a single listed
        // entry, not three.
        std::int64_t added = uses.value_or(1) * count;
        auto existing = Items(playerId, itemId, error);
        if (!existing) return false;
        std::string instanceId;
        if (!existing->empty()) {
            // The oldest instance takes the uses. Its unit price, currency and purchase date stay
            // as they were, since only remaining_uses is updated.
            instanceId = existing->front().instanceId;
            // NULL plus a number is NULL in SQL, so COALESCE lets a row without a count start from
            // 0.
            if (!_database.Execute("UPDATE inventory SET remaining_uses = COALESCE(remaining_uses, 0) + ?1 "
                                   "WHERE item_instance_id = ?2",
                                   {added, instanceId}, error)) {
                return false;
            }
        } else {
            instanceId = NewInstanceId();
            if (instanceId.empty() ||
                !_database.Execute("INSERT INTO inventory (item_instance_id, player_id, item_id, item_class, "
                                   "catalog_version, display_name, remaining_uses, purchase_unix, unit_currency, "
                                   "unit_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                                   {instanceId, playerId, itemId, TextOf(item, "ItemClass"), catalogVersion,
                                    TextOf(item, "DisplayName"), added, nowUnix, unitCurrency, unitPrice},
                                   error)) {
                // When the id was empty the insert was not tried and `error` is still blank, so
                // the cause is filled in here; a message from the database is kept.
                if (error.empty()) error = "no secure random source";
                return false;
            }
        }
        auto entry = Listed(instanceId, added, error);
        if (!entry) return false;
        listed.push_back(std::move(*entry));
        return true;
    }
    // Every copy needs its own id and row: a count of 3 makes three rows and three listed entries.
    // A failure part way leaves the earlier rows to the caller's rollback.
    for (int i = 0; i < count; ++i) {
        std::string instanceId = NewInstanceId();
        // Stays NULL for an item that does not count uses, which Listed later shows as null.
        DbValue remaining = nullptr;
        if (uses) remaining = *uses;
        if (instanceId.empty() ||
            !_database.Execute("INSERT INTO inventory (item_instance_id, player_id, item_id, item_class, "
                               "catalog_version, display_name, remaining_uses, purchase_unix, unit_currency, "
                               "unit_price) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                               {instanceId, playerId, itemId, TextOf(item, "ItemClass"), catalogVersion,
                                TextOf(item, "DisplayName"), remaining, nowUnix, unitCurrency, unitPrice},
                               error)) {
            if (error.empty()) error = "no secure random source";
            return false;
        }
        auto entry = Listed(instanceId, uses, error);
        if (!entry) return false;
        listed.push_back(std::move(*entry));
    }
    return true;
}

bool StandinLedger::GrantWithBundle(const std::string& playerId, const std::string& catalogVersion,
                                    const ordered_json& item, const std::string& unitCurrency, std::int64_t unitPrice,
                                    std::int64_t nowUnix, ordered_json& listed, std::string& error) {
    // The item is granted first and so comes before its contents in `listed`. Only the item
    // carries the price paid.
    if (!GrantItem(playerId, catalogVersion, item, 1, unitCurrency, unitPrice, nowUnix, listed, error)) return false;
    return GrantBundleContents(playerId, catalogVersion, item, nowUnix, listed, error);
}

bool StandinLedger::GrantBundleContents(const std::string& playerId, const std::string& catalogVersion,
                                        const ordered_json& item, std::int64_t nowUnix, ordered_json& listed,
                                        std::string& error) {
    auto bundle = item.find("Bundle");
    // An item without a bundle is a success with nothing to do, so GrantWithBundle can be called
    // for plain items too.
    if (bundle == item.end() || !bundle->is_object()) return true;
    // Repeated ids are counted first, so ten parts show as one grant of ten; the parts a template
    // draws join the grant of the same part item, so each instance is listed once.
    std::vector<std::pair<const ordered_json*, int>> grants;
    // Two contents are the same when they point to the same catalogue entry, so this rests on
    // CatalogItem giving one address per id. A vector is used rather than a map, which keeps the
    // grants in the order the bundle first names them.
    auto add = [&grants](const ordered_json* content, int count) {
        auto same = std::find_if(grants.begin(), grants.end(), [&](const auto& g) { return g.first == content; });
        if (same != grants.end()) {
            same->second += count;
        } else {
            grants.emplace_back(content, count);
        }
    };
    // One draw object serves all templates of this bundle, so it must be made outside the loop for
    // anything it remembers to carry from one draw to the next.
    StandinPartsDraw draw(TextOf(item, "ItemId"));
    if (auto items = bundle->find("BundledItems"); items != bundle->end() && items->is_array()) {
        for (const auto& id : *items) {
            if (!id.is_string()) continue;
            const ordered_json* content = _catalog.CatalogItem(catalogVersion, id.get<std::string>());
            if (content == nullptr) {
                // An unknown id fails the whole grant, while an entry that is not text is merely
                // skipped.
                error = "the bundle " + TextOf(item, "ItemId") + " holds " + id.get<std::string>() +
                        ", which the catalogue lacks";
                return false;
            }
            if (!StandinPartsDraw::IsTemplate(*content)) {
                add(content, 1);
                continue;
            }
            auto drawn = draw.Draw(_catalog, catalogVersion, *content, error);
            if (!drawn) return false;
            add(_catalog.CatalogItem(catalogVersion, drawn->first), drawn->second);
        }
    }
    for (const auto& [content, count] : grants) {
        // Contents are recorded with no currency and a price of 0, as the bundle itself was what
        // got paid for. GrantItem does not open bundles, so a bundle inside a bundle is granted as
        // an item only.
        if (!GrantItem(playerId, catalogVersion, *content, count, "", 0, nowUnix, listed, error)) return false;
    }
    if (auto currencies = bundle->find("BundledVirtualCurrencies"); currencies != bundle->end() && currencies->is_object()) {
        for (const auto& [code, amount] : currencies->items()) {
            // Only positive whole amounts are credited, so a bundle cannot debit the wallet.
            if (!amount.is_number_integer() || amount.get<std::int64_t>() <= 0) continue;
            if (!AddCurrency(playerId, code, amount.get<std::int64_t>(), error)) return false;
        }
    }
    return true;
}

// Overwrites the column as a whole; a caller changing one entry must pass the others along with
// it.
bool StandinLedger::SetCustomData(const std::string& instanceId, const ordered_json& customData, std::string& error) {
    return _database.Execute("UPDATE inventory SET custom_data = ?1 WHERE item_instance_id = ?2",
                             {customData.dump(), instanceId}, error);
}

bool StandinLedger::SetRemainingUses(const std::string& instanceId, std::int64_t remaining, std::string& error) {
    // A negative remainder is handled like 0. The row is deleted, so Items no longer returns the
    // instance and a later stackable grant makes a new one.
    if (remaining <= 0) return _database.Execute("DELETE FROM inventory WHERE item_instance_id = ?1", {instanceId}, error);
    return _database.Execute("UPDATE inventory SET remaining_uses = ?1 WHERE item_instance_id = ?2",
                             {remaining, instanceId}, error);
}

std::optional<std::optional<std::string>> StandinLedger::ReadOnlyValue(const std::string& playerId,
                                                                       const std::string& key, std::string& error) {
    auto rows = _database.Query("SELECT value FROM player_data WHERE player_id = ?1 AND read_only = 1 AND key = ?2",
                                {playerId, key}, error);
    if (!rows) return std::nullopt;
    // The inner optional is spelled out on purpose: returning std::nullopt here would empty the
    // outer one and report a missing key as a failed query.
    if (rows->empty()) return std::optional<std::string>();
    return std::optional<std::string>(Text((*rows)[0][0]));
}

bool StandinLedger::WriteReadOnly(const std::string& playerId, const std::map<std::string, std::string>& values,
                                  std::int64_t nowUnix, std::string& error) {
    // Each key is inserted or overwritten, and keys not in `values` keep their records. All of
    // them get the same update time.
    for (const auto& [key, value] : values) {
        if (!_database.Execute("INSERT INTO player_data (player_id, read_only, key, value, updated_unix) "
                               "VALUES (?1, 1, ?2, ?3, ?4) ON CONFLICT(player_id, read_only, key) "
                               "DO UPDATE SET value = excluded.value, updated_unix = excluded.updated_unix",
                               {playerId, key, value, nowUnix}, error)) {
            return false;
        }
    }
    // Runs once after the loop, so writing three keys moves the version by one, not three. The
    // first write for a player creates the row at version 1, and an empty map still moves it on.
    return _database.Execute("INSERT INTO player_data_versions (player_id, read_only, version) VALUES (?1, 1, 1) "
                             "ON CONFLICT(player_id, read_only) DO UPDATE SET version = version + 1",
                             {playerId}, error);
}

}  // namespace Standin
