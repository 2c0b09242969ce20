/*
 * Measures a player's sessions, counts sessions and races, and reports them as telemetry and
 * attribution events. SaveLastSessionData stores the running session in PlayerPrefs;
 * LastSessionFinished reads it back, or measures the live session when forced, then passes the
 * duration to SessionEndEvents, which runs the day, week and race counters. Those counters live in
 * the current user's single-event store. The time helpers define the text and tick forms of the
 * stored records, so each writer and its parser must change together. The remaining handlers
 * report first start, tutorial, store and calendar moments.
 */
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/DialogTypeId.h"
#include "netsession/NetworkManager.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialStepsController.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/CalendarEventStartCommands.h"

// The session bookkeeping of the analytics service: the last session, the per-day and per-week
// session counters, the races counter, the first start and the attribution events that go with them.
namespace Marvane {

namespace {

using namespace std::chrono;
using OrderedJson = JsonRecords::OrderedJson;

// Ticks of 100 ns between 0001-01-01 and 1970-01-01.
constexpr long long kUnixEpochTicks = 621355968000000000LL;

}  // namespace

// One microsecond is ten ticks: one second after the start of 1970 gives 621355968000000000 +
// 10000000 = 621355968010000000.
long long AnalyticsManager::Ticks(Engine::WallTime time) {
    return kUnixEpochTicks + duration_cast<microseconds>(time.time_since_epoch()).count() * 10;
}

// The division drops a last digit below one microsecond; values made by Ticks end in 0 there and
// come back exactly.
Engine::WallTime AnalyticsManager::FromTicks(long long ticks) {
    return Engine::WallTime(microseconds((ticks - kUnixEpochTicks) / 10));
}

std::string AnalyticsManager::RoundTripTime(Engine::WallTime time) {
    // floor, not truncation, picks the day, so the clock part stays non-negative for times before
    // 1970 as well.
    auto day = floor<days>(time);
    year_month_day date{day};
    hh_mm_ss<microseconds> clock{duration_cast<microseconds>(time - day)};
    char text[48];
    // The six microsecond digits plus a literal 0 make a seven-digit fraction: 12345 microseconds
    // print as .0123450. For a four-digit year the text is 28 characters long, the length
    // ParseRoundTripTime insists on.
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%06lld0Z", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<long long>(clock.subseconds().count()));
    return text;
}

// Accepts the form RoundTripTime writes. On failure it returns false and leaves out untouched.
bool AnalyticsManager::ParseRoundTripTime(const std::string& text, Engine::WallTime& out) {
    int year = 0, month = 0, dayOfMonth = 0, hour = 0, minute = 0, second = 0;
    char fraction[8] = {};
    char zone = 0;
    int consumed = 0;
    // sscanf does not count %n, so a full match returns 8. The scan set may stop before seven
    // digits, hence the separate check of the fraction's length.
    if (text.size() != 28 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%7[0-9]%c%n", &year, &month, &dayOfMonth, &hour, &minute,
                    &second, fraction, &zone, &consumed) != 8 ||
        consumed != 28 || zone != 'Z' || std::string(fraction).size() != 7) {
        return false;
    }
    year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                        std::chrono::day(static_cast<unsigned>(dayOfMonth))};
    // ok() rejects days the calendar lacks, such as 29 February 2023. A leap second of 60 is
    // refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return false;
    long long ticks = std::stoll(fraction);
    // The fraction is in ticks, so dividing by 10 gives microseconds: 0123450 becomes 12345.
    out = Engine::WallTime(sys_days(date).time_since_epoch() + hours(hour) + minutes(minute) + seconds(second) +
                           microseconds(ticks / 10));
    return true;
}

// Writes [-][d.]hh:mm:ss[.fffffff], the form ParseTimeSpan reads. The day part and the fraction
// appear only when above zero: 93784.5 seconds gives 1.02:03:04.5000000, and 90 seconds gives
// 00:01:30.
std::string AnalyticsManager::TimeSpanText(microseconds span) {
    std::string sign = span.count() < 0 ? "-" : "";
    // The sign is taken off first so that the divisions and remainders below work on a positive
    // count.
    if (span.count() < 0) span = -span;
    long long totalSeconds = duration_cast<seconds>(span).count();
    long long fractionTicks = (span.count() % 1000000) * 10;
    long long daysPart = totalSeconds / 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (totalSeconds / 3600) % 24, (totalSeconds / 60) % 60,
                  totalSeconds % 60);
    std::string result = sign + (daysPart > 0 ? std::to_string(daysPart) + "." : "") + text;
    if (fractionTicks > 0) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%07lld", fractionTicks);
        result += fraction;
    }
    return result;
}

