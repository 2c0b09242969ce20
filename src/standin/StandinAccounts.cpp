#include "standin/StandinAccounts.h"

#include <algorithm>
#include <chrono>
#include <cctype>

#include "platform/json/JsonRecord.h"
#include "standin/Sha256.h"
#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

std::string Text(const DbValue& value) {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

std::optional<std::int64_t> Integer(const DbValue& value) {
    if (std::holds_alternative<std::int64_t>(value)) return std::get<std::int64_t>(value);
    return std::nullopt;
}

std::string IsoUtc(std::int64_t unixSeconds) {
    return JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(unixSeconds)));
}

}  // namespace

SignInOutcome StandinAccounts::SignInWithCustomId(const std::string& customId, bool createAccount, std::int64_t nowUnix,
                                                  std::int64_t tokenLifetimeSeconds, SignInResult& out,
                                                  std::string& error) {
    return SignIn(LoginKind::CustomId, customId, createAccount, nlohmann::ordered_json::object(), nowUnix,
                  tokenLifetimeSeconds, out, error);
}

SignInOutcome StandinAccounts::SignIn(LoginKind kind, const std::string& id, bool createAccount,
                                      const nlohmann::ordered_json& customTags, std::int64_t nowUnix,
                                      std::int64_t tokenLifetimeSeconds, SignInResult& out, std::string& error) {
    std::string idHash = Sha256Hex(id);
    const char* deviceKind = kind == LoginKind::AndroidDevice ? "android" : kind == LoginKind::IosDevice ? "ios" : "";
    // A device account's custom-id column holds a marker no digest can equal, so no custom id
    // ever signs in to it.
    std::string marker = "device-" + RandomHex(16);
    std::string token = RandomHex(32);
    std::string ticket = RandomHex(24);
    std::string newPlayerId = RandomHex(8);
    if (token.empty() || ticket.empty() || newPlayerId.empty() || marker.size() <= 7) {
        error = "no secure random source";
        return SignInOutcome::Failed;
    }
    std::transform(newPlayerId.begin(), newPlayerId.end(), newPlayerId.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });

    SignInOutcome outcome = SignInOutcome::SignedIn;
    SignInResult result;
    bool ok = _database.Transaction(
        [&](std::string& err) {
            auto rows = kind == LoginKind::CustomId
                            ? _database.Query("SELECT player_id, last_login_unix FROM accounts WHERE custom_id_hash = ?1",
                                              {idHash}, err)
                            : _database.Query("SELECT a.player_id, a.last_login_unix FROM device_logins d "
                                              "JOIN accounts a ON a.player_id = d.player_id "
                                              "WHERE d.kind = ?1 AND d.id_hash = ?2",
                                              {std::string(deviceKind), idHash}, err);
            if (!rows) return false;
            if (rows->empty()) {
                if (!createAccount) {
                    outcome = SignInOutcome::AccountNotFound;
                    return false;
                }
                if (!_database.Execute("INSERT INTO accounts (player_id, custom_id_hash, created_unix, last_login_unix) "
                                       "VALUES (?1, ?2, ?3, ?3)",
                                       {newPlayerId, kind == LoginKind::CustomId ? idHash : marker, nowUnix}, err)) {
                    return false;
                }
                if (kind != LoginKind::CustomId &&
                    !_database.Execute("INSERT INTO device_logins (kind, id_hash, player_id) VALUES (?1, ?2, ?3)",
                                       {std::string(deviceKind), idHash, newPlayerId}, err)) {
                    return false;
                }
                result.playerId = newPlayerId;
                result.newlyCreated = true;
            } else {
                result.playerId = Text((*rows)[0][0]);
                result.lastLoginUnix = Integer((*rows)[0][1]);
                if (!_database.Execute("UPDATE accounts SET last_login_unix = ?1 WHERE player_id = ?2",
                                       {nowUnix, result.playerId}, err)) {
                    return false;
                }
            }
            result.expiresUnix = nowUnix + tokenLifetimeSeconds;
            return _database.Execute("INSERT INTO sign_in_tags (player_id, tags, sent_unix) VALUES (?1, ?2, ?3) "
                                     "ON CONFLICT(player_id) DO UPDATE SET tags = excluded.tags, "
                                     "sent_unix = excluded.sent_unix",
                                     {result.playerId, customTags.dump(), nowUnix}, err) &&
                   _database.Execute("DELETE FROM sessions WHERE player_id = ?1 AND expires_unix <= ?2",
                                     {result.playerId, nowUnix}, err) &&
                   _database.Execute("INSERT INTO sessions (token_hash, ticket_hash, player_id, expires_unix) "
                                     "VALUES (?1, ?2, ?3, ?4)",
                                     {Sha256Hex(token), Sha256Hex(ticket), result.playerId, result.expiresUnix}, err);
        },
        error);
    if (outcome == SignInOutcome::AccountNotFound) return outcome;
    if (!ok) return SignInOutcome::Failed;
    result.entityToken = std::move(token);
    result.sessionTicket = std::move(ticket);
    out = std::move(result);
    return SignInOutcome::SignedIn;
}

std::optional<nlohmann::ordered_json> StandinAccounts::Inventory(const std::string& playerId, std::string& error) {
    auto rows = _database.Query(
        "SELECT item_instance_id, item_id, item_class, catalog_version, display_name, remaining_uses, purchase_unix, "
        "unit_currency, unit_price, custom_data FROM inventory WHERE player_id = ?1 ORDER BY purchase_unix, rowid",
        {playerId}, error);
    if (!rows) return std::nullopt;
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& row : *rows) {
        nlohmann::ordered_json item;
        item["ItemId"] = Text(row[1]);
        item["ItemInstanceId"] = Text(row[0]);
        item["ItemClass"] = Text(row[2]);
        item["CatalogVersion"] = Text(row[3]);
        item["DisplayName"] = Text(row[4]);
        if (auto uses = Integer(row[5])) {
            item["RemainingUses"] = *uses;
        } else {
            item["RemainingUses"] = nullptr;
        }
        item["PurchaseDate"] = IsoUtc(Integer(row[6]).value_or(0));
        item["UnitCurrency"] = Text(row[7]);
        item["UnitPrice"] = Integer(row[8]).value_or(0);
        nlohmann::ordered_json custom = BoundedJson::ParseOrdered(Text(row[9]));
        item["CustomData"] = custom.is_object() ? custom : nlohmann::ordered_json(nullptr);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace Standin
