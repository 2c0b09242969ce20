/*
 * Checks the stored progress of the battle pass and the calendar events against a calendar with
 * fixed dates and a fixed clock. Records go in as JSON text with a version number. The containers
 * compare them with the version they remember and with the events in CalendarEventsManager, then
 * keep, replace or drop them. Levels are worked out from the point thresholds of the event. The
 * calendar is empty until a test delivers it, so both orders of arrival can be tried.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ServiceLocator.h"
#include "backend/model/BattlePassProgressContainer.h"
#include "backend/model/CalendarEventsProgressContainer.h"
#include "backend/model/LevelInfo.h"
#include "progression/CalendarEventsManager.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Model::BattlePassProgressContainer;
using Model::CalendarEventsProgressContainer;
using Model::EventPassLevels;
using Model::LevelInfo;
using Type = Marvane::Enumerators::CalendarEventType;

// The battle pass (season 4, 2026-05-01 to 2026-06-01, levels at 100, 250 and 450 stars), a
// Christmas pass that ended long ago and a running Easter pass, in a registry as the mirror finds it.
class PassProgressTest : public EngineFixture {
protected:
    static constexpr const char* kEvents = R"([
        {"$type": "Marvane.DTO.BattlePassEvent", "eventPassLevelPoints": [100, 250, 450],
         "Dates": [{"startDate": "2026-05-01 00:00", "endDate": "2026-06-01 00:00", "seasonNumber": 4}]},
        {"$type": "Marvane.DTO.ChristmasEvent", "eventPassLevelPoints": [10, 20, 30],
         "Dates": [{"startDate": "2025-12-01 00:00", "endDate": "2025-12-20 00:00", "seasonNumber": 1}]},
        {"$type": "Marvane.DTO.EasterEvent", "eventPassLevelPoints": [5, 15],
         "Dates": [{"startDate": "2026-05-05 00:00", "endDate": "2026-05-25 00:00", "seasonNumber": 2}]}])";

    void SetUp() override {
        EngineFixture::SetUp();
        // On 10 May 2026 the battle pass and the Easter pass are running, while the Christmas pass
        // has been over for months. The expectations below depend on this date.
        SetUtc(2026, 5, 10, 12, 0, 0);
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::CalendarEventsManager>(&calendar);
        registry->InitServices();
    }
    void TearDown() override {
        // The calendar is a member of the fixture, so the registry that points to it is disposed
        // while it still exists.
        Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    void DeliverEvents() {
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", kEvents}};
        // Calls the handler directly instead of going through the title data service, so the test
        // decides when the calendar arrives.
        calendar.OnGetTitleData(&map);
    }
    static GameBackend::UserDataMap Data(const std::string& key, const std::string& text) {
        GameBackend::UserDataMap data;
        data[key].Value = text;
        return data;
    }

    Marvane::CalendarEventsManager calendar;
};

TEST_F(PassProgressTest, LevelArithmetic) {
    const std::vector<int> thresholds{100, 250, 450};
    struct Case {
        int points;
        LevelInfo info;
    };
    // The three numbers are the level, the points gained inside it and the points it needs. With
    // 260 points, 250 is passed, so the level is 2 with 10 gained, and the next one is 450 - 250 =
    // 200 wide. At the top level the width is 0 and the surplus goes on counting: 9000 - 450 =
    // 8550.
    for (const Case& c : {Case{0, {0, 0, 100}}, Case{99, {0, 99, 100}}, Case{100, {1, 0, 150}},
                          Case{260, {2, 10, 200}}, Case{450, {3, 0, 0}}, Case{9000, {3, 8550, 0}}}) {
        EXPECT_EQ(EventPassLevels::Info(c.points, thresholds), c.info) << c.points;
    }
    EXPECT_EQ(EventPassLevels::GetLevelBasePoints(0, thresholds), 0);
    EXPECT_EQ(EventPassLevels::GetLevelBasePoints(3, thresholds), 450);
    // A level beyond the last threshold needs no further points, so a number out of range gives 0.
    // The empty list below leaves every point at level 0.
    EXPECT_EQ(EventPassLevels::GetNextLevelXpDifference(5, thresholds), 0);
    EXPECT_EQ(EventPassLevels::Info(40, {}), (LevelInfo{0, 40, 0}));
}

TEST_F(PassProgressTest, AFreshPassRecordTakesTheRunningSeasonAtOnceAndKeepsLocalStars) {
    DeliverEvents();
    BattlePassProgressContainer pass;
    pass.Update({}, 1);  // a new player: no "battlePass" record yet
    ASSERT_TRUE(pass.ProgressData.has_value());
    EXPECT_EQ(pass.ProgressData->SeasonNumber, 4);
    EXPECT_EQ(pass.ProgressData->Expires, calendar.Get(Type::BattlePass)->GetEndDate());
    EXPECT_EQ(calendar.OnEventsUpdated.Count(), 0u);  // nothing to wait for

    pass.Add(260);
    // The record already belongs to the running season, so this check replaces nothing and the 260
    // local stars survive. CanPurchaseStarPass must leave them alone too, hence the second look at
    // the count.
    EXPECT_FALSE(pass.UpdateExpirationStatus());
    EXPECT_EQ(pass.ProgressData->Count, 260);
    EXPECT_EQ(pass.GetLevelInfo(), (LevelInfo{2, 10, 200}));
    EXPECT_TRUE(pass.CanPurchaseStarPass());
    EXPECT_EQ(pass.ProgressData->Count, 260);
    EXPECT_FALSE(calendar.IsMaxBattlePassLevel());  // no data holder: level counts as 1 of 3
}

TEST_F(PassProgressTest, BeforeAnyCalendarTheFreshRecordWaitsForTheFirstOne) {
    BattlePassProgressContainer pass;
    pass.Update({}, 1);
    ASSERT_TRUE(pass.ProgressData.has_value());
    EXPECT_EQ(calendar.OnEventsUpdated.Count(), 1u);
    pass.Update({}, 2);  // subscribes once only
    EXPECT_EQ(calendar.OnEventsUpdated.Count(), 1u);
    // The delivery gives the waiting record its season and ends the subscription, so later
    // calendars no longer trigger it.
    DeliverEvents();
    EXPECT_EQ(calendar.OnEventsUpdated.Count(), 0u);
    EXPECT_EQ(pass.ProgressData->SeasonNumber, 4);
    pass.Add(30);
    EXPECT_FALSE(pass.UpdateExpirationStatus());
    EXPECT_EQ(pass.ProgressData->Count, 30);
}

TEST_F(PassProgressTest, ARecordOfAnEarlierSeasonIsReplacedAndTheStarPassCanBeBoughtAgain) {
    DeliverEvents();
    BattlePassProgressContainer pass;
    int changes = 0;
    pass.OnChanged.Subscribe([&](BattlePassProgressContainer&) { ++changes; });
    // This record would not expire until 30 May, so it is the season number, 3 against the running
    // 4, that gets it replaced. The stars and the star pass go with it.
    pass.Update(Data("battlePass", R"({"Count": 300, "SeasonNumber": 3, "Expires": "2026-05-30T00:00:00Z",
                                       "starPassPurchased": true})"),
                1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pass.ProgressData->Count, 0);
    EXPECT_FALSE(pass.ProgressData->starPassPurchased);
    EXPECT_TRUE(pass.CanPurchaseStarPass());

    // A star pass owned until tomorrow cannot be bought; once its ownership ended it can.
    pass.Update(Data("battlePass", R"({"Count": 120, "SeasonNumber": 4, "Expires": "2026-05-11T12:00:00Z",
                                       "starPassPurchased": true})"),
                2);
    EXPECT_EQ(pass.ProgressData->Count, 120);
    EXPECT_FALSE(pass.CanPurchaseStarPass());
    SetUtc(2026, 5, 11, 12, 0, 1);
    EXPECT_TRUE(pass.CanPurchaseStarPass());
    // After the pass has ended nothing can be bought.
    SetUtc(2026, 6, 2, 0, 0, 0);
    EXPECT_FALSE(pass.CanPurchaseStarPass());
}

TEST_F(PassProgressTest, VersionRuleAndAnUnreadablePassRecord) {
    DeliverEvents();
    BattlePassProgressContainer pass;
    pass.Update(Data("battlePass", R"({"Count": 50, "SeasonNumber": 4, "Expires": "2026-06-01T00:00:00Z"})"), 5);
    pass.Add(7);
    // Both the same and an older version are refused, so the local total of 50 + 7 = 57 stays.
    for (std::uint32_t version : {5u, 4u}) {
        pass.Update(Data("battlePass", R"({"Count": 1, "SeasonNumber": 4, "Expires": "2026-06-01T00:00:00Z"})"),
                    version);
        EXPECT_EQ(pass.ProgressData->Count, 57);
    }
    EXPECT_TRUE(logs->Contains("BATTLE_PASS->Didn't update data. Curr: 4, last: 5 "));
    // The text is valid JSON but the count has the wrong type. The next payload is not JSON at
    // all. The log tells the two apart, and neither touches the held 57.
    pass.Update(Data("battlePass", R"({"Count": "many"})"), 6);
    EXPECT_EQ(pass.ProgressData->Count, 57);
    EXPECT_TRUE(logs->Contains("'battlePass' does not fit"));
    pass.Update(Data("battlePass", "{oops"), 7);
    EXPECT_TRUE(logs->Contains("'battlePass' does not parse"));
    // The version moves on even when its record could not be read, so sending version 7 again
    // would be refused.
    EXPECT_EQ(pass.LastVersion(), std::optional<std::uint32_t>(7u));
    // Reset forgets the remembered version, which is why even version 0 is taken afterwards.
    pass.Reset();
    pass.Update(Data("battlePass", R"({"Count": 1, "SeasonNumber": 4, "Expires": "2026-06-01T00:00:00Z"})"), 0);
    EXPECT_EQ(pass.ProgressData->Count, 1);
}

TEST_F(PassProgressTest, CalendarRecordsExpiredForTheirEventAreDropped) {
    DeliverEvents();
    CalendarEventsProgressContainer events;
    // Four cases in one record: Christmas has expired and its event is in the calendar, so it is
    // dropped. Easter is still valid. The key "6" is the number of an event type, read as
    // Thanksgiving. Halloween is no known type, so it is logged and skipped without losing the
    // others.
    events.Update(Data("calendarEvents", R"({"Collection": {
        "Christmas": {"Count": 25, "SeasonNumber": 1, "Expires": "2025-12-25T00:00:00Z"},
        "Easter": {"Count": 16, "SeasonNumber": 2, "Expires": "2026-05-25T00:00:00Z", "ClaimedItems": {"Easter_1": true}},
        "6": {"Count": 3, "Expires": "2020-01-01T00:00:00Z"},
        "Halloween": {"Count": 9}}})"),
                  1);
    ASSERT_TRUE(events.ProgressData.has_value());
    const auto& collection = events.ProgressData->Collection;
    EXPECT_FALSE(collection.contains(Type::Christmas));
    EXPECT_TRUE(collection.contains(Type::Easter));
    EXPECT_TRUE(collection.contains(Type::Thanksgiving));  // no such event in the calendar: kept
    EXPECT_TRUE(logs->Contains("Could not convert string 'Halloween' to dictionary key type"));

    // The Easter thresholds are 5 and 15, so 16 points make level 2 with 1 left over and no next
    // level.
    EXPECT_EQ(events.GetLevelInfo(Type::Easter), (LevelInfo{2, 1, 0}));
    auto* easter = calendar.Get(Type::Easter);
    // Two levels are reached and only Easter_1 is claimed, so one reward is open until Easter_2 is
    // marked as well.
    EXPECT_TRUE(events.HasUnclaimedReward(*easter));
    events.ProgressData->Get(Type::Easter).ClaimedItems["Easter_2"] = true;
    EXPECT_FALSE(events.HasUnclaimedReward(*easter));
    EXPECT_FALSE(events.HasUnclaimedReward(*calendar.Get(Type::BattlePass)));  // no battle stars counted here

    // The Christmas record was dropped above, so adding points has to start a new one from 0.
    events.Add(4, Type::Christmas);
    EXPECT_EQ(events.GetTotalPoints(Type::Christmas), 4);
    EXPECT_EQ(events.GetLevelInfo(Type::TripleCoins), LevelInfo{});
    // A same-version payload leaves the local points.
    events.Update(Data("calendarEvents", R"({"Collection": {}})"), 1);
    EXPECT_EQ(events.GetTotalPoints(Type::Christmas), 4);
    // A record that does not read keeps the held one; a missing one too.
    events.Update(Data("calendarEvents", R"({"Collection": {"Easter": {"Count": []}}})"), 2);
    EXPECT_EQ(events.GetTotalPoints(Type::Easter), 16);
    events.Update({}, 3);
    EXPECT_EQ(events.GetTotalPoints(Type::Easter), 16);
    EXPECT_TRUE(logs->Contains("UserData doesn't contain 'calendarEvents' key "));
}

TEST_F(PassProgressTest, TheMaximumLevelOfASeasonPass) {
    Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", R"([
        {"$type": "Marvane.DTO.BattlePassEvent", "eventPassLevelPoints": [100]},
        {"$type": "Marvane.DTO.EasterEvent", "eventPassLevelPoints": [5]}])"}};
    calendar.OnGetTitleData(&map);
    // Without a data holder the level counts as 1, which is the top of a pass with one level. The
    // same rule gave 1 of 3 with the fixture's own calendar.
    EXPECT_TRUE(calendar.IsMaxBattlePassLevel());  // one level: counted as reached even at 0 points
    // Easter goes by its points: 0 is below the threshold of 5. Christmas is not in this calendar,
    // and a missing event is never at its maximum.
    EXPECT_FALSE(calendar.IsMaxLevel(Type::Easter));
    EXPECT_FALSE(calendar.IsMaxLevel(Type::Christmas));
}

}  // namespace
}  // namespace MarvaneTest
