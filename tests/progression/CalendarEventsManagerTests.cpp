/*
 * Checks how the calendar manager turns title-data text into events, and how those events answer
 * for a given instant. A test sets the UTC clock and delivers a JSON calendar; the events judge
 * their windows by the current clock, so a single delivery can be checked at many times. A
 * calendar that can't be read must leave the earlier one in place. The events of a match are kept
 * as a list that can be set from text, and they decide whether damage is changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/dto/CalendarEvent.h"
#include "platform/json/JsonRecord.h"
#include "progression/CalendarEventsManager.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::CalendarEventsManager;
using Marvane::DamageReasonId;
using Marvane::DTO::CalendarEvent;
using Type = Marvane::Enumerators::CalendarEventType;

class CalendarEventsManagerTest : public EngineFixture {
protected:
    // Delivers a "CalendarEvents_PROD1" text the way the title-data service does.
    void Deliver(const std::string& events) {
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", events}};
        calendar.OnGetTitleData(&map);
    }

    CalendarEventsManager calendar;
};

// One run 2024-12-01 00:00 to 2024-12-08 00:00, announced 24 h ahead, claimable 3 days after.
const char* kChristmas = R"([{"$type": "Marvane.DTO.ChristmasEvent, Assembly-CSharp", "eventAnnounceHours": 24,
    "daysToClaimRewards": 3, "Dates": [{"startDate": "2024-12-01 00:00", "endDate": "2024-12-08 00:00",
    "seasonNumber": 2}], "eventPassLevelPoints": [10, 20]}])";

TEST_F(CalendarEventsManagerTest, RunStartSoonAndClaimWindows) {
    Deliver(kChristmas);
    ASSERT_EQ(calendar.Events().size(), 1u);
    auto* christmas = calendar.GetAs<Marvane::DTO::ChristmasEvent>(Type::Christmas);
    ASSERT_NE(christmas, nullptr);
    // The delivered text doesn't name this value, so 10 is the event's own default.
    EXPECT_EQ(christmas->objectsOnTheMap, 10);
    EXPECT_EQ(christmas->eventPassLevelPoints, (std::vector<int>{10, 20}));

    // The two running columns are the answers to IsRunning(false) and IsRunning(true). Season 0
    // means that no season can be claimed.
    struct Case {
        int month, day, hour, minute, second;
        bool running, runningHidden, startingSoon, canClaim;
        int season;
    };
    // 30 November 00:30 is 23.5 hours before the start, within the 24 announced. At 23:59:30 on
    // the 7th the two running answers differ: with true, the run already counts as over shortly
    // before its end. The end instant itself no longer runs, and claiming goes on until 3 days
    // later, the 11th at 00:00, which is already outside.
    for (const Case& c : {Case{11, 30, 0, 30, 0, false, false, true, false, 0},
                          Case{12, 1, 0, 0, 0, true, true, false, true, 0},  // the start instant itself is no claim season
                          Case{12, 7, 23, 59, 30, true, false, false, true, 2},
                          Case{12, 8, 0, 0, 0, false, false, false, true, 2},
                          Case{12, 10, 23, 59, 0, false, false, false, true, 2},
                          Case{12, 11, 0, 0, 0, false, false, false, false, 0}}) {
        SetUtc(2024, c.month, c.day, c.hour, c.minute, c.second);
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day) + " " + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute) + ":" + std::to_string(c.second));
        EXPECT_EQ(christmas->IsRunning(false), c.running);
        EXPECT_EQ(christmas->IsRunning(true), c.runningHidden);
        EXPECT_EQ(christmas->IsStartingSoon(), c.startingSoon);
        EXPECT_EQ(christmas->CanClaimRewards(), c.canClaim);
        EXPECT_EQ(christmas->GetCurrentSeasonNumber(), c.season);
    }
    // Asked in the middle of the run: the end on the 8th plus 3 claim days gives the 11th.
    SetUtc(2024, 12, 5, 0, 0, 0);
    Engine::WallTime claimEnd;
    ASSERT_TRUE(CalendarEvent::ParseDate("2024-12-11 00:00", claimEnd));
    EXPECT_EQ(christmas->GetClaimRewardsEndDate(), claimEnd);
}

TEST_F(CalendarEventsManagerTest, AnEventWithoutRunsIsNeverStartingSoonAndOneWithoutDatesNeverRuns) {
    SetUtc(2024, 12, 5, 0, 0, 0);
    Deliver(R"([{"$type": "Marvane.DTO.EasterEvent", "Dates": []}, {"$type": "Marvane.DTO.TripleCoinsEvent"}])");
    auto* easter = calendar.Get(Type::Easter);
    ASSERT_NE(easter, nullptr);
    // With an empty list the start falls back to 48 hours before now. That is always in the past,
    // so the event can't count as starting soon. The equality holds because the test clock stands
    // still between the two readings.
    EXPECT_EQ(easter->GetStartDate(), Engine::Time::UtcNow() - std::chrono::hours(48));
    EXPECT_FALSE(easter->IsStartingSoon());
    // Here the dates are absent altogether, which is logged and read as not running.
    EXPECT_FALSE(calendar.Get(Type::TripleCoins)->IsRunning(false));
    EXPECT_TRUE(logs->Contains("dates is null for TripleCoins"));
}

TEST_F(CalendarEventsManagerTest, ABrokenCalendarKeepsThePreviousOne) {
    Deliver(kChristmas);
    // Subscribed after the good delivery, so any update counted comes from a broken one.
    int updates = 0;
    calendar.OnEventsUpdated.Subscribe([&] { ++updates; });
    // In turn: an unknown type, text that breaks off, an object where a list is expected, and a
    // known type with an unreadable date.
    for (const char* broken : {R"([{"$type": "Marvane.DTO.UnknownEvent"}])", "[{", R"({"$type": "x"})",
                               R"([{"$type": "Marvane.DTO.EasterEvent", "Dates": [{"startDate": "soon"}]}])"}) {
        Deliver(broken);
        EXPECT_EQ(calendar.Events().size(), 1u) << broken;
    }
    EXPECT_TRUE(logs->Contains("Marvane.DTO.UnknownEvent key not found in events Dictionary!"));
    // A map without the calendar's key and a null map are both accepted, and neither raises an
    // update.
    Marvane::TitleDataMap other = {{"settings_PROD1", "{}"}};
    calendar.OnGetTitleData(&other);
    calendar.OnGetTitleData(nullptr);
    EXPECT_TRUE(logs->Contains("Title data is null"));
    EXPECT_EQ(updates, 0);
    // The size check alone wouldn't notice Easter taking the place of Christmas, since either way
    // one event is left.
    EXPECT_NE(calendar.Get(Type::Christmas), nullptr);
}

TEST_F(CalendarEventsManagerTest, ActiveEventsTextAndTheFridayBrawlDamage) {
    SetUtc(2024, 12, 5, 12, 0, 0);
    // Triple coins spells its key "dates" and the others "Dates"; both are read. At noon on the
    // 5th crazy deals hasn't started, so it is left out of the active events below.
    Deliver(R"([
        {"$type": "Marvane.DTO.TripleCoinsEvent", "multiplier": 3,
         "dates": [{"startDate": "2024-12-05 00:00", "endDate": "2024-12-06 00:00"}]},
        {"$type": "Marvane.DTO.CrazyDealsEvent", "Dates": [{"startDate": "2024-12-07 00:00", "endDate": "2024-12-08 00:00"}]},
        {"$type": "Marvane.DTO.FridayBrawlEvent", "DamageMultiplier": 1.25,
         "Dates": [{"startDate": "2024-12-05 00:00", "endDate": "2024-12-06 00:00"}]}])");
    EXPECT_EQ(calendar.GetActiveEventsString(), "2 4");
    ASSERT_EQ(calendar.CurrentMatchEvents().size(), 2u);

    {
        // Kinds a newer host runs and this build does not know are dropped with one warning;
        // Easter is known but not in this calendar, so it is skipped silently.
        MarvaneTest::LogCapture logs;
        // Numbers and names may be mixed in the list. This inner log capture hides the fixture's,
        // so the counts cover this call only.
        calendar.SetActiveEvents("2 4 9 Easter x 12");
        EXPECT_EQ(logs.Count("Unknown match events skipped: 9 x 12"), 1);
        EXPECT_EQ(logs.Count("Unknown match events"), 1);
    }
    ASSERT_EQ(calendar.CurrentMatchEvents().size(), 2u);
    EXPECT_EQ(calendar.CurrentMatchEvents()[1]->Type(), Type::FridayBrawl);
    struct Case {
        DamageReasonId reason;
        int damage, expected;
    };
    // Half values go to the even neighbour: 10 * 1.25 = 12.5 gives 12, and 14 * 1.25 = 17.5 gives
    // 18. Cutting off would give 17 for the second, and rounding halves up would give 13 for the
    // first. Damage for the other two reasons passes unchanged.
    for (const Case& c : {Case{DamageReasonId::WeaponFromAnotherKart, 10, 12},
                          Case{DamageReasonId::WeaponFromAnotherKart, 14, 18},
                          Case{DamageReasonId::RamKill, 10, 10}, Case{DamageReasonId::OutOfZone, 14, 14}}) {
        // CheckDamageEvents changes its argument in place, so each case works on a copy.
        int damage = c.damage;
        calendar.CheckDamageEvents(c.reason, damage);
        EXPECT_EQ(damage, c.expected) << c.damage;
    }
    calendar.SetActiveEvents("");
    int damage = 10;
    calendar.CheckDamageEvents(DamageReasonId::WeaponFromAnotherKart, damage);
    EXPECT_EQ(damage, 10);
}

TEST_F(CalendarEventsManagerTest, TwoRunsHoldingTheInstantTheFirstDecides) {
    SetUtc(2024, 12, 5, 12, 0, 0);
    // Both runs hold noon on the 5th. The end and the season must come from the same run, the
    // first listed, even though the second lasts longer.
    Deliver(R"([{"$type": "Marvane.DTO.BattlePassEvent", "Dates": [
        {"startDate": "2024-12-01 00:00", "endDate": "2024-12-10 00:00", "seasonNumber": 7},
        {"startDate": "2024-12-04 00:00", "endDate": "2024-12-20 00:00", "seasonNumber": 8}]}])");
    auto* pass = calendar.GetAs<Marvane::DTO::SeasonEvent>(Type::BattlePass);
    ASSERT_NE(pass, nullptr);
    Engine::WallTime end;
    ASSERT_TRUE(CalendarEvent::ParseDate("2024-12-10 00:00", end));
    EXPECT_EQ(pass->GetEndDate(), end);
    EXPECT_EQ(pass->GetCurrentSeasonNumber(), 7);
}

TEST_F(CalendarEventsManagerTest, DatesReadAsUtc) {
    Engine::WallTime a, b;
    ASSERT_TRUE(CalendarEvent::ParseDate("2024-12-01 00:00", a));
    ASSERT_TRUE(CalendarEvent::ParseDate("2024-12-01 00:01:30", b));
    // Seconds are optional in the text: 00:00 and 00:01:30 both parse, 90 seconds apart.
    EXPECT_EQ(b - a, std::chrono::seconds(90));
    EXPECT_EQ(JsonRecords::FormatUtc(a), "2024-12-01T00:00:00.000Z");
    // Among these are a month 13, a date without a time, an hour 25 and a stray character after a
    // complete date. The whole text has to match, not just its beginning.
    for (const char* bad : {"", "2024-13-01 00:00", "2024-12-01", "2024-12-01 25:00", "2024-12-01 00:00x"}) {
        EXPECT_FALSE(CalendarEvent::ParseDate(bad, a)) << bad;
    }
}

}  // namespace
}  // namespace MarvaneTest
