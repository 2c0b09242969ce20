/*
 * Connects the economy function names to the classes that carry them out, and adds an HTTP route
 * that looks up an account by display name. Each function builds its handler object for one call
 * only, so whatever must outlast a call lives in the server's own members, such as the database,
 * the catalogue and the match report state. Handlers that depend on the day read the day clock
 * inside the function, at call time rather than at registration.
 */
#include <httplib.h>

#include "standin/StandinEventPasses.h"
#include "standin/StandinKartAssembly.h"
#include "standin/StandinKartUpgrade.h"
#include "standin/StandinLedger.h"
#include "standin/StandinMatchReport.h"
#include "standin/StandinNickname.h"
#include "standin/StandinPurchase.h"
#include "standin/StandinServer.h"

namespace Standin {

void StandinServer::EconomyRoutes() {
    // Set on the shared object that each EndMatch call is given, since the per-call
    // StandinMatchReport could not carry a count from one call to the next.
    _matchReports->FailFirst(_options.failEndMatchCalls);
    SetFunction("PurchaseItem", [this](const FunctionCall& call) {
        return StandinPurchase(_database, _catalog, _rules, _deals, DayClockUnix()).PurchaseItem(call);
    });
    SetFunction("AssembleKart", [this](const FunctionCall& call) {
        return StandinKartAssembly(_database, _catalog, _rules).AssembleKart(call);
    });
    SetFunction("UpgradeKart", [this](const FunctionCall& call) {
        return StandinKartUpgrade(_database, _catalog, _rules).UpgradeKart(call);
    });
    SetFunction("ChangeNickname", [this](const FunctionCall& call) {
        return StandinNickname(_database, _catalog, _rules).ChangeNickname(call);
    });
    SetFunction("ClaimBattlePassReward", [this](const FunctionCall& call) {
        return StandinEventPasses(_database, _catalog, _rules, DayClockUnix()).ClaimBattlePassReward(call);
    });
    SetFunction("ClaimEventReward", [this](const FunctionCall& call) {
        return StandinEventPasses(_database, _catalog, _rules, DayClockUnix()).ClaimEventReward(call);
    });
    SetFunction("EndMatch", [this](const FunctionCall& call) {
        return StandinMatchReport(_database, _catalog, _rules, _agent, _sessions, *_matchReports).EndMatch(call, DayClockUnix());
    });
    _server->Post("/Client/GetAccountInfo", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Client/GetAccountInfo",
                              [this](const nlohmann::json& body, const std::string&) { return AccountInfoByName(body); });
    });
}

// The account whose title display name is the one asked for (letter case aside, as names are
// unique that way); error 1001 when no account has it.
std::optional<Envelope> StandinServer::AccountInfoByName(const nlohmann::json& body) {
    auto name = body.find("TitleDisplayName");
    if (name == body.end() || !name->is_string()) return std::nullopt;
    // An empty name is refused before any query, while a missing or non-text one gives no envelope
    // at all.
    if (name->get<std::string>().empty()) return Refusal(EconomyError::InvalidParams, "InvalidParams");
    std::string error;
    // The collation matches that of the unique index accounts_by_display_name, so at most one row
    // comes back. NOCASE folds ASCII letters only: "ANNA" finds "Anna", but "É" does not find "é".
    auto rows = _database.Query("SELECT player_id FROM accounts WHERE display_name = ?1 COLLATE NOCASE",
                                {name->get<std::string>()}, error);
    if (!rows) return StorageFailure("account lookup", error);
    if (rows->empty() || !std::holds_alternative<std::string>((*rows)[0][0])) {
        return Envelope::Error(400, "BadRequest", EconomyError::AccountNotFound, "AccountNotFound");
    }
    auto info = _players.AccountInfo(std::get<std::string>((*rows)[0][0]), error);
    if (!info) return StorageFailure("account lookup", error);
    return Envelope::Ok(nlohmann::ordered_json{{"AccountInfo", *info}});
}

}  // namespace Standin
