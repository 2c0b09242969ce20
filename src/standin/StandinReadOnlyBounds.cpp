/*
 * Checks the records a match wants to write against what one match may change, and names the keys
 * that go too far. Each written record is compared with one or more base records: the stored one
 * and, where a day or season may have moved on, a renewed one. Outside the named counters a record
 * has to equal its base, and a counter may only rise, up to its bound. The calendar record is
 * taken apart first, because its counters sit one level deeper.
 */
#include "standin/StandinReadOnlyBounds.h"

#include <set>

#include <nlohmann/json.hpp>

#include "backend/Constants.h"
#include "platform/json/BoundedJson.h"
#include "standin/StandinMatchReport.h"

namespace Standin {

namespace {

using Marvane::Constants;
using nlohmann::json;
using nlohmann::ordered_json;
// A counter's member name -> the most one match raises it.
using Counters = std::map<std::string, std::int64_t>;

// A record that is missing or is not a JSON object counts as an empty one, so the comparisons can
// rely on getting an object.
json StoredObject(const std::optional<std::string>& text) {
    if (!text) return json::object();
    json parsed = BoundedJson::Parse(*text);
    return parsed.is_object() ? parsed : json::object();
}

// Goes through text to turn the ordered type into the plain one, whose comparison does not depend
// on the order of members.
json Unordered(const ordered_json& record) { return json::parse(record.dump()); }

// Yields nothing for a value that is not an integer, so 5.0 does not pass as 5, nor for an
// unsigned value too large for int64.
std::optional<std::int64_t> Integer(const json& value) {
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

// True when `written` keeps every member of `base` but the counters, and raises each counter by
// 0 up to its bound (a counter absent from `base` counts from 0).
bool Within(const json& base, const json& written, const Counters& counters) {
    if (!written.is_object()) return false;
    // Names from both sides are gathered, so a member that was dropped is noticed as well as one
    // that was added.
    std::set<std::string> names;
    for (const auto& item : base.items()) names.insert(item.key());
    for (const auto& item : written.items()) names.insert(item.key());
    for (const auto& name : names) {
        auto before = base.find(name);
        auto after = written.find(name);
        const bool had = before != base.end();
        const bool has = after != written.end();
        auto counter = counters.find(name);
        if (counter == counters.end()) {
            if (had != has || (had && *before != *after)) return false;
            continue;
        }
        if (!has) {
            if (had) return false;
            continue;
        }
        // A stored counter that is not an integer counts from 0, like an absent one.
        const std::int64_t from = had ? Integer(*before).value_or(0) : 0;
        auto to = Integer(*after);
        if (!to || *to < from) return false;
        // Subtracting as unsigned keeps the distance right even where a signed difference would
        // overflow. With a bound of 100 and a stored 250, 250 to 350 pass, while 249 and 351 fail.
        if (static_cast<std::uint64_t>(*to) - static_cast<std::uint64_t>(from) >
            static_cast<std::uint64_t>(counter->second)) {
            return false;
        }
    }
    return true;
}

// The record must fit one base as a whole; members cannot be matched partly from one and partly
// from another. With otherwise equal bases at Count 40 and 0 and a bound of 10, a written 45 or 8
// passes and 20 fails.
bool WithinAny(const std::vector<json>& bases, const json& written, const Counters& counters) {
    for (const auto& base : bases)
        if (Within(base, written, counters)) return true;
    return false;
}

// The same reading as StoredObject, in the ordered type that the StandinMatchReport helpers are
// given.
ordered_json StoredOrdered(const std::optional<std::string>& text) {
    if (!text) return ordered_json::object();
    ordered_json parsed = BoundedJson::ParseOrdered(*text);
    return parsed.is_object() ? parsed : ordered_json::object();
}

bool CalendarEventsWithin(const std::optional<std::string>& storedText, const json& written, StandinDatabase& database,
                          const StandinRules& rules, std::int64_t dayNowUnix) {
    if (!written.is_object()) return false;
    json stored = StoredObject(storedText);
    auto collectionOf = [](const json& record) {
        auto it = record.find("Collection");
        return it != record.end() && it->is_object() ? *it : json::object();
    };
    json storedCollection = collectionOf(stored);
    // Needed because collectionOf turns a malformed collection into an empty one and the
    // comparison of the other members leaves it out, so it would go unnoticed.
    if (written.contains("Collection") && !written["Collection"].is_object()) return false;
    json writtenCollection = collectionOf(written);
    // The members beside the collection stay; a collection may appear where none was.
    json storedRest = stored;
    json writtenRest = written;
    storedRest.erase("Collection");
    writtenRest.erase("Collection");
    // With no counters given, this asks for plain equality.
    if (!Within(storedRest, writtenRest, {})) return false;
    const ordered_json storedOrdered = StoredOrdered(storedText);
    std::set<std::string> names;
    for (const auto& item : storedCollection.items()) names.insert(item.key());
    for (const auto& item : writtenCollection.items()) names.insert(item.key());
    const std::int64_t points = rules.MatchReportBounds().calendarEventPoints;
    for (const auto& name : names) {
        // Null stands for an absent event from here on, so an entry written as null is treated
        // like one left out.
        json before = storedCollection.contains(name) ? storedCollection[name] : json();
        json after = writtenCollection.contains(name) ? writtenCollection[name] : json();
        // Events other than these two have no counter a match may raise, so they must stay as they
        // are.
        if (name != "Christmas" && name != "Easter") {
            if (before != after) return false;
            continue;
        }
        // An event that was stored may not disappear, but one absent on both sides is fine.
        if (after.is_null()) {
            if (!before.is_null()) return false;
            continue;
        }
        ordered_json entry = ordered_json::object();
        if (auto c = storedOrdered.find("Collection"); c != storedOrdered.end() && c->is_object()) {
            if (auto e = c->find(name); e != c->end() && e->is_object()) entry = *e;
        }
        // Two starting points are accepted: the entry as stored, and the entry as SeasonRecord
        // gives it for the current season. The second lets a match write a record renewed for a
        // season the stored one does not reflect yet.
        std::vector<json> bases{before.is_object() ? before : json::object(),
                                Unordered(StandinMatchReport::SeasonRecord(
                                    entry, rules.CurrentSeason(database, name, dayNowUnix), false, dayNowUnix))};
        if (!WithinAny(bases, after, {{"Count", points}})) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> StandinReadOnlyBounds::KeysPastBounds(const Changes& changes, const Changes& stored,
                                                               StandinDatabase& database, const StandinRules& rules,
                                                               std::int64_t dayNowUnix) {
    const StandinRules::MatchBounds& bounds = rules.MatchReportBounds();
    std::vector<std::string> past;
    for (const auto& [key, value] : changes) {
        auto storedIt = stored.find(key);
        // A key missing from `stored` and a key stored without a value are treated alike, as no
        // record.
        const std::optional<std::string> storedText = storedIt != stored.end() ? storedIt->second : std::nullopt;
        // A match removes no record.
        bool within = value.has_value();
        json written = within ? BoundedJson::Parse(*value) : json();
        within = within && written.is_object();
        if (within && key == Constants::USERDATA_PLAYER_PROGRESS) {
            within = Within(StoredObject(storedText), written, {{"XP", bounds.xp}});
        } else if (within && key == Constants::USERDATA_TROPHIES_REWARDS) {
            std::vector<json> bases{StoredObject(storedText)};
            auto expires = StandinMatchReport::ExpiresUnix(StoredOrdered(storedText));
            // The fresh record is a valid start only when the stored one has no readable expiry or
            // is past it. With an expiry of 1000, a clock of 1000 still allows the stored base
            // alone, and 1001 allows both.
            if (!expires || *expires < dayNowUnix) bases.push_back(Unordered(StandinMatchReport::FreshTrophiesRecord(dayNowUnix)));
            within = WithinAny(bases, written, {{"Count", bounds.trophies}, {"CoinsCollectedToday", bounds.softCurrency}});
        } else if (within && key == Constants::USERDATA_BATTLE_PASS) {
            std::vector<json> bases{
                StoredObject(storedText),
                Unordered(StandinMatchReport::SeasonRecord(StoredOrdered(storedText),
                                                           rules.CurrentSeason(database, "BattlePass", dayNowUnix), true,
                                                           dayNowUnix))};
            within = WithinAny(bases, written, {{"Count", bounds.calendarEventPoints}});
        } else if (within && key == Constants::USERDATA_CALENDAR_EVENTS) {
            within = CalendarEventsWithin(storedText, written, database, rules, dayNowUnix);
        } else {
            // Reached by a removed or unreadable record and by each key without a branch above, so
            // a new kind of record is refused until it gets its own bounds here.
            within = false;
        }
        if (!within) past.push_back(key);
    }
    return past;
}

}  // namespace Standin
