#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Enumerators.h"
#include "platform/engine/Time.h"

namespace Marvane::DTO {

// One run of an event, in UTC.
struct CalendarEventDate {
    Engine::WallTime startDate{};
    Engine::WallTime endDate{};
    // The season this run is (battle-pass seasons); 0 when absent.
    int seasonNumber = 0;
};

// A timed event of the calendar, read from the title data. Running, starting-soon and claim
// windows are never stored: each query computes them from the current UTC time.
class CalendarEvent {
public:
    // Minutes by which a run's end is brought forward when asked to hide in advance.
    static constexpr int HIDE_IN_ADVANCE_MINUTES = 1;
    // Separator of the active-events text.
    static constexpr char EVENTS_DELIMETER = ' ';

    virtual ~CalendarEvent() = default;

    Enumerators::CalendarEventType Type() const { return _type; }
    // The runs; empty when the title data gave none.
    const std::vector<CalendarEventDate>& Dates() const;
    void SetDates(std::optional<std::vector<CalendarEventDate>> dates) { _dates = std::move(dates); }
    // Hours before a run's start during which the event counts as starting soon.
    int eventAnnounceHours = 0;

    // The record class's name in the title data, e.g. "BattlePassEvent".
    virtual std::string ClassName() const = 0;

    // Some run holds now: start <= now < end (end one minute earlier with hideInAdvance).
    // Without a dates array logs "dates is null for <type>" and answers false.
    bool IsRunning(bool hideInAdvance) const;
    // The start of the run that holds now + eventAnnounceHours (first run when none); two days
    // before now, with a logged error, when there are no runs.
    Engine::WallTime GetStartDate() const;
    // The end of the run that holds now (first run when none); a day before now, with a logged
    // error, when there are no runs.
    Engine::WallTime GetEndDate() const;
    // Now lies before the start and within eventAnnounceHours of it.
    bool IsStartingSoon() const;

    // Reads the members this class knows from one event object of the title data (names in any
    // letter case, missing members keep their defaults); false with `error` on a member of the wrong type.
    virtual bool ReadMembers(const nlohmann::json& json, std::string& error);

    // Parses "CalendarEvents_PROD1": an array of event objects, each naming its class in "$type"
    // ("Marvane.DTO.BattlePassEvent", an assembly after a comma ignored). False with `error` when
    // the text is no array, an element names an unknown class or a member does not fit.
    static bool ParseList(const std::string& text, std::vector<std::shared_ptr<CalendarEvent>>& out,
                          std::string& error);
    // Reads "yyyy-MM-dd HH:mm" (seconds allowed) as UTC.
    static bool ParseDate(const std::string& text, Engine::WallTime& out);

protected:
    explicit CalendarEvent(Enumerators::CalendarEventType type) : _type(type) {}

    // Index of the first run with start < probe < end, probe = now (+ eventAnnounceHours when
    // considerNext); 0 when none holds it. -1 when there are no runs.
    int GetStartDateIndex(bool considerNext) const;

private:
    Enumerators::CalendarEventType _type;
    std::optional<std::vector<CalendarEventDate>> _dates;
};

// An event with a pass: points reach levels, and rewards can be claimed for some days after the end.
class SeasonEvent : public CalendarEvent {
public:
    int daysToClaimRewards = 0;
    // Cumulative points that reach levels 1, 2, 3...; its length is the number of levels.
    std::vector<int> eventPassLevelPoints;

    // Some run has start <= now < end + daysToClaimRewards days.
    bool CanClaimRewards() const;
    // End + daysToClaimRewards days of the first run with start < now < that sum; the earliest date (the epoch) otherwise.
    Engine::WallTime GetClaimRewardsEndDate() const;
    // The season of the first run with start < now < end + daysToClaimRewards days; 0 otherwise.
    int GetCurrentSeasonNumber() const;

    bool ReadMembers(const nlohmann::json& json, std::string& error) override;

protected:
    using CalendarEvent::CalendarEvent;
};

// A short event that changes the economy or the match by a factor.
class CommonEvent : public CalendarEvent {
public:
    // Triple coins: soft-currency factor of a finished match; crazy deals: kart-parts factor.
    float multiplier = 0;

    bool ReadMembers(const nlohmann::json& json, std::string& error) override;

protected:
    using CalendarEvent::CalendarEvent;
};

class BattlePassEvent : public SeasonEvent {
public:
    BattlePassEvent() : SeasonEvent(Enumerators::CalendarEventType::BattlePass) {}
    std::string ClassName() const override { return "BattlePassEvent"; }
};

class ChristmasEvent : public SeasonEvent {
public:
    ChristmasEvent() : SeasonEvent(Enumerators::CalendarEventType::Christmas) {}
    std::string ClassName() const override { return "ChristmasEvent"; }
    // Gifts the match server places for each client (at most the number of spawn points).
    int objectsOnTheMap = 10;
    bool ReadMembers(const nlohmann::json& json, std::string& error) override;
};

class EasterEvent : public SeasonEvent {
public:
    EasterEvent() : SeasonEvent(Enumerators::CalendarEventType::Easter) {}
    std::string ClassName() const override { return "EasterEvent"; }
};

class ThanksgivingEvent : public SeasonEvent {
public:
    ThanksgivingEvent() : SeasonEvent(Enumerators::CalendarEventType::Thanksgiving) {}
    std::string ClassName() const override { return "ThanksgivingEvent"; }
};

class TripleCoinsEvent : public CommonEvent {
public:
    TripleCoinsEvent() : CommonEvent(Enumerators::CalendarEventType::TripleCoins) {}
    std::string ClassName() const override { return "TripleCoinsEvent"; }
};

class CrazyDealsEvent : public CommonEvent {
public:
    CrazyDealsEvent() : CommonEvent(Enumerators::CalendarEventType::CrazyDeals) {}
    std::string ClassName() const override { return "CrazyDealsEvent"; }
};

class FridayBrawlEvent : public CommonEvent {
public:
    FridayBrawlEvent() : CommonEvent(Enumerators::CalendarEventType::FridayBrawl) {}
    std::string ClassName() const override { return "FridayBrawlEvent"; }
    // Factor on weapon damage between karts during a match with the event active.
    float damageMultiplier = 0;
    bool ReadMembers(const nlohmann::json& json, std::string& error) override;
};

}  // namespace Marvane::DTO
