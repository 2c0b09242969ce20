/*
 * Loads the authored starter kit and daily quest pool, then answers player calls that grant the
 * kit, list or claim quests and achievements, and store focus and push reports. Load has to
 * succeed first, since the const methods read the members it fills. The kit grant and both claims
 * run their checks and writes inside one database transaction, and a claim also builds its reply
 * there. Quests are recomputed from the player id and the UTC day, so the day's choice is not
 * stored anywhere. Achievement levels come from title data on each call. ProgressRoutes ties the
 * methods to their function names and picks the clock each one gets.
 */
#include "standin/StandinProgress.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/Constants.h"
#include "platform/json/JsonRecord.h"
#include "standin/Sha256.h"
#include "standin/StandinLedger.h"
#include "standin/StandinMatchReport.h"
#include "standin/StandinServer.h"
#include "standin/StandinLog.h"
#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Dividing unix seconds by this gives a day number that steps at 00:00 UTC, the same moment quest
// rows are given as their expiry.
constexpr std::int64_t kDaySeconds = 24 * 60 * 60;
constexpr const char* kAchievementLevelsKey = Marvane::Constants::TITLEDATA_ACHIEVEMENTS;
// The catalogue assumed when starter.json has no "CatalogVersion".
constexpr const char kCatalogVersion[] = "PROD1";

std::string Utc(std::int64_t unix) {
    return JsonRecords::FormatUtc(Engine::WallTime(std::chrono::seconds(unix)));
}

