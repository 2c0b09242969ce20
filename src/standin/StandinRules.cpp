/*
 * Loads the authored economy files into members once, then answers prices, part counts, levels and
 * event windows by laying the stored title data over them. Load fills the karts, perk limit, level
 * rows, match bounds and word list; the const readers that follow do not change them. Readers of
 * title data go through TitleEntry and ParsedEntry, which turn a failed read, a missing key and
 * unparsable text alike into "none", so a single fallback covers all three. Nothing read from the
 * database is kept between calls, so two calls in a row may see different values.
 */
#include "standin/StandinRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"

namespace Standin {

namespace {

using nlohmann::json;

// Tells three outcomes apart for Load. An absent file gives none with `present` false and `error`
// untouched; a file that does not parse gives none with `present` true and `error` set; otherwise
// the document is returned. Callers therefore test `present && !result` to find the failure.
std::optional<json> ReadJsonFile(const std::filesystem::path& path, bool& present, std::string& error) {
    std::error_code ec;
    present = std::filesystem::exists(path, ec);
    if (!present) return std::nullopt;
    // A file that exists but cannot be opened leaves the text empty, and empty text does not
    // parse, so it ends in the same error as broken JSON.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    json parsed = json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        error = path.string() + " is not JSON";
        return std::nullopt;
    }
    return parsed;
}

// Joins "no entry" and "entry that does not parse" into one empty result, so that callers need a
// single test before they use their default.
std::optional<json> ParsedEntry(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    json parsed = BoundedJson::Parse(*text);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// "yyyy-MM-dd HH:mm" read as UTC.
std::optional<std::int64_t> CalendarDate(const json& value) {
    if (!value.is_string()) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // All five numbers must be read, so a date without a time is refused. Text after the minutes
    // is ignored.
    if (std::sscanf(value.get<std::string>().c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute) != 5) {
        return std::nullopt;
    }
    // struct tm counts years from 1900 and months from 0, so "2024-03-01 12:30" becomes year 124
    // and month 2, which gives 1709296200. timegm reads the fields as UTC; mktime would shift them
    // by the machine's time zone.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return static_cast<std::int64_t>(timegm(&tm));
}

// A member matched without regard to letter case, as the game reads these records.
const json* MemberAnyCase(const json& object, const std::string& name) {
    // A value that is no object gives null instead of throwing, so callers can pass list elements
    // without checking their type. The result points into `object` and must not outlive it.
    if (!object.is_object()) return nullptr;
    for (const auto& [key, value] : object.items()) {
        // The lengths are compared first because std::equal takes its length from `key` alone and
        // would read past the end of a shorter `name`.
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return &value;
        }
    }
    return nullptr;
}

// An event's class as its "$type" names it, without the assembly after a comma; empty when none.
std::string EventClass(const json& event) {
    const json* type = MemberAnyCase(event, "$type");
    if (type == nullptr || !type->is_string()) return {};
    std::string name = type->get<std::string>();
    // Without a comma, find gives npos and substr keeps the whole text.
    // "Marvane.DTO.BattlePassEvent, Game" becomes "Marvane.DTO.BattlePassEvent".
    name = name.substr(0, name.find(','));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace

// Names are matched exactly, letter case included, and a name in none of the three sets gets the
// general count bound. With the default bounds "VictoryPoints" gives 50000, "DamageMine" 60000,
// "Drive" 50 and an unlisted name 1000.
std::int64_t StandinRules::MatchBounds::OfStatistic(const std::string& name) const {
    static const std::set<std::string> trophyCounts = {"TrophiesSportKart", "TrophiesOffroadKart", "TrophiesBattleKart",
                                                        "VictoryPoints", "VictoryPointsPerMatch"};
    static const std::set<std::string> damageCounts = {"DamageSodaLauncher", "DamageRollerGrill", "DamageMine"};
    static const std::set<std::string> milesCounts = {"Drive", "DriveHighway", "DriveOffroad"};
    if (trophyCounts.count(name) > 0) return trophies;
    if (damageCounts.count(name) > 0) return damageCount;
    if (milesCounts.count(name) > 0) return milesCount;
    return statisticCount;
}

// Reads the files in a fixed order and stops at the first bad one, leaving what was read before it
// in place; after false the object is only partly filled. Level rows are appended, so Load expects
// an object that has not been loaded yet.
bool StandinRules::Load(const std::filesystem::path& contentDir, std::string& error) {
    bool present = false;
    auto karts = ReadJsonFile(contentDir / "staticdata" / "karts.json", present, error);
    if (present && !karts) return false;
    if (karts && karts->contains("karts") && (*karts)["karts"].is_array()) {
        for (const auto& kart : (*karts)["karts"]) {
            // A record without a text id cannot be looked up, so it is passed over and the rest of
            // the file still counts. When two records share an id, the later one stands.
            if (!kart.is_object() || !kart.contains("id") || !kart["id"].is_string()) continue;
            KartRecord record;
            record.unlockLevel = kart.value("unlockLevel", 0);
            record.unlockPriceParts = kart.value("unlockPriceParts", 0);
            record.availableToPurchase = kart.value("availableToPurchase", true);
            if (kart.contains("type") && kart["type"].is_string()) record.type = kart["type"].get<std::string>();
            _karts[kart["id"].get<std::string>()] = record;
        }
    }
    auto perks = ReadJsonFile(contentDir / "staticdata" / "perks.json", present, error);
    if (present && !perks) return false;
    if (perks && perks->contains("buyingPerksLimit") && (*perks)["buyingPerksLimit"].is_number_integer()) {
        _buyingPerksLimit = (*perks)["buyingPerksLimit"].get<int>();
    }
    auto levels = ReadJsonFile(contentDir / "staticdata" / "levelprogress.json", present, error);
    if (present && !levels) return false;
    if (levels && levels->is_object()) {
        const json* progress = MemberAnyCase(*levels, "LevelProgress");
        const json* rows = progress ? MemberAnyCase(*progress, "progressLevelDatas") : nullptr;
        if (rows && rows->is_array()) {
            for (const auto& row : *rows) {
                const json* index = MemberAnyCase(row, "LevelIndex");
                const json* border = MemberAnyCase(row, "ReachXPBorder");
                // Both numbers are needed to place a level, so an incomplete row is dropped. The
                // rows keep the order of the file, which Levels relies on when it overlays borders
                // by position.
                if (!index || !border || !index->is_number_integer() || !border->is_number_integer()) continue;
                _levels.push_back({index->get<int>(), border->get<std::int64_t>()});
            }
        }
    }
    auto bounds = ReadJsonFile(contentDir / "backend" / "matchbounds.json", present, error);
    if (present && !bounds) return false;
    if (bounds) {
        // Pairs each member name of the file with the field it sets, so a new bound needs its
        // field and one row here.
        const std::pair<const char*, std::int64_t*> members[] = {
            {"MaxGrantTrophies", &_matchBounds.trophies},
            {"MaxGrantXP", &_matchBounds.xp},
            {"MaxGrantSC", &_matchBounds.softCurrency},
            {"MaxCalendarEventPoints", &_matchBounds.calendarEventPoints},
            {"MaxStatisticCount", &_matchBounds.statisticCount},
            {"MaxDamageCount", &_matchBounds.damageCount},
            {"MaxMilesCount", &_matchBounds.milesCount},
        };
        for (const auto& [name, value] : members) {
            auto it = bounds->find(name);
            // A bound the file leaves out keeps the default from MatchBounds.
            if (it == bounds->end()) continue;
            // A wrong value fails the load here instead of falling back, so a mistyped limit does
            // not quietly become the default. 0 is accepted and allows no grant at all; a fraction
            // such as 10.5 is refused.
            if (!it->is_number_integer() || it->get<std::int64_t>() < 0) {
                error = (contentDir / "backend" / "matchbounds.json").string() + ": \"" + name +
                        "\" is not a whole number of 0 or more";
                return false;
            }
            *value = it->get<std::int64_t>();
        }
    }
    // A missing list needs no check of its own: the stream fails to open, getline returns false at
    // once and the set stays empty.
    std::ifstream words(contentDir / "profanity.txt");
    std::string line;
    while (std::getline(words, line)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        std::size_t start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
        line = line.substr(start);
        // Tested after trimming, so blank lines and indented "#" lines are skipped too.
        if (line.empty() || line[0] == '#') continue;
        // ProfaneWords promises lower-case terms, so the case is folded before the insert; "Word"
        // and "word" become one entry.
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        _profanity.insert(line);
    }
    return true;
}

// The pointer leads into `_karts`, so it is valid for as long as this object lives.
const StandinRules::KartRecord* StandinRules::Kart(const std::string& kartId) const {
    auto it = _karts.find(kartId);
    return it != _karts.end() ? &it->second : nullptr;
}

// A storage error ends in the same empty result as a missing key, and its text is dropped here.
std::optional<std::string> StandinRules::TitleEntry(StandinDatabase& database, const std::string& key) const {
    std::string error;
    std::vector<std::string> keys = {key};
    auto entries = database.TitleData(&keys, error);
    if (!entries) return std::nullopt;
    auto it = entries->find(key);
    if (it == entries->end()) return std::nullopt;
    return it->second;
}

std::int64_t StandinRules::AssemblePrice(StandinDatabase& database) const {
    auto perks = ParsedEntry(TitleEntry(database, "Perks_PROD1"));
    // Only a whole number is taken; a price stored as text or as a fraction gives the default.
    if (perks && perks->is_object() && perks->contains("AssemblePriceSC") && (*perks)["AssemblePriceSC"].is_number_integer()) {
        return (*perks)["AssemblePriceSC"].get<std::int64_t>();
    }
    return DefaultAssemblePrice;
}

std::int64_t StandinRules::UpgradePrice(StandinDatabase& database) const {
    auto perks = ParsedEntry(TitleEntry(database, "Perks_PROD1"));
    if (perks && perks->is_object() && perks->contains("UpgradePriceSC") && (*perks)["UpgradePriceSC"].is_number_integer()) {
        return (*perks)["UpgradePriceSC"].get<std::int64_t>();
    }
    return DefaultUpgradePrice;
}

// The title data wins whenever it names this rarity with a whole number, even 0. `rarity` is
// matched with its letter case, and a rarity the entry does not name falls to the kart's own
// count.
int StandinRules::PartsToAssemble(StandinDatabase& database, const std::string& rarity, const KartRecord& kart) const {
    auto counts = ParsedEntry(TitleEntry(database, "RarityPartsCounts_PROD1"));
    if (counts && counts->is_object() && counts->contains(rarity) && (*counts)[rarity].is_number_integer()) {
        return (*counts)[rarity].get<int>();
    }
    return kart.unlockPriceParts;
}

std::int64_t StandinRules::SoftCurrencyMaxRewardPerDay(StandinDatabase& database) const {
    auto settings = ParsedEntry(TitleEntry(database, "settings_PROD1"));
    if (settings && settings->is_object()) {
        const json* rewards = MemberAnyCase(*settings, "MatchRewardsControllerSettings");
        const json* cap = rewards ? MemberAnyCase(*rewards, "SoftCurrencyMaxRewardPerDay") : nullptr;
        if (cap && cap->is_number_integer()) return cap->get<std::int64_t>();
    }
    return DefaultSoftCurrencyMaxRewardPerDay;
}

// Expects the rows ordered by rising border. With borders 0, 100 and 300 for levels 1, 2 and 3, an
// XP of 99 gives 1, 100 gives 2 and 300 or more gives 3.
int StandinRules::LevelOfXp(const std::vector<LevelRow>& rows, std::int64_t xp) {
    if (rows.empty()) return 1;
    // The first row's own border is not consulted, so an XP below it still gives the first level.
    if (rows.size() < 2 || xp < rows[1].reachXpBorder) return rows[0].levelIndex;
    if (xp > rows.back().reachXpBorder) return rows.back().levelIndex;
    int level = rows[0].levelIndex;
    for (const auto& row : rows) {
        if (row.reachXpBorder <= xp) level = row.levelIndex;
    }
    return level;
}

std::vector<StandinRules::LevelRow> StandinRules::Levels(StandinDatabase& database) const {
    // Works on a copy, so the authored borders are still there when a later title-data table is
    // shorter or gone.
    std::vector<LevelRow> rows = _levels;
    auto table = ParsedEntry(TitleEntry(database, "XpTable_PROD1"));
    if (table && table->is_array()) {
        for (std::size_t i = 0; i < table->size(); ++i) {
            // The first entry that is not a whole number ends the overlay: the authored rows from
            // there on keep their borders, and no row is appended behind a gap.
            if (!(*table)[i].is_number_integer()) break;
            std::int64_t border = (*table)[i].get<std::int64_t>();
            // Authored borders 0, 100, 300 under a table of 0, 120, 350, 700 become 0, 120, 350
            // with their authored level numbers kept, and a fourth row with level 4 and border 700
            // is added.
            if (i < rows.size()) {
                rows[i].reachXpBorder = border;
            } else {
                rows.push_back({static_cast<int>(i) + 1, border});
            }
        }
    }
    return rows;
}

int StandinRules::LevelOfXp(StandinDatabase& database, std::int64_t xp) const { return LevelOfXp(Levels(database), xp); }

std::int64_t StandinRules::LastLevelBorder(StandinDatabase& database) const {
    std::vector<LevelRow> rows = Levels(database);
    // Without a level table nothing bounds the XP.
    return rows.empty() ? INT64_MAX : rows.back().reachXpBorder;
}

// Takes the first event of the wanted class and, in it, the first run whose window holds
// `nowUnix`; later events of that class are not looked at. The window reaches past the end of the
// run to the end of the claim days, so a returned season may already be over, which callers tell
// by `endUnix`.
std::optional<StandinRules::Season> StandinRules::CurrentSeason(StandinDatabase& database, const std::string& eventType,
                                                                std::int64_t nowUnix) const {
    auto events = ParsedEntry(TitleEntry(database, "CalendarEvents_PROD1"));
    if (!events || !events->is_array()) return std::nullopt;
    std::string className = "Marvane.DTO." + eventType + "Event";
    for (const auto& event : *events) {
        std::string name = EventClass(event);
        if (name != className) continue;
        const json* dates = MemberAnyCase(event, "Dates");
        const json* days = MemberAnyCase(event, "daysToClaimRewards");
        std::int64_t claimDays = days && days->is_number_integer() ? days->get<std::int64_t>() : 0;
        if (dates == nullptr || !dates->is_array()) return std::nullopt;
        for (const auto& run : *dates) {
            const json* start = MemberAnyCase(run, "startDate");
            const json* end = MemberAnyCase(run, "endDate");
            const json* season = MemberAnyCase(run, "seasonNumber");
            auto startUnix = start ? CalendarDate(*start) : std::nullopt;
            auto endUnix = end ? CalendarDate(*end) : std::nullopt;
            if (!startUnix || !endUnix) continue;
            // An end at 1000000 with 3 claim days gives 1000000 + 259200 = 1259200.
            std::int64_t claimEnd = *endUnix + claimDays * 24 * 60 * 60;
            // Both ends are exclusive: at the very second of the start the season is not yet
            // found, and at `claimEnd` it no longer is.
            if (*startUnix < nowUnix && claimEnd > nowUnix) {
                Season found{season && season->is_number_integer() ? season->get<int>() : 0, claimEnd, *endUnix, {}};
                if (const json* points = MemberAnyCase(event, "eventPassLevelPoints"); points && points->is_array()) {
                    for (const auto& threshold : *points) {
                        // An unreadable threshold keeps its place in the list, since the position
                        // stands for the level; INT64_MAX puts that level out of reach instead of
                        // shifting the ones behind it.
                        found.levelPoints.push_back(threshold.is_number_integer() ? threshold.get<std::int64_t>()
                                                                                  : INT64_MAX);
                    }
                }
                return found;
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> StandinRules::CrazyDealsMultiplier(StandinDatabase& database, std::int64_t nowUnix) const {
    auto events = ParsedEntry(TitleEntry(database, "CalendarEvents_PROD1"));
    if (!events || !events->is_array()) return std::nullopt;
    for (const auto& event : *events) {
        std::string name = EventClass(event);
        if (name != "Marvane.DTO.CrazyDealsEvent") continue;
        // The first crazy-deals event decides, as on the phone.
        const json* dates = MemberAnyCase(event, "Dates");
        const json* multiplier = MemberAnyCase(event, "multiplier");
        // The multiplier may be a fraction, unlike the prices, so any JSON number will do. Without
        // a usable one the event counts as no deal.
        if (dates == nullptr || !dates->is_array() || multiplier == nullptr || !multiplier->is_number()) {
            return std::nullopt;
        }
        for (const auto& run : *dates) {
            const json* start = MemberAnyCase(run, "startDate");
            const json* end = MemberAnyCase(run, "endDate");
            auto startUnix = start ? CalendarDate(*start) : std::nullopt;
            auto endUnix = end ? CalendarDate(*end) : std::nullopt;
            // The start second belongs to the run and the end second does not, so two runs that
            // meet at one moment do not overlap.
            if (startUnix && endUnix && *startUnix <= nowUnix && nowUnix < *endUnix) return multiplier->get<double>();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace Standin
