/*
 * Turns the calendar's title-data text into typed event objects and answers time questions about
 * them. ParseList picks a class by its "$type" name, creates the object and lets its ReadMembers
 * fill it, with subclasses calling their base's reader first. The queries then compare the parsed
 * runs with the current UTC time, so an answer may change from one call to the next. Run order
 * matters: where windows overlap, the searches settle on the first match in the list.
 */
#include "backend/dto/CalendarEvent.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/engine/Log.h"
#include "platform/json/BoundedJson.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::DTO {

namespace {

using nlohmann::json;
using namespace std::chrono;

// Reads one optional member into `value`; a missing or null member keeps it.
template <typename V>
bool ReadMember(const json& object, const char* name, V& value, std::string& error) {
    const json* member = JsonRecords::FindMember(object, name);
    if (member == nullptr || member->is_null()) return true;
    std::string inner;
    if (!JsonRecords::Read(*member, value, inner)) {
        error = std::string(name) + ": " + inner;
        return false;
    }
    return true;
}

bool ReadDate(const json& object, const char* name, Engine::WallTime& value, std::string& error) {
    const json* member = JsonRecords::FindMember(object, name);
    if (member == nullptr || member->is_null()) return true;
    if (!member->is_string() || !CalendarEvent::ParseDate(member->get<std::string>(), value)) {
        error = std::string(name) + ": expected a date \"yyyy-MM-dd HH:mm\"";
        return false;
    }
    return true;
}

Engine::WallTime Now() { return Engine::Time::UtcNow(); }

// The record classes the title data may name, by full class name.
const std::map<std::string, std::function<std::shared_ptr<CalendarEvent>()>>& KnownTypes() {
    // Built once, on the first call. A new event class needs an entry here, since one unlisted
    // name makes ParseList reject the whole text.
    static const std::map<std::string, std::function<std::shared_ptr<CalendarEvent>()>> types = {
        {"Marvane.DTO.BattlePassEvent", [] { return std::make_shared<BattlePassEvent>(); }},
        {"Marvane.DTO.TripleCoinsEvent", [] { return std::make_shared<TripleCoinsEvent>(); }},
        {"Marvane.DTO.CrazyDealsEvent", [] { return std::make_shared<CrazyDealsEvent>(); }},
        {"Marvane.DTO.FridayBrawlEvent", [] { return std::make_shared<FridayBrawlEvent>(); }},
        {"Marvane.DTO.ChristmasEvent", [] { return std::make_shared<ChristmasEvent>(); }},
        {"Marvane.DTO.EasterEvent", [] { return std::make_shared<EasterEvent>(); }},
        {"Marvane.DTO.ThanksgivingEvent", [] { return std::make_shared<ThanksgivingEvent>(); }},
    };
    return types;
}

std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

const std::vector<CalendarEventDate>& CalendarEvent::Dates() const {
    static const std::vector<CalendarEventDate> none;
    return _dates ? *_dates : none;
}

bool CalendarEvent::IsRunning(bool hideInAdvance) const {
    // A missing Dates array is told apart from an empty one: the first logs a warning, the second
    // simply finds no run.
    if (!_dates) {
        Engine::Debug::LogWarning("dates is null for " + std::string(Enumerators::EnumName(_type)));
        return false;
    }
    auto now = Now();
    for (const auto& run : *_dates) {
        // The end is exclusive: a run ending at 18:00 stops counting at 18:00, or at 17:59 with
        // hideInAdvance.
        auto end = hideInAdvance ? run.endDate - minutes(HIDE_IN_ADVANCE_MINUTES) : run.endDate;
        if (run.startDate <= now && now < end) return true;
    }
    return false;
}

int CalendarEvent::GetStartDateIndex(bool considerNext) const {
    const auto& runs = Dates();
    if (runs.empty()) return -1;
    auto probe = Now();
    if (considerNext) probe += hours(eventAnnounceHours);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].startDate < probe && probe < runs[i].endDate) return static_cast<int>(i);
    }
    // No run holds the probe, so the first run stands in; callers must not read 0 as proof that
    // run 0 is active.
    return 0;
}

Engine::WallTime CalendarEvent::GetStartDate() const {
    int index = GetStartDateIndex(true);
    if (index < 0) {
        Engine::Debug::LogError("GetStartDate error: " + ClassName() + " has no dates, Stack: ");
        // With the fallback in GetEndDate this gives a window from 48 to 24 hours ago, so an event
        // without runs looks finished.
        return Now() - hours(48);
    }
    return Dates()[static_cast<std::size_t>(index)].startDate;
}

Engine::WallTime CalendarEvent::GetEndDate() const {
    int index = GetStartDateIndex(false);
    if (index < 0) {
        Engine::Debug::LogError("GetEndDate error: " + ClassName() + " has no dates, Stack: ");
        return Now() - hours(24);
    }
    return Dates()[static_cast<std::size_t>(index)].endDate;
}

bool CalendarEvent::IsStartingSoon() const {
    // GetStartDate looks ahead by the same number of hours, so it can find a run still to come.
    // With 24 announce hours and a three-day run starting in 10 hours, the probe falls inside that
    // run and the answer is true.
    auto start = GetStartDate();
    auto now = Now();
    return now < start && now + hours(eventAnnounceHours) > start;
}