// A null or a value of another type reads as an empty string, so callers need no check of the
// column type.
std::string Text(const DbValue& value) {
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

// A null or a value of another type reads as 0, which callers treat like a row with no progress.
std::int64_t Integer(const DbValue& value) {
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
}

// Reads one authored file; `present` false (and true returned) when it is not there.
bool ReadFile(const std::filesystem::path& path, json& out, bool& present, std::string& error) {
    // The error_code overload keeps the file check from throwing; a path that cannot be examined
    // then counts as not present, as does a directory.
    std::error_code ec;
    present = std::filesystem::is_regular_file(path, ec);
    if (!present) return true;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, which the next check turns
    // into an error text.
    out = json::parse(text.str(), nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        error = path.string() + " is not a JSON object";
        return false;
    }
    return true;
}


// Lenient reading: a missing, non-integer or negative member gives 0 and no error. There is no
// upper limit here, so the caller has to cap the result.
std::size_t Count(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return 0;
    return static_cast<std::size_t>(it->get<std::int64_t>());
}

// A 32-bit member of a configuration; 0 when absent.
bool ConfigurationNumber(const json& object, const char* name, ordered_json& out) {
    auto it = object.find(name);
    // An explicit null counts as absent. The 0 is still written, so a configuration that reads
    // carries each requested member and the claims can compare against it.
    if (it == object.end() || it->is_null()) {
        out[name] = 0;
        return true;
    }
    // 2147483647 passes and 2147483648 is refused. An unsigned number too large for 64 signed bits
    // turns negative in the conversion and is refused as well.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > INT32_MAX) return false;
    out[name] = it->get<std::int64_t>();
    return true;
}


Envelope InvalidParams() { return Refusal(EconomyError::InvalidParams, "InvalidParams"); }

// Refusals of the claims (error 1100, EconomyError::GameRule).
constexpr const char kQuestNotActive[] = "QuestNotActive";
constexpr const char kQuestNotCompleted[] = "QuestNotCompleted";
constexpr const char kQuestAlreadyClaimed[] = "QuestAlreadyClaimed";
constexpr const char kAchievementHasNoLevels[] = "AchievementHasNoLevels";
constexpr const char kAchievementNotCompleted[] = "AchievementNotCompleted";
constexpr const char kAllLevelsClaimed[] = "AllLevelsClaimed";

// The objective a claim body {"objective": name} names (the member's name in any letter case, as
// the game writes it); none for another shape, an unknown name or two such members.
template <typename TObjective>
std::optional<std::string> ClaimedObjective(const json& body) {
    if (!body.is_object()) return std::nullopt;
    // Points into body, so it is valid only while body lives; the name is copied out on return.
    const json* found = nullptr;
    for (const auto& [key, value] : body.items()) {
        std::string lower = key;
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which plain char can give for non-ASCII bytes.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower != "objective") continue;
        if (found != nullptr) return std::nullopt;
        found = &value;
    }
    // ParseEnum only decides whether the name is known. The text goes back as it was sent, and the
    // pool comparison and the SQL lookups use that text.
    if (found == nullptr || !found->is_string() ||
        !Marvane::Enumerators::ParseEnum<TObjective>(found->get<std::string>())) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// The title data's level table as it reads: an object, or null when missing or unreadable; none
// on a storage failure.
std::optional<ordered_json> LevelTable(StandinDatabase& database, std::string& error) {
    // Only this one key is asked for, so the other title data is not requested.
    std::vector<std::string> keys = {kAchievementLevelsKey};
    auto titleData = database.TitleData(&keys, error);
    if (!titleData) return std::nullopt;
    auto text = titleData->find(kAchievementLevelsKey);
    // The ordered parse keeps the authored order of objectives, which is then the order in which
    // the reply lists them.
    ordered_json table = text != titleData->end() ? BoundedJson::ParseOrdered(text->second) : ordered_json();
    return table.is_object() ? table : ordered_json();
}

// An objective's levels, each {"MaxProgress", "RewardHC"} with counts; empty when the table has
// none for it or one of them does not read.
std::vector<ordered_json> Levels(const ordered_json& table, const std::string& name) {
    // Order matters: the index in this list is the number of levels claimed before it, so index 0
    // is the first level to claim.
    std::vector<ordered_json> levels;
    if (!table.is_object() || !table.contains(name) || !table[name].is_array()) return levels;
    for (const auto& level : table[name]) {
        ordered_json configuration = ordered_json::object();
        if (!level.is_object() || !ConfigurationNumber(level, "MaxProgress", configuration) ||
            !ConfigurationNumber(level, "RewardHC", configuration)) {
            // One unreadable level drops the whole objective. Skipping just that level would move
            // the later ones down and make stored claimed_level values point at the wrong rewards.
            return {};
        }
        levels.push_back(std::move(configuration));
    }
    return levels;
}

// Every objective of the level table with the player's progress, claimed levels and the level
// due next (the last one once all are claimed).
std::optional<ordered_json> AchievementCollection(StandinDatabase& database, const std::string& playerId,
                                                  const ordered_json& table, std::string& error) {
    auto progressRows = database.Query("SELECT objective, progress FROM achievement_progress WHERE player_id = ?1",
                                       {playerId}, error);
    auto claimRows =
        database.Query("SELECT objective, claimed_level FROM achievement_claims WHERE player_id = ?1", {playerId}, error);
    if (!progressRows || !claimRows) return std::nullopt;
    std::map<std::string, std::int64_t> progress, claimed;
    // Progress is capped at the largest 32-bit value for the reply only; the stored total is left
    // as it is.
    for (const auto& row : *progressRows) progress[Text(row[0])] = std::min<std::int64_t>(Integer(row[1]), INT32_MAX);
    // Clamped at 0 from below because the number is used as a list index further down.
    for (const auto& row : *claimRows) claimed[Text(row[0])] = std::clamp<std::int64_t>(Integer(row[1]), 0, INT32_MAX);

    ordered_json collection = ordered_json::object();
    if (!table.is_object()) return collection;
    for (const auto& [name, unused] : table.items()) {
        // Names in the table that are not achievement objectives are passed over in silence, so
        // one unknown entry does not spoil the reply.
        if (!Marvane::Enumerators::ParseEnum<Marvane::Enumerators::AchievementObjective>(name)) continue;
        std::vector<ordered_json> levels = Levels(table, name);
        if (levels.empty()) continue;
        std::int64_t claimedLevel = claimed.count(name) ? claimed[name] : 0;
        // With three levels, 1 claimed gives index 1, the second level; 3 claimed gives min(3, 2)
        // = 2, the last level again. The empty check above keeps size - 1 from becoming negative.
        std::size_t due = static_cast<std::size_t>(
            std::min<std::int64_t>(claimedLevel, static_cast<std::int64_t>(levels.size()) - 1));
        collection[name] = {{"Progress", progress.count(name) ? progress[name] : 0},
                            {"Configuration", levels[due]},
                            {"ClaimedLevel", claimedLevel}};
    }
    return collection;
}

}  // namespace

