#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinRules.h"
#include "standin/StandinServer.h"

namespace Standin {

class StandinLedger;

// The pass rewards and the star pass. ClaimBattlePassReward {"CatalogVersion", "Level",
// "BattlePassPaid"} and ClaimEventReward {"CatalogVersion", "Level", "EventType"} grant one level's
// reward bundle of a season that runs or is inside its claim days, decided from what is stored
// only: the level must be reached by the record's points, the paid row needs the star pass of the
// record, and a reward already in "ClaimedItems" is not granted again. A record of another season
// or past its "Expires" counts as a fresh one. Each claim is one transaction that grants the
// bundle (bundled boxes with their own contents, currency credited) and marks the reward id.
class StandinEventPasses {
public:
    static constexpr const char StarPassItemId[] = "mv_star_pass";

    StandinEventPasses(StandinDatabase& database, const StandinCatalog& catalog, const StandinRules& rules,
                       std::int64_t nowUnix)
        : _database(database), _catalog(catalog), _rules(rules), _nowUnix(nowUnix) {}

    Envelope ClaimBattlePassReward(const FunctionCall& call);
    Envelope ClaimEventReward(const FunctionCall& call);

    // The reward id of a battle-pass level: the season's "_Override_" item when the catalogue
    // holds it, else the base id ("BattlePass_4_Paid", "BattlePass_4_Paid_Override_3").
    static std::string BattlePassRewardId(const StandinCatalog& catalog, const std::string& catalogVersion, int level,
                                          bool paid, int season);

    // Inside PurchaseItem's transaction for the star pass: sold only while a battle-pass season
    // runs (not in its claim days) and the player's record of that season lacks it. Marks it
    // owned until the season's claim end in the record written to `writes`; a refusal message in
    // `refusal` otherwise.
    static bool BuyStarPass(StandinDatabase& database, const StandinRules& rules, StandinLedger& ledger,
                            const std::string& playerId, std::int64_t nowUnix,
                            std::optional<std::string>& refusal, std::string& error);

private:
    struct Claim {
        std::string catalogVersion;
        int level = 0;
    };
    // Grants the level's reward of the event's running season ("BattlePass" from "battlePass", a
    // seasonal pass from its entry of "calendarEvents") after the stored-state checks.
    Envelope Grant(const FunctionCall& call, const Claim& claim, const std::string& eventType, bool paid);

    StandinDatabase& _database;
    const StandinCatalog& _catalog;
    const StandinRules& _rules;
    std::int64_t _nowUnix = 0;
};

}  // namespace Standin