// Weeks start on Monday, and days before a month's first Monday belong to the last week of the
// month before. For Friday 3 May 2024 the first Monday is 6 May, so counting starts at Monday 1
// April: 32 days / 7 = 4, plus 1 is week 5.
int AnalyticsManager::WeekNumberOfMonth(year_month_day date) {
    auto firstMonday = [](year_month first) {
        sys_days firstDay{first / 1};
        unsigned weekday = std::chrono::weekday(firstDay).c_encoding();  // Sunday 0
        // Days to add to reach a Monday: from Sunday (0) 8 % 7 = 1, from Monday (1) 0, from
        // Tuesday (2) 6.
        return firstDay + days((8 - static_cast<int>(weekday)) % 7);
    };
    sys_days day{date};
    sys_days monday = firstMonday(date.year() / date.month());
    // Subtracting a month from a year_month carries over the year, so early January falls back to
    // December.
    if (monday > day) monday = firstMonday(date.year() / date.month() - months(1));
    return static_cast<int>((day - monday).count() / 7) + 1;
}

std::string AnalyticsManager::PlayerName() const {
    ::Model::User* user = CurrentUser();
    return user ? user->Name : std::string();
}

// Does nothing without an attribution service or on a matchmaking server; callers need not check.
// The pairs are added after whatever custom data the events asset supplies for the event, and are
// moved out, which is fine because the vector is taken by value.
void AnalyticsManager::Attribution(AttributionEventsNames event, std::vector<std::pair<std::string, std::string>> pairs) {
    if (!_attribution || NetworkManager::IsMatchmakingServer()) return;
    AttributionCustomEventData data = _attribution->EventsAsset().GetCustomEventData(event);
    for (auto& [key, value] : pairs) data.EventData.CustomData.push_back({std::move(key), std::move(value)});
    _attribution->SendCustomEvent(data);
}

// ---- The last session ---------------------------------------------------------------------

namespace {

// The start is kept as text because the report sends it in that form.
struct LastSession {
    std::string backendPlayerId;
    std::string sessionStarted;
    microseconds duration{0};
};

}  // namespace

// Each call overwrites the stored record with the time elapsed so far, so the last call before the
// game ends decides the reported duration. Without a session start or a user the older record
// stays.
void AnalyticsManager::SaveLastSessionData() {
    ::Model::User* user = CurrentUser();
    if (!_sessionStart || user == nullptr) return;
    auto duration = duration_cast<microseconds>(Engine::Time::UtcNow() - *_sessionStart);
    OrderedJson record;
    // Stored so that LastSessionFinished can refuse a record left by another player.
    record["backendPlayerId"] = user->backendPlayerId;
    record["sessionStarted"] = RoundTripTime(*_sessionStart);
    record["duration"] = TimeSpanText(duration);
    Engine::Debug::Log("GenerateLastSessionData. Duration: " + TimeSpanText(duration));
    Engine::PlayerPrefs::SetString(LAST_SESSION_DATA_KEY, record.dump());
}

