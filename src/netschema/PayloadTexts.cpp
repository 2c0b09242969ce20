/*
 * Converts the values carried inside events to text and back, in matching Format and Parse
 * functions that share no state. The JSON forms pass through ParseJson and Dump, while the active
 * events and the leave time are scanned by hand. The parsers check the shape before they read
 * elements. A wrong shape gives nullopt, except that ParseActiveEvents skips what it cannot read
 * and ParseLeaderboard keeps a default row for a string with too few parts.
 */
#include "netschema/PayloadTexts.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/json/BoundedJson.h"

namespace Marvane::PayloadTexts {

namespace {

using Json = nlohmann::json;

// A decimal integer with an optional sign, nothing else.
std::optional<int> ParseInt(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the whole text, so "12a" is refused although from_chars reads 12 from
    // it. A number too large for int fails through the error code.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // The result is a view into the caller's buffer, so it lives no longer than that text. A text
    // of blanks alone comes out empty.
    return text;
}

// "True" or "False" in any letter case, blanks around allowed; anything else is false.
bool ParseFlag(std::string_view text) {
    text = Trim(text);
    return Enumerators::Detail::NamesEqual(text, "True", true);
}

std::optional<Json> ParseJson(std::string_view text) {
    Json json = BoundedJson::Parse(text);
    // A failed parse shows up as a discarded value, which is turned into nullopt here so that
    // callers have one thing to test.
    if (json.is_discarded()) return std::nullopt;
    return json;
}

std::optional<std::int64_t> IntegerOf(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    return std::nullopt;
}

// Indent -1 gives the compact form and the true flag escapes characters outside ASCII. With the
// replace handler, invalid UTF-8 in a score becomes a replacement character, where the default
// handler would throw.
std::string Dump(const Json& json) { return json.dump(-1, ' ', true, Json::error_handler_t::replace); }

}  // namespace

std::string FormatActiveEvents(std::span<const Enumerators::CalendarEventType> events) {
    std::string text;
    for (auto type : events) {
        text += std::to_string(static_cast<int>(type));
        text += ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::vector<Enumerators::CalendarEventType> ParseActiveEvents(std::string_view text) {
    std::vector<Enumerators::CalendarEventType> events;
    std::size_t start = 0;
    // The <= lets start equal the size after a trailing blank: "4 " gives the piece "4" and then
    // an empty piece, which ParseInt refuses. substr accepts a start equal to the size.
    while (start <= text.size()) {
        std::size_t blank = text.find(' ', start);
        std::string_view piece =
            text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
        // Numbers are tried before names and cast as they stand, so a number without a matching
        // enumerator also reaches the caller.
        if (auto number = ParseInt(piece)) {
            events.push_back(static_cast<Enumerators::CalendarEventType>(*number));
        } else if (auto named = Enumerators::ParseEnum<Enumerators::CalendarEventType>(piece)) {
            events.push_back(*named);
        }
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return events;
}

std::string FormatLeaderboard(std::span<const LeaderboardRow> rows) {
    Json array = Json::array();
    for (const LeaderboardRow& row : rows) {
        // Player 7 at rank 1 with score "250" and defeated becomes "7_1_250_True".
        // ParseLeaderboard relies on this order of parts.
        array.push_back(std::to_string(row.PlayerId) + "_" + std::to_string(row.Rank) + "_" + row.Score + "_" +
                        (row.Defeated ? "True" : "False"));
    }
    return Dump(array);
}

std::optional<std::vector<LeaderboardRow>> ParseLeaderboard(std::string_view text) {
    auto json = ParseJson(text);
    if (!json || !json->is_array()) return std::nullopt;
    std::vector<LeaderboardRow> rows;
    rows.reserve(json->size());
    for (const Json& item : *json) {
        // One item that is not a string rejects the whole text, including the rows already read.
        if (!item.is_string()) return std::nullopt;
        const std::string& data = item.get_ref<const std::string&>();
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        // Gives one part more than there are underscores, so "7_1_250_True" yields four parts and
        // an empty string yields one empty part.
        while (true) {
            std::size_t cut = data.find('_', start);
            parts.push_back(
                std::string_view(data).substr(start, cut == std::string::npos ? std::string::npos : cut - start));
            if (cut == std::string::npos) break;
            start = cut + 1;
        }
        LeaderboardRow row;
        if (parts.size() >= 4) {
            row.PlayerId = ParseInt(Trim(parts[0])).value_or(0);
            row.Rank = ParseInt(Trim(parts[1])).value_or(0);
            // The parts are views into json, which is destroyed when this function returns, so the
            // score needs its own copy.
            row.Score = std::string(parts[2]);
            row.Defeated = ParseFlag(parts[3]);
        } else {
            Engine::Debug::LogWarning("strData length = " + std::to_string(parts.size()) + ", but expected 4");
        }
        // A row with too few parts is still added with its defaults, so the result keeps one row
        // per array item and the positions match.
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string FormatKillEvents(std::span<const int> killEvents) {
    Json array = Json::array();
    // The numbers are written without a range check, but ParseKillEvents refuses the whole text
    // for a single one outside 0..9, so callers must stay within that range.
    for (int id : killEvents) array.push_back(id);
    return Dump(array);
}

std::optional<std::vector<int>> ParseKillEvents(std::string_view text) {
    auto json = ParseJson(text);
    if (!json || !json->is_array()) return std::nullopt;
    std::vector<int> ids;
    ids.reserve(json->size());
    for (const Json& item : *json) {
        auto value = IntegerOf(item);
        // The range is tested on the 64-bit value before narrowing; otherwise 4294967297 could be
        // cut down to 1 and pass.
        if (!value || *value < 0 || *value > 9) return std::nullopt;
        ids.push_back(static_cast<int>(*value));
    }
    return ids;
}

std::string FormatSlotItemIDs(std::span<const int> items) {
    Json array = Json::array();
    for (int item : items) array.push_back(item);
    Json object = Json::object();
    object["SlotItemIDs"] = std::move(array);
    return Dump(object);
}

std::optional<std::vector<int>> ParseSlotItemIDs(std::string_view text) {
    auto json = ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    auto member = json->find("SlotItemIDs");
    // The test against end() must come first, because a missing member leaves nothing to
    // dereference.
    if (member == json->end() || !member->is_array()) return std::nullopt;
    std::vector<int> items;
    items.reserve(member->size());
    for (const Json& item : *member) {
        auto value = IntegerOf(item);
        // Compared at 64 bits, so 2147483648 is refused and does not wrap to a negative item
        // number.
        if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        items.push_back(static_cast<int>(*value));
    }
    return items;
}

std::string FormatLeaveTime(std::chrono::sys_seconds utc) {
    using namespace std::chrono;
    // floor rounds towards the past even before 1970, so the time of day is never negative: one
    // second before the epoch gives the previous day at 23:59:59.
    sys_days day = floor<days>(utc);
    year_month_day date{day};
    hh_mm_ss<seconds> time{utc - day};
    // A four-digit year makes 19 characters plus the terminator, and snprintf never writes beyond
    // the given size.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

std::optional<std::chrono::sys_seconds> ParseLeaveTime(std::string_view text) {
    using namespace std::chrono;
    // M M / d d / y y y y   H H : m m : s s
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    // Takes digits alone, so a blank or sign inside a field is refused. "2025" builds up as 2, 20,
    // 202, 2025. The length check above must come first, as the last field reads up to index 18.
    auto field = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto month = field(0, 2), dayOfMonth = field(3, 2), yearNumber = field(6, 4);
    auto hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (!month || !dayOfMonth || !yearNumber || !hour || !minute || !second) return std::nullopt;
    year_month_day date{year{*yearNumber}, std::chrono::month{static_cast<unsigned>(*month)},
                        std::chrono::day{static_cast<unsigned>(*dayOfMonth)}};
    // ok() refuses dates such as 02/29/2025 or month 13, and must pass before the conversion to
    // sys_days below. A leap second written as 60 is refused too.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return sys_days{date} + hours{*hour} + minutes{*minute} + seconds{*second};
}

}  // namespace Marvane::PayloadTexts