// Call once on a fresh object: items and quests are appended to the members, and a failed load
// leaves in place what it had read so far. Either file may be missing, which leaves its part of
// the content empty; a file that is there but wrong stops the load with a message in error.
bool StandinProgress::Load(const std::filesystem::path& contentDir, const StandinCatalog& catalog, std::string& error) {
    const std::filesystem::path folder = contentDir / "backend";
    json file;
    bool present = false;

    if (!ReadFile(folder / "starter.json", file, present, error)) return false;
    if (present) {
        _starterCatalog = file.value("CatalogVersion", std::string(kCatalogVersion));
        if (!TextList(file, "Items", _starterItems)) {
            error = "starter.json: \"Items\" is not a list of item ids";
            return false;
        }
        // Checking each id here reports a misspelt item at load time; the grant itself just skips
        // an id the catalogue lacks.
        for (const auto& id : _starterItems) {
            if (catalog.CatalogItem(_starterCatalog, id) == nullptr) {
                error = "starter.json names " + id + ", which catalogue " + _starterCatalog + " lacks";
                return false;
            }
        }
        if (auto wallet = file.find("VirtualCurrency"); wallet != file.end()) {
            if (!wallet->is_object()) {
                error = "starter.json: \"VirtualCurrency\" is not an object";
                return false;
            }
            for (const auto& [code, amount] : wallet->items()) {
                // The code is checked for its length of two, not for which characters it has.
                // Amounts run from 0 to the 32-bit maximum, and a 0 is accepted here but skipped
                // when the wallet is paid out.
                if (code.size() != 2 || !amount.is_number_integer() || amount.get<std::int64_t>() < 0 ||
                    amount.get<std::int64_t>() > INT32_MAX) {
                    error = "starter.json: a currency is not a two-letter code with an amount";
                    return false;
                }
                _starterWallet[code] = amount.get<std::int64_t>();
            }
        }
    }

    // Reuses file and present from the starter part; ReadFile sets present again, and file is
    // replaced only when quests.json exists.
    if (!ReadFile(folder / "quests.json", file, present, error)) return false;
    if (present) {
        auto pool = file.find("Pool");
        if (pool == file.end() || !pool->is_array()) {
            error = "quests.json: \"Pool\" is not a list";
            return false;
        }
        std::set<std::string> seen;
        for (const auto& entry : *pool) {
            DailyQuest quest;
            if (!entry.is_object() || !entry.contains("QuestObjective") || !entry["QuestObjective"].is_string() ||
                !Marvane::Enumerators::ParseEnum<Marvane::Enumerators::QuestObjective>(
                    entry["QuestObjective"].get<std::string>())) {
                error = "quests.json: a quest names no objective";
                return false;
            }
            quest.objective = entry["QuestObjective"].get<std::string>();
            // A quest without "Configuration" gets an empty object and so zeros throughout. It can
            // be listed, but with MaxProgress 0 ClaimQuest treats it as not completed.
            const json configuration = entry.value("Configuration", json::object());
            quest.configuration = ordered_json::object();
            // Only these members are copied, in this order; anything else in the authored
            // configuration does not reach the reply.
            for (const char* name : {"MaxProgress", "RewardSC", "RewardBS", "RewardEaster", "RewardThanksgiving"}) {
                if (!configuration.is_object() || !ConfigurationNumber(configuration, name, quest.configuration)) {
                    error = "quests.json: the configuration of " + quest.objective + " is not a set of counts";
                    return false;
                }
            }
            // Objectives have to be unique because progress rows, claim rows and the reply's
            // collection are all keyed by objective, so two quests with one objective would share
            // their state.
            if (!seen.insert(quest.objective).second) {
                error = "quests.json names " + quest.objective + " twice";
                return false;
            }
            _questPool.push_back(std::move(quest));
        }
        // Has to come after the pool is filled, as the pool size is the cap: 5 per day with a pool
        // of 3 becomes 3. A missing "QuestsPerDay" gives 0, so no quests are offered.
        _questsPerDay = std::min(Count(file, "QuestsPerDay"), _questPool.size());
    }

    return true;
}