namespace {

// Reads [-][d.]hh:mm:ss[.fffffff]; false for anything else.
bool ParseTimeSpan(const std::string& text, microseconds& out) {
    std::string rest = text;
    bool negative = !rest.empty() && rest[0] == '-';
    if (negative) rest.erase(0, 1);
    long long daysPart = 0;
    // A dot ahead of the first colon ends the day count; a dot after it starts the fraction and is
    // handled below.
    if (auto dot = rest.find('.'); dot != std::string::npos && dot < rest.find(':')) {
        daysPart = std::stoll(rest.substr(0, dot));
        rest.erase(0, dot + 1);
    }
    int h = 0, m = 0, s = 0, consumed = 0;
    if (std::sscanf(rest.c_str(), "%2d:%2d:%2d%n", &h, &m, &s, &consumed) != 3) return false;
    long long fraction = 0;
    std::string tail = rest.substr(static_cast<std::size_t>(consumed));
    if (!tail.empty()) {
        if (tail[0] != '.' || tail.size() < 2 || tail.size() > 8) return false;
        std::string digits = tail.substr(1);
        // Padding on the right turns the digits into ticks: .5 becomes 5000000, then 500000
        // microseconds.
        digits.resize(7, '0');
        fraction = std::stoll(digits);
    }
    // For 1.02:03:04.5 this adds 1 * 24 + 2 = 26 hours, 3 minutes, 4 seconds and 500000
    // microseconds.
    out = hours(daysPart * 24 + h) + minutes(m) + seconds(s) + microseconds(fraction / 10);
    if (negative) out = -out;
    return true;
}

}  // namespace

// With forceSendEvent the live session is measured up to now; otherwise the stored record is used,
// and only if it belongs to the current user. When neither gives data it returns before any
// report, counter or deletion.
void AnalyticsManager::LastSessionFinished(bool forceSendEvent) {
    ::Model::User* user = CurrentUser();
    LastSession session;
    if (forceSendEvent) {
        if (!_sessionStart || user == nullptr) {
            Engine::Debug::Log("Dont have data about last session to send");
            return;
        }
        session = {user->backendPlayerId, RoundTripTime(*_sessionStart),
                   duration_cast<microseconds>(Engine::Time::UtcNow() - *_sessionStart)};
    } else {
        bool read = false;
        std::string text = Engine::PlayerPrefs::GetString(LAST_SESSION_DATA_KEY);
        if (!text.empty() && user != nullptr) {
            // With exceptions switched off, malformed text gives a discarded value, which fails
            // the is_object test below.
            OrderedJson record = OrderedJson::parse(text, nullptr, false);
            Engine::WallTime started{};
            // The order matters: indexing a missing key yields null, so the is_string tests also
            // catch absent fields before get runs. The parsed start only proves the form; the
            // stored text itself is reported.
            if (record.is_object() && record.value("backendPlayerId", "") == user->backendPlayerId &&
                record["sessionStarted"].is_string() && record["duration"].is_string() &&
                ParseRoundTripTime(record["sessionStarted"].get<std::string>(), started) &&
                ParseTimeSpan(record["duration"].get<std::string>(), session.duration)) {
                session.backendPlayerId = user->backendPlayerId;
                session.sessionStarted = record["sessionStarted"].get<std::string>();
                read = true;
            }
        }
        if (!read) {
            Engine::Debug::Log("Dont have data about last session to send");
            return;
        }
    }
    double seconds = duration<double>(session.duration).count();
    // Under the default rounding mode halves go to the even number: 2.5 seconds is reported as 2
    // and 3.5 as 4.
    _lastReportedSessionSeconds = static_cast<long long>(std::nearbyint(seconds));
    Engine::Debug::Log("Session finished. Duration: " + std::to_string(*_lastReportedSessionSeconds) + " s");
    OrderedJson payload;
    payload["SessionStarted"] = session.sessionStarted;
    payload["Duration"] = *_lastReportedSessionSeconds;
    Telemetry(AnalyticsEvent::SessionFinished, payload.dump());
    // Removed after a forced report as well, so a record saved earlier is not reported on top of
    // it.
    Engine::PlayerPrefs::DeleteKey(LAST_SESSION_DATA_KEY);
    // The stored session ends here: the next one counts from now, not from the sign-in again.
    if (!forceSendEvent) _sessionStart = Engine::Time::UtcNow();
    SessionEndEvents(session.duration);
}

// The counters run even when Attribution sends nothing, so the stored numbers advance without an
// attribution service.
void AnalyticsManager::SessionEndEvents(microseconds duration) {
    Attribution(AttributionEventsNames::SessionFinished, {{"PlayerName", PlayerName()}, {"SessionDuration", TimeSpanText(duration)}});
    CountSessions(PER_DAY_KEY, AttributionEventsNames::TotalSessionsPerDay, true);
    CountSessions(PER_WEEK_KEY, AttributionEventsNames::TotalSessionsPerWeek, false);
    RacesAtSessionEnd();
}

