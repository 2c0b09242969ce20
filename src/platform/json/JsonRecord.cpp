/*
 * Holds the parts of record reading and writing that need no template: UTC instants to and from
 * text, and the wording of warnings and parse errors. ParseUtc builds on Digits for its
 * fixed-width fields, then handles the optional fraction and offset.
 */
#include "platform/json/JsonRecord.h"

#include <chrono>
#include <cstdio>

#include "platform/engine/Log.h"

namespace JsonRecords {

// `out` is written digit by digit, so a failure can leave a partial number in it: "1x" leaves 1.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

std::string FormatUtc(Engine::WallTime time) {
    using namespace std::chrono;
    // Flooring, unlike a truncating cast, keeps the time of day non-negative before 1970: one
    // second before the epoch is 23:59:59 on 1969-12-31.
    auto day = floor<days>(time);
    year_month_day date{day};
    auto inDay = time - day;
    auto h = duration_cast<hours>(inDay);
    auto m = duration_cast<minutes>(inDay - h);
    auto s = duration_cast<seconds>(inDay - h - m);
    auto ms = duration_cast<milliseconds>(inDay - h - m - s);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(h.count()),
                  static_cast<int>(m.count()), static_cast<int>(s.count()), static_cast<int>(ms.count()));
    return text;
}

bool ParseUtc(std::string_view text, Engine::WallTime& out) {
    using namespace std::chrono;
    int y, mo, d, h, mi, s;
    // The length test must come before the single-character checks, which index up to 16
    // unguarded.
    if (!Digits(text, 0, 4, y) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, mo) || text[7] != '-' ||
        !Digits(text, 8, 2, d) || (text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, h) ||
        text[13] != ':' || !Digits(text, 14, 2, mi) || text[16] != ':' || !Digits(text, 17, 2, s)) {
        return false;
    }
    std::size_t at = 19;
    long long micros = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        int places = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits past the sixth are consumed but dropped. Shorter fractions are padded below:
            // ".5" gives 5, then 500000 microseconds.
            if (places < 6) micros = micros * 10 + (text[at] - '0');
            ++places;
            ++at;
        }
        if (places == 0) return false;
        for (int p = places; p < 6; ++p) micros *= 10;
    }
    int offsetMinutes = 0;
    if (at < text.size()) {
        // Both suffix forms must end exactly at the end of the text, so trailing characters are
        // refused.
        if (text[at] == 'Z' && at + 1 == text.size()) {
            ++at;
        } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size() && text[at + 3] == ':') {
            int oh, om;
            if (!Digits(text, at + 1, 2, oh) || !Digits(text, at + 4, 2, om)) return false;
            offsetMinutes = (oh * 60 + om) * (text[at] == '-' ? -1 : 1);
            at += 6;
        } else {
            return false;
        }
    }
    year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!date.ok() || h > 23 || mi > 59 || s > 60) return false;
    // Local time is ahead of UTC by its offset, hence the subtraction: 12:00 at +02:00 is 10:00
    // UTC. A second of 60 is accepted and carries into the next minute. `out` is assigned only
    // after every check, so a failed parse leaves it untouched.
    auto instant = sys_days(date) + hours(h) + minutes(mi) + seconds(s) + microseconds(micros) - minutes(offsetMinutes);
    out = Engine::WallTime(duration_cast<microseconds>(instant.time_since_epoch()));
    return true;
}

void WarnUnknownKey(const std::string& key, const std::string& typeName) {
    Engine::Debug::LogWarning("Could not convert string '" + key + "' to dictionary key type '" + typeName + "'.");
}

// Repeats the depth scan because a discarded value doesn't tell its cause. Call it only for a text
// that failed to parse, since a valid one would also be reported as not JSON.
std::string WhyNotParsed(std::string_view text) {
    if (!BoundedJson::NestsWithin(text)) return "nested deeper than " + std::to_string(BoundedJson::MaxDepth) + " levels";
    return "not JSON";
}

}  // namespace JsonRecords