// An absent member is fine and leaves out unchanged. Entries are appended one by one, so when a
// later entry is not a string or is empty, the ones before it are already in out.
bool StandinProgress::TextList(const json& object, const char* name, std::vector<std::string>& out) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    if (!it->is_array()) return false;
    for (const auto& item : *it) {
        if (!item.is_string() || item.get<std::string>().empty()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

// Takes the first 12 hex digits, 48 bits, of the digest. That always fits the 64-bit result and
// leaves room for the day offset DailyPick adds. A digest gives the same number in each run and on
// each platform, which std::hash does not promise.
std::uint64_t StandinProgress::Seed(const std::string& text) {
    std::string digest = Sha256Hex(text);
    return std::stoull(digest.substr(0, 12), nullptr, 16);
}

// Takes a window of perDay neighbours in the pool and moves it on by perDay each day. With a pool
// of 10, 3 per day and a seed that leaves remainder 4, day 0 picks 4, 5, 6, day 1 picks 7, 8, 9
// and day 2 wraps round to 0, 1, 2.
std::vector<std::size_t> StandinProgress::DailyPick(const std::string& seedText, std::int64_t dayNumber,
                                                    std::size_t poolSize, std::size_t perDay) {
    std::vector<std::size_t> picked;
    // Also guards the modulo below against division by zero.
    if (poolSize == 0) return picked;
    // A window no larger than the pool cannot hold the same index twice.
    perDay = std::min(perDay, poolSize);
    // Days before 1970 count as day 0, since a negative number would become huge in the unsigned
    // type.
    std::uint64_t day = static_cast<std::uint64_t>(std::max<std::int64_t>(dayNumber, 0));
    std::size_t start = static_cast<std::size_t>((Seed(seedText) + day * perDay) % poolSize);
    for (std::size_t i = 0; i < perDay; ++i) picked.push_back((start + i) % poolSize);
    return picked;
}

// The starter karts become the squad's favourites (a kart record the player already has stays),
// so a new player can start a match: play needs a squad of three.
bool StandinProgress::MakeStarterSquad(const FunctionCall& call, const StandinCatalog& catalog, std::int64_t nowUnix,
                                       std::string& err) const {
    // Counts the karts found, not the starter items: with a suit between two karts, the karts
    // still get favourite indexes 0 and 1.
    int index = 0;
    bool wrote = false;
    for (const auto& id : _starterItems) {
        const ordered_json* item = catalog.CatalogItem(_starterCatalog, id);
        Marvane::Enumerators::KartId kart{};
        // Starter items that are not karts, or whose id is no KartId, take no place in the squad.
        if (item == nullptr || item->value("ItemClass", "") != "Kart" ||
            !Marvane::Enumerators::TryParseEnum(id, false, kart)) {
            continue;
        }
        // Only SportKart1 is marked as selected; if the starter items lack it, no record written
        // here is.
        ordered_json record{{"id", static_cast<int>(kart)},
                            {"selected", kart == Marvane::Enumerators::KartId::SportKart1},
                            {"favourite", true},
                            {"favouriteIndex", index++},
                            {"skinData", {{"skinData", ordered_json::array({{{"id", 0}, {"selected", true}}})}}}};
        if (!call.database.Execute("INSERT INTO player_data (player_id, read_only, key, value, updated_unix) "
                                   "VALUES (?1, 0, ?2, ?3, ?4) ON CONFLICT(player_id, read_only, key) DO NOTHING",
                                   {call.playerId, "kart_" + std::to_string(static_cast<int>(kart)), record.dump(),
                                    nowUnix},
                                   err)) {
            return false;
        }
        // Set once the statement succeeds, even if the conflict clause left an existing row alone,
        // so the version below may rise with no data changed.
        wrote = true;
    }
    if (!wrote) return true;
    // One step for the whole batch: a player without a version row starts at 1, and an existing
    // version goes up by one however many karts were written. This runs in the caller's
    // transaction, together with the rows it counts.
    return call.database.Execute("INSERT INTO player_data_versions (player_id, read_only, version) "
                                 "VALUES (?1, 0, 1) ON CONFLICT(player_id, read_only) "
                                 "DO UPDATE SET version = version + 1",
                                 {call.playerId}, err);
}

// The body is the bare name of a catalogue. The grant happens once per player, guarded by a
// starter_grants row; later calls succeed with an empty "Items" list.
Envelope StandinProgress::NewPlayerCreated(const FunctionCall& call, const StandinCatalog& catalog,
                                           std::int64_t nowUnix) const {
    if (!call.body.is_string()) return InvalidParams();
    // Without a starter.json there is no catalogue to compare with, so any name is accepted. The
    // player is still recorded as granted, and a starter kit added later would not reach them.
    if (!_starterCatalog.empty() && call.body.get<std::string>() != _starterCatalog) {
        return Refusal(EconomyError::InvalidParams, "CatalogNotFound");
    }
    StandinLedger ledger(call.database, catalog);
    // Lives outside the transaction because the reply is built from it afterwards; each grant is
    // handed this same array.
    ordered_json listed = ordered_json::array();
    std::string error;
    bool ok = call.database.Transaction(
        [&](std::string& err) {
            auto done = call.database.Query("SELECT 1 FROM starter_grants WHERE player_id = ?1", {call.playerId}, err);
            if (!done) return false;
            // A repeated call is a success, not a refusal, and must stop here before any item or
            // currency is added again.
            if (!done->empty()) return true;
            // Shares the transaction with the grants below, so the mark and the goods belong to
            // one unit of work.
            if (!call.database.Execute("INSERT INTO starter_grants (player_id, granted_unix) VALUES (?1, ?2)",
                                       {call.playerId, nowUnix}, err)) {
                return false;
            }
            for (const auto& id : _starterItems) {
                const ordered_json* item = catalog.CatalogItem(_starterCatalog, id);
                if (item == nullptr) continue;
                std::string itemClass = item->value("ItemClass", "");
                // Things owned once (karts, skins, suits) are not granted a second time.
                if (!item->value("IsStackable", false) && item->find("Consumable") == item->end()) {
                    // Looks for the item among the player's own, so a kart obtained before this
                    // call is not doubled. Stackable and consumable items skip the check and are
                    // added regardless.
                    auto owned = ledger.Items(call.playerId, id, err);
                    if (!owned) return false;
                    if (!owned->empty()) continue;
                }
                if (!ledger.GrantItem(call.playerId, _starterCatalog, *item, 1, "", 0, nowUnix, listed, err)) return false;
            }
            for (const auto& [code, amount] : _starterWallet) {
                if (amount > 0 && !ledger.AddCurrency(call.playerId, code, amount, err)) return false;
            }
            // Comes last, and its result decides the transaction: a failed squad write fails the
            // whole grant.
            return MakeStarterSquad(call, catalog, nowUnix, err);
        },
        error);
    if (!ok) return StorageFailure("NewPlayerCreated", error);
    return Envelope::Ok(ordered_json{{"Items", std::move(listed)}});
}

// Keeps one row per player holding just the latest report. The body has to be a bare true or
// false.
Envelope StandinProgress::FocusReport(const FunctionCall& call, std::int64_t nowUnix) {
    if (!call.body.is_boolean()) return InvalidParams();
    std::string error;
    if (!call.database.Execute("INSERT INTO focus_reports (player_id, focused, reported_unix) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(player_id) DO UPDATE SET focused = excluded.focused, "
                               "reported_unix = excluded.reported_unix",
                               {call.playerId, std::int64_t{call.body.get<bool>() ? 1 : 0}, nowUnix}, error)) {
        return StorageFailure("FocusReport", error);
    }
    return Envelope::Ok(ordered_json::object());
}

Envelope StandinProgress::SubscribeToNotifications(const FunctionCall& call, std::int64_t nowUnix) {
    // Measured in bytes: 4096 is accepted, 4097 is refused.
    constexpr std::size_t kMaxTokenLength = 4096;
    // The type test has to stand first, because get_ref throws when the value is not a string.
    if (!call.body.is_string() || call.body.get_ref<const std::string&>().size() > kMaxTokenLength) return InvalidParams();
    std::string error;
    // The token addresses the device: only its digest is kept, and it is never logged.
    if (!call.database.Execute("INSERT INTO push_tokens (player_id, token_hash, subscribed_unix) VALUES (?1, ?2, ?3) "
                               "ON CONFLICT(player_id) DO UPDATE SET token_hash = excluded.token_hash, "
                               "subscribed_unix = excluded.subscribed_unix",
                               {call.playerId, Sha256Hex(call.body.get_ref<const std::string&>()), nowUnix}, error)) {
        return StorageFailure("SubscribeToNotifications", error);
    }
    return Envelope::Ok(ordered_json::object());
}

// The player id in the seed gives each player their own starting point, and the suffix keeps this
// seed apart from others built on the same id. The set follows from pool size, pool order and
// quests per day, so editing quests.json can change a day that has already begun.
std::vector<std::size_t> StandinProgress::DaySet(const std::string& playerId, std::int64_t nowUnix) const {
    return DailyPick(playerId + ":quests", nowUnix / kDaySeconds, _questPool.size(), _questsPerDay);
}

// Builds the list of the day from rows that have not expired. Rows of earlier days may remain in
// the tables; the expires_unix condition alone keeps them out, so no reset is needed at midnight.
std::optional<ordered_json> StandinProgress::DayQuests(StandinDatabase& database, const std::string& playerId,
                                                       std::int64_t nowUnix, std::string& error) const {
    auto rows = database.Query("SELECT objective, progress FROM quest_progress WHERE player_id = ?1 AND expires_unix > ?2",
                               {playerId, nowUnix}, error);
    auto claimRows = database.Query("SELECT objective FROM quest_claims WHERE player_id = ?1 AND expires_unix > ?2",
                                    {playerId, nowUnix}, error);
    if (!rows || !claimRows) return std::nullopt;
    std::map<std::string, std::int64_t> counted;
    for (const auto& row : *rows) counted[Text(row[0])] = std::min<std::int64_t>(Integer(row[1]), INT32_MAX);
    std::set<std::string> claimed;
    for (const auto& row : *claimRows) claimed.insert(Text(row[0]));

    ordered_json collection = ordered_json::object();
    // Walks the day's set and not the rows: a quest without a row shows progress 0, and rows for
    // objectives outside the set are ignored.
    for (std::size_t index : DaySet(playerId, nowUnix)) {
        const DailyQuest& quest = _questPool[index];
        auto progress = counted.find(quest.objective);
        collection[quest.objective] = {{"Progress", progress != counted.end() ? progress->second : 0},
                                       {"Configuration", quest.configuration},
                                       {"Claimed", claimed.count(quest.objective) > 0}};
    }
    // Midnight is computed from the same nowUnix as the set, so the expiry shown is the moment at
    // which the picked quests change.
    return ordered_json{{"Collection", std::move(collection)},
                        {"Expires", Utc(StandinMatchReport::NextUtcMidnight(nowUnix))}};
}

Envelope StandinProgress::QuestsProgress(const FunctionCall& call, std::int64_t nowUnix) const {
    // Only the shape is checked; members of the object are not read.
    if (!call.body.is_object()) return InvalidParams();
    std::string error;
    auto list = DayQuests(call.database, call.playerId, nowUnix, error);
    if (!list) return StorageFailure("GetQuestsProgress", error);
    return Envelope::Ok(std::move(*list));
}

Envelope StandinProgress::AchievementsProgress(const FunctionCall& call) {
    if (!call.body.is_object()) return InvalidParams();
    std::string error;
    auto table = LevelTable(call.database, error);
    if (!table) return StorageFailure("GetAchievementsProgress", error);
    // A missing or unreadable level table is no storage failure: it is logged, and the player gets
    // an empty collection.
    if (!table->is_object()) StandinLog(std::string("GetAchievementsProgress: no readable ") + kAchievementLevelsKey);
    auto collection = AchievementCollection(call.database, call.playerId, *table, error);
    if (!collection) return StorageFailure("GetAchievementsProgress", error);
    return Envelope::Ok(ordered_json{{"Collection", std::move(*collection)}});
}

// Takes two times: dayNowUnix decides the quest set and row expiry, seasonNowUnix decides which
// seasons run. The steps are to find the quest in today's set, check the claim and the progress,
// write the claim, pay, and read the list again.
Envelope StandinProgress::ClaimQuest(const FunctionCall& call, const StandinCatalog& catalog, const StandinRules& rules,
                                     std::int64_t dayNowUnix, std::int64_t seasonNowUnix) const {
    auto objective = ClaimedObjective<Marvane::Enumerators::QuestObjective>(call.body);
    if (!objective) return InvalidParams();
    const DailyQuest* quest = nullptr;
    for (std::size_t index : DaySet(call.playerId, dayNowUnix)) {
        // The pointer into the pool stays valid because this method is const and does not alter
        // the pool.
        if (_questPool[index].objective == *objective) quest = &_questPool[index];
    }
    if (quest == nullptr) return Refusal(EconomyError::GameRule, kQuestNotActive);
    const ordered_json& configuration = quest->configuration;
    auto reward = [&](const char* name) { return configuration.value(name, std::int64_t{0}); };

    StandinLedger ledger(call.database, catalog);
    // Carries a refusal out of the lambda, whose false return cannot tell a broken rule from a
    // storage error.
    std::optional<Envelope> refused;
    std::optional<ordered_json> list;
    std::string error;
    bool ok = call.database.Transaction(
        [&](std::string& err) {
            auto claimed = call.database.Query(
                "SELECT 1 FROM quest_claims WHERE player_id = ?1 AND objective = ?2 AND expires_unix > ?3",
                {call.playerId, *objective, dayNowUnix}, err);
            auto counted = call.database.Query(
                "SELECT progress FROM quest_progress WHERE player_id = ?1 AND objective = ?2 AND expires_unix > ?3",
                {call.playerId, *objective, dayNowUnix}, err);
            if (!claimed || !counted) return false;
            if (!claimed->empty()) {
                refused = Refusal(EconomyError::GameRule, kQuestAlreadyClaimed);
                return false;
            }
            // No row means nothing has been counted today, so it reads as progress 0.
            std::int64_t progress = counted->empty() ? 0 : Integer((*counted)[0][0]);
            // Reaching the target is enough: with MaxProgress 5, progress 4 is refused and 5
            // passes. A target of 0 is refused outright, otherwise a quest without a configuration
            // could be claimed at once.
            if (reward("MaxProgress") <= 0 || progress < reward("MaxProgress")) {
                refused = Refusal(EconomyError::GameRule, kQuestNotCompleted);
                return false;
            }
            // There is one row per player and objective. The check above has ruled out an
            // unexpired claim, so a conflict here meets a row from an earlier day, and moving its
            // expiry to the next midnight turns it into today's claim.
            if (!call.database.Execute(
                    "INSERT INTO quest_claims (player_id, objective, expires_unix) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(player_id, objective) DO UPDATE SET expires_unix = excluded.expires_unix",
                    {call.playerId, *objective, StandinMatchReport::NextUtcMidnight(dayNowUnix)}, err)) {
                return false;
            }
            if (reward("RewardSC") > 0 &&
                !ledger.AddCurrency(call.playerId, Marvane::Constants::CURRENCY_SOFT, reward("RewardSC"), err)) {
                return false;
            }
            // Season shares count only while the season itself runs, not in its claim days after.
            std::map<std::string, std::int64_t> points;
            // Compares with the season's end as well, because CurrentSeason can still return a
            // season that is past it; at endUnix itself the season no longer counts.
            auto running = [&](const char* type) {
                auto season = rules.CurrentSeason(call.database, type, seasonNowUnix);
                return season && seasonNowUnix < season->endUnix;
            };
            if (reward("RewardBS") > 0 && running("BattlePass")) points["BattlePass"] = reward("RewardBS");
            if (reward("RewardEaster") > 0 && running("Easter")) points["Easter"] = reward("RewardEaster");
            std::map<std::string, std::string> writes;
            // AddEventPoints has to run before WriteReadOnly, which stores the writes map passed
            // to both. With no running season the map of points is empty and both are skipped,
            // while the claim and the soft currency stand.
            if (!points.empty() && (!StandinMatchReport::AddEventPoints(call.database, rules, ledger, call.playerId, points,
                                                                      seasonNowUnix, writes, err) ||
                                    !ledger.WriteReadOnly(call.playerId, writes, seasonNowUnix, err))) {
                return false;
            }
            // Read after the claim is written and inside the same transaction, so the reply
            // already shows this quest as claimed.
            list = DayQuests(call.database, call.playerId, dayNowUnix, err);
            return list.has_value();
        },
        error);
    // Tested before ok, since a refusal also makes the transaction return false and would
    // otherwise be reported as a storage failure.
    if (refused) return *refused;
    if (!ok) return StorageFailure("ClaimQuest", error);
    return Envelope::Ok(std::move(*list));
}

// Claims one level per call, the lowest one not yet claimed. A player whose progress already
// covers three levels has to call three times.
Envelope StandinProgress::ClaimAchievement(const FunctionCall& call, const StandinCatalog& catalog) {
    auto objective = ClaimedObjective<Marvane::Enumerators::AchievementObjective>(call.body);
    if (!objective) return InvalidParams();
    StandinLedger ledger(call.database, catalog);
    std::optional<Envelope> refused;
    std::optional<ordered_json> collection;
    std::string error;
    bool ok = call.database.Transaction(
        [&](std::string& err) {
            // The same table serves the check, the reward and the reply, so all three agree even
            // if the title data changes afterwards.
            auto table = LevelTable(call.database, err);
            if (!table) return false;
            auto levels = Levels(*table, *objective);
            if (levels.empty()) {
                refused = Refusal(EconomyError::GameRule, kAchievementHasNoLevels);
                return false;
            }
            auto counted = call.database.Query(
                "SELECT progress FROM achievement_progress WHERE player_id = ?1 AND objective = ?2",
                {call.playerId, *objective}, err);
            auto claims = call.database.Query(
                "SELECT claimed_level FROM achievement_claims WHERE player_id = ?1 AND objective = ?2",
                {call.playerId, *objective}, err);
            if (!counted || !claims) return false;
            std::int64_t progress = counted->empty() ? 0 : Integer((*counted)[0][0]);
            // A negative stored value counts as 0, which keeps the index into levels valid.
            std::int64_t claimedLevel = claims->empty() ? 0 : std::max<std::int64_t>(Integer((*claims)[0][0]), 0);
            if (claimedLevel >= static_cast<std::int64_t>(levels.size())) {
                refused = Refusal(EconomyError::GameRule, kAllLevelsClaimed);
                return false;
            }
            // The count of claimed levels is also the index of the next one. With targets 10, 25
            // and 50 and 1 claimed, this is the level with target 25, and a successful claim
            // stores 2.
            const ordered_json& level = levels[static_cast<std::size_t>(claimedLevel)];
            // Progress is a running total that claiming does not reduce, so targets are compared
            // with the whole count and not with what was gained since the last level.
            if (progress < level.value("MaxProgress", std::int64_t{0})) {
                refused = Refusal(EconomyError::GameRule, kAchievementNotCompleted);
                return false;
            }
            if (!call.database.Execute(
                    "INSERT INTO achievement_claims (player_id, objective, claimed_level) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(player_id, objective) DO UPDATE SET claimed_level = excluded.claimed_level",
                    {call.playerId, *objective, claimedLevel + 1}, err)) {
                return false;
            }
            std::int64_t rewardHC = level.value("RewardHC", std::int64_t{0});
            if (rewardHC > 0 && !ledger.AddCurrency(call.playerId, Marvane::Constants::CURRENCY_HARD, rewardHC, err)) {
                return false;
            }
            // Read after the new claimed_level is stored, so the reply shows the level due next,
            // or the last one again when none is left.
            collection = AchievementCollection(call.database, call.playerId, *table, err);
            return collection.has_value();
        },
        error);
    if (refused) return *refused;
    if (!ok) return StorageFailure("ClaimAchievement", error);
    return Envelope::Ok(ordered_json{{"Collection", std::move(*collection)}});
}

// Maps a kart type to the achievement that counts crafting it. The match is exact in letter case,
// and any other type gives none, so the caller has to test the result before adding progress.
std::optional<Marvane::Enumerators::AchievementObjective> StandinProgress::CraftAchievement(const std::string& kartType) {
    using Marvane::Enumerators::AchievementObjective;
    if (kartType == "Sport") return AchievementObjective::CraftSportKart;
    if (kartType == "Offroad") return AchievementObjective::CraftOffroadKart;
    if (kartType == "Battle") return AchievementObjective::CraftBattleKart;
    return std::nullopt;
}

// Adds count to the stored total, creating the row on first use; it does not set the total. The
// total is not capped here, only when AchievementCollection lists it. It opens no transaction of
// its own, so a caller that needs the step tied to other writes has to provide one.
bool StandinProgress::AddAchievementProgress(StandinDatabase& database, const std::string& playerId,
                                             Marvane::Enumerators::AchievementObjective objective, std::int64_t count,
                                             std::string& error) {
    return database.Execute("INSERT INTO achievement_progress (player_id, objective, progress) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT(player_id, objective) DO UPDATE SET progress = progress + excluded.progress",
                            {playerId, std::string(Marvane::Enumerators::EnumName(objective)), count}, error);
}

// A configured test time replaces the system clock and stands still, so tests can place a call on
// a chosen day.
std::int64_t StandinServer::DayClockUnix() const {
    if (_options.testNowUnix) return *_options.testNowUnix;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The handlers that capture this use the server's members at call time, so the server has to
// outlive the registered functions.
void StandinServer::ProgressRoutes() {
    SetFunction("NewPlayerCreated", [this](const FunctionCall& call) {
        // The starter grant is stamped with the economy clock, unlike the other routes here that
        // pass a time, which use the day clock.
        return _progress.NewPlayerCreated(call, _catalog, EconomyNowUnix());
    });
    SetFunction("FocusReport",
                [this](const FunctionCall& call) { return StandinProgress::FocusReport(call, DayClockUnix()); });
    SetFunction("SubscribeToNotifications", [this](const FunctionCall& call) {
        return StandinProgress::SubscribeToNotifications(call, DayClockUnix());
    });
    SetFunction("GetQuestsProgress",
                [this](const FunctionCall& call) { return _progress.QuestsProgress(call, DayClockUnix()); });
    SetFunction("GetAchievementsProgress",
                [](const FunctionCall& call) { return StandinProgress::AchievementsProgress(call); });
    SetFunction("ClaimQuest", [this](const FunctionCall& call) {
        // The day clock fills both time parameters, so quest day and season checks follow the same
        // clock, including a configured test time.
        return _progress.ClaimQuest(call, _catalog, _rules, DayClockUnix(), DayClockUnix());
    });
    SetFunction("ClaimAchievement",
                [this](const FunctionCall& call) { return StandinProgress::ClaimAchievement(call, _catalog); });
    SetFunction("GetPersonalizedStoreItems",
                [this](const FunctionCall& call) { return _deals.PersonalizedStore(call, DayClockUnix()); });
}

}  // namespace Standin