bool CalendarEvent::ReadMembers(const json& object, std::string& error) {
    if (!ReadMember(object, "eventAnnounceHours", eventAnnounceHours, error)) return false;
    const json* dates = JsonRecords::FindMember(object, "Dates");
    if (dates == nullptr || dates->is_null()) return true;
    if (!dates->is_array()) {
        error = "Dates: expected a list";
        return false;
    }
    std::vector<CalendarEventDate> runs;
    for (const auto& item : *dates) {
        if (!item.is_object()) {
            error = "Dates: expected objects";
            return false;
        }
        CalendarEventDate run;
        if (!ReadDate(item, "startDate", run.startDate, error) || !ReadDate(item, "endDate", run.endDate, error) ||
            !ReadMember(item, "seasonNumber", run.seasonNumber, error)) {
            // Each level puts its own name in front, so a bad start date in an Easter event is
            // reported as "EasterEvent: Dates: startDate: expected a date ...".
            error = "Dates: " + error;
            return false;
        }
        runs.push_back(run);
    }
    _dates = std::move(runs);
    return true;
}

bool CalendarEvent::ParseDate(const std::string& text, Engine::WallTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int consumed = 0;
    // %n does not count as a field, so six means that date, separator and time were all read and
    // consumed was set. "2024-03-05 18:30" gives consumed 16 and an empty rest.
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &consumed);
    if (fields < 6 || (sep != ' ' && sep != 'T')) return false;
    std::string rest = text.substr(static_cast<std::size_t>(consumed));
    if (!rest.empty()) {
        int more = 0;
        // The match must cover the whole rest: ":15" passes with 3 of 3 characters, while ":15Z"
        // fails with 3 of 4.
        if (std::sscanf(rest.c_str(), ":%2d%n", &s, &more) != 1 || static_cast<std::size_t>(more) != rest.size())
            return false;
    }
    year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // date.ok() rejects days the month lacks, such as 30 February; out is written only after these
    // checks.
    if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
    out = time_point_cast<microseconds>(sys_days(date) + hours(h) + minutes(mi) + seconds(s));
    return true;
}

bool CalendarEvent::ParseList(const std::string& text, std::vector<std::shared_ptr<CalendarEvent>>& out,
                              std::string& error) {
    json parsed = BoundedJson::Parse(text);
    if (parsed.is_discarded() || !parsed.is_array()) {
        error = "not a JSON array";
        return false;
    }
    std::vector<std::shared_ptr<CalendarEvent>> events;
    for (const auto& item : parsed) {
        // The name ends at the first comma, or runs to the end of the text without one. A missing
        // or non-string "$type" becomes an empty name, which the lookup refuses.
        const json* type = item.is_object() ? JsonRecords::FindMember(item, "$type") : nullptr;
        std::string name = type != nullptr && type->is_string() ? Trim(type->get<std::string>().substr(
                                                                      0, type->get<std::string>().find(',')))
                                                                : "";
        auto known = KnownTypes().find(name);
        if (known == KnownTypes().end()) {
            error = name + " key not found in events Dictionary!";
            return false;
        }
        auto event = known->second();
        if (!event->ReadMembers(item, error)) {
            error = event->ClassName() + ": " + error;
            return false;
        }
        events.push_back(std::move(event));
    }
    // Reached only when every element was read, so a failed parse leaves the caller's list
    // untouched.
    out = std::move(events);
    return true;
}

// Covers the run itself as well as the days after it: a run ending on the 10th with 3 claim days
// stays claimable until the same time on the 13th.
bool SeasonEvent::CanClaimRewards() const {
    auto now = Now();
    for (const auto& run : Dates()) {
        if (run.startDate <= now && now < run.endDate + days(daysToClaimRewards)) return true;
    }
    return false;
}

Engine::WallTime SeasonEvent::GetClaimRewardsEndDate() const {
    auto now = Now();
    for (const auto& run : Dates()) {
        auto claimEnd = run.endDate + days(daysToClaimRewards);
        if (run.startDate < now && now < claimEnd) return claimEnd;
    }
    return Engine::WallTime{};
}

// A season keeps its number through its claim days. If season 4 ends on the 10th with 3 claim days
// and season 5 starts on the 11th, the 12th still gives 4 when season 4 is listed first.
int SeasonEvent::GetCurrentSeasonNumber() const {
    auto now = Now();
    for (const auto& run : Dates()) {
        if (run.startDate < now && now < run.endDate + days(daysToClaimRewards)) return run.seasonNumber;
    }
    return 0;
}

// The chain stops at the first failure, so error holds that member's message and later members
// stay unread.
bool SeasonEvent::ReadMembers(const json& object, std::string& error) {
    return CalendarEvent::ReadMembers(object, error) &&
           ReadMember(object, "daysToClaimRewards", daysToClaimRewards, error) &&
           ReadMember(object, "eventPassLevelPoints", eventPassLevelPoints, error);
}

bool CommonEvent::ReadMembers(const json& object, std::string& error) {
    return CalendarEvent::ReadMembers(object, error) && ReadMember(object, "multiplier", multiplier, error);
}

bool ChristmasEvent::ReadMembers(const json& object, std::string& error) {
    return SeasonEvent::ReadMembers(object, error) && ReadMember(object, "objectsOnTheMap", objectsOnTheMap, error);
}

bool FridayBrawlEvent::ReadMembers(const json& object, std::string& error) {
    return CommonEvent::ReadMembers(object, error) && ReadMember(object, "damageMultiplier", damageMultiplier, error);
}

}  // namespace Marvane::DTO