// Same day: the full UTC date matches. Same week: the same month of the same year and the same
// week number of the month.
void AnalyticsManager::CountSessions(const char* key, AttributionEventsNames event, bool sameDayOnly) {
    std::string errorPrefix = sameDayOnly ? "SetupTotalSessionsAmountPerDay error: " : "SetupTotalSessionsAmountPerWeek error: ";
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    // Failures are logged and go no further, so one bad entry does not stop the counters that
    // follow at session end.
    try {
        auto& store = user->AnalyticalSingleEventsDataContainer();
        Engine::WallTime now = Engine::Time::UtcNow();
        // Stamps the entry with the same instant the comparison below uses, so the period cannot
        // change between the check and the write.
        auto write = [&](int amount) {
            nlohmann::ordered_json record;
            record["SessionDateTicks"] = Ticks(now);
            record["SessionsAmount"] = amount;
            store.SendAnalyticalEvent(key, record.dump());
        };
        if (!store.AnalyticalEventExsits(key)) {
            // The first session ever counted has no earlier period to report.
            write(1);
            return;
        }
        auto value = store.GetEventData(key);
        if (!value || value->is_null()) return;
        if (!value->is_string()) throw std::runtime_error("the entry is no text");
        auto record = nlohmann::json::parse(value->get<std::string>());
        long long storedTicks = record.at("SessionDateTicks").get<long long>();
        int storedAmount = record.at("SessionsAmount").get<int>();
        year_month_day stored{floor<days>(FromTicks(storedTicks))};
        year_month_day today{floor<days>(now)};
        bool same = sameDayOnly ? stored == today
                                : stored.year() == today.year() && stored.month() == today.month() &&
                                      WeekNumberOfMonth(stored) == WeekNumberOfMonth(today);
        // A new period starts at 1 because the session just ended belongs to it. After three
        // sessions on one day, the first to end on the next day reports 3 and stores 1.
        int amount = 1;
        if (same) {
            amount = storedAmount + 1;
        } else {
            // Reports the finished period: its count, under the event's own name as key, and the
            // date of its last counted session.
            Attribution(event, {{"PlayerName", PlayerName()},
                                {std::string(Enumerators::EnumName(event)), std::to_string(storedAmount)},
                                {"SessionDate", InvariantDateTime(FromTicks(storedTicks))}});
        }
        write(amount);
    } catch (const std::exception& failure) {
        Engine::Debug::LogError(errorPrefix + failure.what());
    }
}

void AnalyticsManager::RacesAtSessionEnd() {
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    try {
        auto& store = user->AnalyticalSingleEventsDataContainer();
        // No entry means no match was ever counted, so nothing is sent. After a reset the entry
        // remains, and a session without races reports 0.
        if (!store.AnalyticalEventExsits(RACES_KEY)) return;
        auto value = store.GetEventData(RACES_KEY);
        if (!value || !value->is_number_integer()) {
            Engine::Debug::Log("TotalMatchesPerSessionHandler: failed to send the event. Event data value type is undefined.");
            return;
        }
        // The count has to be read before the next line sets the entry to 0 for the coming
        // session.
        std::string count = std::to_string(value->get<long long>());
        store.SendAnalyticalEvent(RACES_KEY, 0);
        Attribution(AttributionEventsNames::TotalRacesCount, {{"PlayerName", PlayerName()}, {"TotalRacesCount", count}});
    } catch (const std::exception& failure) {
        Engine::Debug::LogError(std::string("TotalMatchesPerSessionHandler error: ") + failure.what());
    }
}

// A missing entry starts the count, so the counter works for every player.
void AnalyticsManager::CountFinishedMatch() {
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    try {
        auto& store = user->AnalyticalSingleEventsDataContainer();
        auto value = store.GetEventData(RACES_KEY);
        // A stored 4 becomes 5; a value that is not an integer is replaced by 1.
        if (value && value->is_number_integer()) {
            store.SendAnalyticalEvent(RACES_KEY, value->get<long long>() + 1);
        } else {
            store.SendAnalyticalEvent(RACES_KEY, 1);
        }
    } catch (const std::exception& failure) {
        Engine::Debug::LogError(std::string("TotalMatchesPerSessionHandler error: ") + failure.what());
    }
}

