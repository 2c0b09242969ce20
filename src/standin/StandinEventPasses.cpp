/*
 * Claims the level rewards of the battle pass and the seasonal passes, and sells the star pass
 * that opens the battle pass's paid rewards. Both claim calls check their own input and then meet
 * in Grant, which checks the season and level, then reads the player's pass record, grants the
 * reward and marks it claimed in one transaction. Progress, claimed rewards and star pass
 * ownership all sit in read-only player data, reached through the ledger. Battle pass data is a
 * single record, while the seasonal passes share one value with an entry per pass under
 * "Collection".
 */
#include "standin/StandinEventPasses.h"

#include <algorithm>
#include <chrono>

#include "backend/Constants.h"
#include "platform/engine/Time.h"
#include "platform/json/BoundedJson.h"
#include "platform/json/JsonRecord.h"
#include "standin/StandinLedger.h"
#include "standin/StandinMatchReport.h"

namespace Standin {

namespace {

using Marvane::Constants;
using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char kBattlePass[] = "BattlePass";
constexpr std::size_t kMaxNameLength = 100;
// Seasonal passes whose points and rewards live in "calendarEvents".
constexpr const char* const kSeasonalPasses[] = {"Christmas", "Easter", "Thanksgiving"};

// Absent text and text that does not parse to an object both become an empty object, so callers
// can look up and add members without checking the type first.
ordered_json StoredObject(const std::optional<std::string>& text) {
    if (!text) return ordered_json::object();
    ordered_json parsed = BoundedJson::ParseOrdered(*text);
    return parsed.is_object() ? parsed : ordered_json::object();
}

// A missing count, or one not stored as an integer, is worth 0 points: 12 gives 12, but 12.0 and
// "12" give 0.
std::int64_t CountOf(const ordered_json& record) {
    auto it = record.find("Count");
    return it != record.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// The level the points reach: how many thresholds they reach, as the pass screens count.
int LevelOf(std::int64_t points, const std::vector<std::int64_t>& thresholds) {
    // With thresholds 0, 100 and 300, 250 points reach level 2, and exactly 300 reach level 3.
    // Being a count, the result does not depend on the order of the thresholds.
    return static_cast<int>(std::count_if(thresholds.begin(), thresholds.end(),
                                          [points](std::int64_t threshold) { return threshold <= points; }));
}

// Gives none for a missing, non-text, empty or overlong member, so callers refuse all of these
// alike. The length is in bytes: 100 passes, 101 does not.
std::optional<std::string> TextMember(const json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    std::string text = it->get<std::string>();
    if (text.empty() || text.size() > kMaxNameLength) return std::nullopt;
    return text;
}

// Grants a reward bundle's contents; a bundled box (loot box, kart, skin or character box) comes
// with its own contents, as when it is bought.
bool GrantReward(StandinLedger& ledger, const StandinCatalog& catalog, const std::string& playerId,
                 const std::string& catalogVersion, const ordered_json& reward, std::int64_t nowUnix,
                 ordered_json& listed, std::string& error) {
    // The reward's own contents come first, then those of each bundled item that is itself a
    // bundle. This goes one level down: a box inside a bundled box is not opened here. An id
    // listed twice has its contents granted twice. On false, earlier grants may already be
    // written, so the caller must roll back.
    if (!ledger.GrantBundleContents(playerId, catalogVersion, reward, nowUnix, listed, error)) return false;
    auto bundle = reward.find("Bundle");
    if (bundle == reward.end() || !bundle->is_object()) return true;
    auto items = bundle->find("BundledItems");
    if (items == bundle->end() || !items->is_array()) return true;
    for (const auto& id : *items) {
        if (!id.is_string()) continue;
        const ordered_json* content = catalog.CatalogItem(catalogVersion, id.get<std::string>());
        if (content == nullptr || !content->contains("Bundle")) continue;
        if (!ledger.GrantBundleContents(playerId, catalogVersion, *content, nowUnix, listed, error)) return false;
    }
    return true;
}

}  // namespace

// Level 3, paid, in season 7 gives "BattlePass_3_Paid_Override_7" when the catalogue has that
// item, else "BattlePass_3_Paid". The plain id is returned without a lookup, so the caller still
// has to check that it exists.
std::string StandinEventPasses::BattlePassRewardId(const StandinCatalog& catalog, const std::string& catalogVersion,
                                                   int level, bool paid, int season) {
    std::string base = std::string(kBattlePass) + "_" + std::to_string(level) + (paid ? "_Paid" : "_Free");
    std::string overridden = base + "_Override_" + std::to_string(season);
    return catalog.CatalogItem(catalogVersion, overridden) != nullptr ? overridden : base;
}

Envelope StandinEventPasses::ClaimBattlePassReward(const FunctionCall& call) {
    if (!call.body.is_object()) return Refusal(EconomyError::InvalidParams, "InvalidParams");
    auto version = TextMember(call.body, "CatalogVersion");
    auto level = IntegerMember(call.body, "Level");
    auto paid = call.body.find("BattlePassPaid");
    if (!version || !level || paid == call.body.end() || !paid->is_boolean()) {
        return Refusal(EconomyError::InvalidParams, "InvalidParams");
    }
    // Clamping before the cast keeps a huge level from wrapping into a valid one: 4294967297 would
    // become 1, but is held at INT32_MAX instead. Anything below -1 becomes -1, which Grant
    // refuses as below level 1.
    return Grant(call, {*version, static_cast<int>(std::clamp<std::int64_t>(*level, -1, INT32_MAX))}, kBattlePass,
                 paid->get<bool>());
}

Envelope StandinEventPasses::ClaimEventReward(const FunctionCall& call) {
    if (!call.body.is_object()) return Refusal(EconomyError::InvalidParams, "InvalidParams");
    auto version = TextMember(call.body, "CatalogVersion");
    auto level = IntegerMember(call.body, "Level");
    auto type = TextMember(call.body, "EventType");
    // "BattlePass" is not in this list, so a battle pass reward cannot be claimed through this
    // call, which carries no paid flag.
    if (!version || !level || !type ||
        std::find(std::begin(kSeasonalPasses), std::end(kSeasonalPasses), *type) == std::end(kSeasonalPasses)) {
        return Refusal(EconomyError::InvalidParams, "InvalidParams");
    }
    return Grant(call, {*version, static_cast<int>(std::clamp<std::int64_t>(*level, -1, INT32_MAX))}, *type, false);
}

Envelope StandinEventPasses::Grant(const FunctionCall& call, const Claim& claim, const std::string& eventType,
                                   bool paid) {
    if (_catalog.Catalog(claim.catalogVersion) == nullptr) return Refusal(EconomyError::InvalidParams, "CatalogNotFound");
    const bool battlePass = eventType == kBattlePass;
    auto season = _rules.CurrentSeason(_database, eventType, _nowUnix);
    if (!season) return Refusal(EconomyError::GameRule, "EventNotRunning");
    // Levels count from 1, one per threshold: with 30 thresholds, 1 to 30 are accepted. The signed
    // test comes first, so a negative level never reaches the cast to size_t.
    if (claim.level < 1 || static_cast<std::size_t>(claim.level) > season->levelPoints.size()) {
        return Refusal(EconomyError::GameRule, "LevelNotFound");
    }
    const std::string rewardId =
        battlePass ? BattlePassRewardId(_catalog, claim.catalogVersion, claim.level, paid, season->number)
                   : eventType + "_" + std::to_string(claim.level);
    const ordered_json* reward = _catalog.CatalogItem(claim.catalogVersion, rewardId);
    if (reward == nullptr) return Refusal(EconomyError::ItemNotFound, "ItemNotFound");

    StandinLedger ledger(_database, _catalog);
    // Set inside the transaction when a game rule says no. The work then returns false to roll
    // back, and this value tells a refusal from a storage failure.
    std::optional<Envelope> refused;
    ordered_json listed = ordered_json::array();
    std::string error;
    bool ok = _database.Transaction(
        [&](std::string& err) {
            const char* key = battlePass ? Constants::USERDATA_BATTLE_PASS : Constants::USERDATA_CALENDAR_EVENTS;
            auto stored = ledger.ReadOnlyValue(call.playerId, key, err);
            if (!stored) return false;
            ordered_json whole = StoredObject(*stored);
            // For the battle pass the whole stored value is the record; for a seasonal pass it is
            // replaced below by that pass's entry.
            ordered_json record = whole;
            if (!battlePass) {
                if (!whole.contains("Collection") || !whole["Collection"].is_object()) {
                    whole["Collection"] = ordered_json::object();
                }
                const ordered_json& collection = whole["Collection"];
                record = collection.contains(eventType) && collection[eventType].is_object() ? collection[eventType]
                                                                                               : ordered_json::object();
            }
            // Must come before the checks below, so that points, star pass and claimed rewards are
            // all read from the record as it stands for this season.
            record = StandinMatchReport::SeasonRecord(std::move(record), season, battlePass, _nowUnix);
            if (claim.level > LevelOf(CountOf(record), season->levelPoints)) {
                refused = Refusal(EconomyError::GameRule, "LevelNotReached");
                return false;
            }
            auto owned = record.find("starPassPurchased");
            // A missing or non-boolean flag counts as not purchased. Free rewards skip this test.
            if (paid && (owned == record.end() || !owned->is_boolean() || !owned->get<bool>())) {
                refused = Refusal(EconomyError::GameRule, "StarPassNotPurchased");
                return false;
            }
            if (!record.contains("ClaimedItems") || !record["ClaimedItems"].is_object()) {
                record["ClaimedItems"] = ordered_json::object();
            }
            // Claims are kept by reward id, so the free and the paid reward of one level can each
            // be claimed once.
            if (record["ClaimedItems"].contains(rewardId)) {
                refused = Refusal(EconomyError::GameRule, "RewardAlreadyClaimed");
                return false;
            }
            if (!GrantReward(ledger, _catalog, call.playerId, claim.catalogVersion, *reward, _nowUnix, listed, err)) {
                return false;
            }
            // Marked in the same transaction as the grant: if the write below fails, the granted
            // items are rolled back too, and the reward can be claimed again.
            record["ClaimedItems"][rewardId] = true;
            if (battlePass) {
                whole = std::move(record);
            } else {
                // Only this pass's entry is replaced; the other passes in the collection are
                // written back as they were read.
                whole["Collection"][eventType] = std::move(record);
            }
            return ledger.WriteReadOnly(call.playerId, {{key, whole.dump()}}, _nowUnix, err);
        },
        error);
    // Checked before the result, because a refusal also makes the transaction return false and
    // would otherwise be reported as a storage failure.
    if (refused) return *refused;
    if (!ok) return StorageFailure(battlePass ? "ClaimBattlePassReward" : "ClaimEventReward", error);
    return Envelope::Ok(ordered_json{{"Items", std::move(listed)}});
}

// Answers true with `refusal` set when the pass cannot be sold, having written nothing; false
// means that reading or writing the record failed. Callers must therefore look at `refusal` even
// after true.
bool StandinEventPasses::BuyStarPass(StandinDatabase& database, const StandinRules& rules, StandinLedger& ledger,
                                     const std::string& playerId, std::int64_t nowUnix,
                                     std::optional<std::string>& refusal, std::string& error) {
    auto season = rules.CurrentSeason(database, kBattlePass, nowUnix);
    // Its claim days are for rewards already earned; the star pass is sold while the season runs.
    if (!season || nowUnix >= season->endUnix) {
        refusal = "StarPassNotAvailable";
        return true;
    }
    auto stored = ledger.ReadOnlyValue(playerId, Constants::USERDATA_BATTLE_PASS, error);
    if (!stored) return false;
    ordered_json record = StandinMatchReport::SeasonRecord(StoredObject(*stored), season, true, nowUnix);
    auto owned = record.find("starPassPurchased");
    if (owned != record.end() && owned->is_boolean() && owned->get<bool>()) {
        refusal = Constants::ERROR_STAR_PASS_ALREADY_PURCHASED;
        return true;
    }
    record["starPassPurchased"] = true;
    // The record lasts until the claim days end, not just until the season does, so the paid
    // rewards can still be collected after the last day of sale.
    record["Expires"] = JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(season->claimEndUnix)));
    record["SeasonNumber"] = season->number;
    return ledger.WriteReadOnly(playerId, {{Constants::USERDATA_BATTLE_PASS, record.dump()}}, nowUnix, error);
}

}  // namespace Standin