// ---- First start, sessions started, tutorial finished -------------------------------------

void AnalyticsManager::OnRegistryInitialized() {
    if (NetworkManager::IsMatchmakingServer() || !_attribution) return;
    // 1 means the service has confirmed the event. Any other value, including 0 from an
    // unconfirmed attempt, lets it be sent again.
    if (Engine::PlayerPrefs::GetInt(FIRST_GAME_OPEN_KEY, -1) == 1) return;
    // Drops the handler of an earlier call, so repeated calls leave one subscription.
    _attribution->EventSentAction.Unsubscribe(_firstOpenToken);
    // Subscribed before sending so that a confirmation raised during the send is not missed. The
    // handler removes itself once its event has been confirmed.
    _firstOpenToken = _attribution->EventSentAction.Subscribe(
        [this](const std::string& name) {
            if (name != "FirstGameOpen") return;
            _attribution->EventSentAction.Unsubscribe(_firstOpenToken);
            _firstOpenToken = 0;
            Engine::PlayerPrefs::SetInt(FIRST_GAME_OPEN_KEY, 1);
        },
        this);
    // Must come before the send: a confirmation arriving during it writes 1, which a later 0 would
    // overwrite.
    Engine::PlayerPrefs::SetInt(FIRST_GAME_OPEN_KEY, 0);
    Attribution(AttributionEventsNames::FirstGameOpen, {});
}

// Until the tutorial is completed, no SessionStarted event goes out.
void AnalyticsManager::OnFirstFullUpdate() {
    if (_tutorial && _tutorial->IsTutorialCompleted()) {
        Attribution(AttributionEventsNames::SessionStarted, {{"PlayerName", PlayerName()}});
    }
}

void AnalyticsManager::OnTutorialStepsCompleted() {
    // Completed steps of other tutorial sections are not reported.
    if (_tutorial && _tutorial->CurrentTutorialStage().CurrentTutorialSection() == TutorialSectionType::Gameplay) {
        Attribution(AttributionEventsNames::GameplayTutorialFinished, {{"PlayerName", PlayerName()}});
    }
}

void AnalyticsManager::SendBattlePassClickedEvent() {
    Attribution(AttributionEventsNames::BattlePassClicked, {{"PlayerName", PlayerName()}});
}

void AnalyticsManager::StoreLanding() {
    // Stays empty when there is no dialog manager or no open dialog; the event is sent all the
    // same.
    std::string chain;
    if (_dialogs) {
        // Walked backwards, a list of top, middle, bottom is joined as bottom/middle/top.
        std::vector<Dialogs::DialogsTypes::DialogTypeId> open = _dialogs->GetDialoguesChain();
        // The chain is listed top first; the report reads from the bottom of the stack up.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (!chain.empty()) chain += "/";
            chain += std::string(Enumerators::EnumName(*it));
        }
    }
    Attribution(AttributionEventsNames::StoreLanding, {{"PlayerName", PlayerName()}, {"StoreLandingChainData", chain}});
}

// ---- Calendar events ----------------------------------------------------------------------

void AnalyticsManager::SpecialEventStarted(const DTO::CalendarEvent& calendarEvent) {
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    CheckStartedEventCommand check(calendarEvent, user->backendPlayerId);
    check.Execute();
    // The answer is read only after Execute has run. An event that is not new for this player is
    // not reported again.
    if (!check.IsNewEvent()) return;
    OrderedJson payload;
    payload["Type"] = std::string(Enumerators::EnumName(calendarEvent.Type()));
    payload["startDate"] = InvariantDateTime(calendarEvent.GetStartDate());
    payload["endDate"] = InvariantDateTime(calendarEvent.GetEndDate());
    payload["userStartedEventDate"] = InvariantDateTime(Engine::Time::UtcNow());
    Telemetry(AnalyticsEvent::SpecialEventStarted, payload.dump());
    // Saved last, so an exception while building or sending the report skips the save.
    SaveStartedEventCommand(calendarEvent, user->backendPlayerId).Execute();
}

}  // namespace Marvane
