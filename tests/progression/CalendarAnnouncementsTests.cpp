/*
 * Checks that running calendar events are announced one popup at a time, once per run and once per
 * UTC day. Showing an announcement saves the day in the preferences under the player's id, and
 * closing it brings up the next in the queue, while OK on an event that has a screen opens that
 * screen and leaves the rest waiting. Two memories work together: the manager's own list for the
 * current run, and the saved day across restarts. The tests move the clock and build new managers
 * over the same preferences to tell these apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RewardScreensFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/model/User.h"
#include "platform/engine/PlayerPrefs.h"
#include "progression/CalendarEventPopups.h"
#include "progression/CalendarEventsManager.h"
#include "progression/CalendarEventsSaver.h"

namespace RewardScreensTest {
namespace {

using Marvane::CalendarEventsManager;
using Marvane::Contexts::BaseCalendarEventPopup;
using Type = Marvane::Enumerators::CalendarEventType;

// The battle pass and triple coins both run through March 2026; Easter only starts in April.
const char* kCalendar = R"([
  {"$type": "Marvane.DTO.BattlePassEvent", "eventPassLevelPoints": [10, 20],
   "Dates": [{"startDate": "2026-03-01 00:00", "endDate": "2026-03-30 00:00", "seasonNumber": 2}]},
  {"$type": "Marvane.DTO.TripleCoinsEvent", "multiplier": 3,
   "Dates": [{"startDate": "2026-03-01 00:00", "endDate": "2026-03-30 00:00"}]},
  {"$type": "Marvane.DTO.EasterEvent", "eventAnnounceHours": 24,
   "Dates": [{"startDate": "2026-04-01 00:00", "endDate": "2026-04-15 00:00"}]}])";

class CalendarAnnouncementsTest : public RewardScreensFixture {
protected:
    void AddServices(Marvane::ServiceLocator& registry) override {
        calendar = registry.AddOwned(std::make_unique<CalendarEventsManager>());
    }
    void SetUp() override {
        RewardScreensFixture::SetUp();
        // The player id is fixed because it begins the preference key, as in "P1_1_event".
        User().backendPlayerId = "P1";
        SetUtc(2026, 3, 10, 12, 0, 0);
        Deliver(*calendar);
    }
    // Takes the manager as a parameter so that a restarted one can be given the same calendar as
    // the fixture's.
    static void Deliver(CalendarEventsManager& manager) {
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", kCalendar}};
        manager.OnGetTitleData(&map);
    }
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }

    // The announcement on top of the popup stack; none when the top is something else.
    BaseCalendarEventPopup* TopAnnouncement() const {
        return dynamic_cast<BaseCalendarEventPopup*>(notifications->GetLast());
    }
    // An optional lets a test compare with "no announcement" directly, without dereferencing a
    // null popup.
    std::optional<DialogTypeId> TopAnnouncementType() const {
        BaseCalendarEventPopup* top = TopAnnouncement();
        return top ? std::optional(top->DialogType()) : std::nullopt;
    }
    // Builds the key from the player id and the number of the type: for the battle pass, 1, it is
    // "P1_1_event". A key that was not saved reads as an empty string.
    static std::string Stored(Type type) { return Engine::PlayerPrefs::GetString("P1_" + std::to_string(int(type)) + "_event"); }

    CalendarEventsManager* calendar = nullptr;
};

TEST_F(CalendarAnnouncementsTest, TheSavedDayIsAnIsoUtcDateAndOnlyTodaysCountsAsShown) {
    Marvane::CalendarEventsSaver saver;
    const Marvane::DTO::CalendarEvent& pass = *calendar->Get(Type::BattlePass);
    // Late in the evening west of Greenwich it is already the next UTC day.
    SetUtc(2026, 3, 10, 23, 59, 0);
    saver.Save(&User(), {Type::BattlePass, nullptr});
    EXPECT_EQ(Stored(Type::BattlePass), "2026-03-10");
    EXPECT_TRUE(saver.IsShownToday(&User(), pass));

    struct Case {
        const char* stored;
        bool shownToday;
    };
    // Only the exact text of today's date counts. A later day is refused like an earlier one, and
    // so is today's date with a time attached.
    for (const Case& c : {Case{"2026-03-10", true}, Case{"2026-03-09", false}, Case{"2026-03-11", false},
                          // Days written in a device culture's form by earlier builds.
                          Case{"3/10/2026 12:00:00 AM", false}, Case{"10.03.2026 00:00:00", false},
                          Case{"2026-03-10T00:00:00", false}, Case{"", false}, Case{"garbage", false}}) {
        SCOPED_TRACE(c.stored);
        Engine::PlayerPrefs::SetString("P1_1_event", c.stored);
        EXPECT_EQ(saver.IsShownToday(&User(), pass), c.shownToday);
    }
    // Another player on the same device has a day of their own.
    Engine::PlayerPrefs::SetString("P1_1_event", "2026-03-10");
    // The key starts with the player's id, so P2 does not see the day saved for P1. Without a
    // user, nothing counts as shown.
    User().backendPlayerId = "P2";
    EXPECT_FALSE(saver.IsShownToday(&User(), pass));
    EXPECT_FALSE(saver.IsShownToday(nullptr, pass));
}

TEST_F(CalendarAnnouncementsTest, CloseShowsTheNextAnnouncementAndOkOpensTheScreenLeavingTheRest) {
    EXPECT_TRUE(calendar->HasNotShownEventsAtStartup());
    calendar->ShowEventsAtStartup();
    Frame();
    EXPECT_EQ(TopAnnouncementType(), DialogTypeId::BattlePassPopup);
    // The count covers those still waiting and not the one on screen: two events run, one is
    // shown, one is left.
    EXPECT_EQ(calendar->QueuedPopups(), 1u);
    // The day is saved when the popup is shown, not when it is closed. Triple coins is still
    // queued and so has no day yet.
    EXPECT_EQ(Stored(Type::BattlePass), "2026-03-10");
    EXPECT_EQ(Stored(Type::TripleCoins), "");
    ASSERT_TRUE(Press(TopAnnouncement(), "Main/CloseButton"));
    Frame();
    EXPECT_EQ(TopAnnouncementType(), DialogTypeId::TripleCoinsPopup);
    EXPECT_EQ(Stored(Type::TripleCoins), "2026-03-10");
    // The next announcement replaces the closed one instead of being stacked on it.
    EXPECT_EQ(notifications->GetDialoguesChain().size(), 1u);
    // Triple coins has no screen of its own: OK only closes it.
    ASSERT_TRUE(Press(TopAnnouncement(), "Main/OkButton"));
    Frame();
    EXPECT_EQ(notifications->GetLast(), nullptr);
    EXPECT_EQ(dialogs->GetLast(), nullptr);
    EXPECT_FALSE(calendar->HasNotShownEventsAtStartup());
    // Easter starts soon but does not run: never announced.
    EXPECT_EQ(calendar->ShownEvents(), (std::vector<Type>{Type::BattlePass, Type::TripleCoins}));
}

TEST_F(CalendarAnnouncementsTest, OkOnTheFirstOpensItsScreenAndTheNextLobbyEntryShowsTheSecond) {
    calendar->ShowEventsAtStartup();
    Frame();
    ASSERT_TRUE(Press(TopAnnouncement(), "Main/OkButton"));
    Frame();
    // OK led to a screen, so the queued announcement must not come up over it.
    EXPECT_EQ(notifications->GetLast(), nullptr);
    auto* screen = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(dialogs->GetLast());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->DialogType(), DialogTypeId::BattlePassDialog);
    EXPECT_TRUE(calendar->HasNotShownEventsAtStartup());

    // This second call stands for coming back to the lobby; it takes up the queue where it was
    // left.
    calendar->ShowEventsAtStartup();
    Frame();
    EXPECT_EQ(TopAnnouncementType(), DialogTypeId::TripleCoinsPopup);
    EXPECT_EQ(calendar->QueuedPopups(), 0u);
}

TEST_F(CalendarAnnouncementsTest, OneAnnouncementPerRunAndUtcDayAcrossRestarts) {
    SetUtc(2026, 3, 10, 23, 50, 0);
    calendar->ShowEventsAtStartup();
    Frame();
    ASSERT_TRUE(Press(TopAnnouncement(), "Main/CloseButton"));
    Frame();
    ASSERT_TRUE(Press(TopAnnouncement(), "Main/CloseButton"));
    Frame();
    ASSERT_EQ(notifications->GetLast(), nullptr);

    // Past midnight in the same run: nothing again.
    SetUtc(2026, 3, 11, 0, 10, 0);
    // The saved days are now yesterday's, so only the manager's memory of this run keeps the
    // announcements away.
    EXPECT_FALSE(calendar->HasNotShownEventsAtStartup());
    calendar->ShowEventsAtStartup();
    Frame();
    EXPECT_EQ(notifications->GetLast(), nullptr);

    struct Case {
        int day;
        bool announced;
    };
    // A restart is a new service over the same preferences.
    for (const Case& c : {Case{10, false}, Case{11, true}}) {
        SCOPED_TRACE(c.day);
        SetUtc(2026, 3, c.day, 23, 55, 0);
        CalendarEventsManager restarted;
        Deliver(restarted);
        EXPECT_EQ(restarted.HasNotShownEventsAtStartup(), c.announced);
        restarted.ShowEventsAtStartup();
        Frame();
        EXPECT_EQ(TopAnnouncementType(), c.announced ? std::optional(DialogTypeId::BattlePassPopup) : std::nullopt);
        // Events held back by their saved day are listed as shown too, although this manager
        // opened no popup.
        if (!c.announced) EXPECT_EQ(restarted.ShownEvents(), (std::vector<Type>{Type::BattlePass, Type::TripleCoins}));
        // Closes what the restarted manager opened while that manager still exists.
        notifications->CloseLast();
        Frame();
    }
}

TEST_F(CalendarAnnouncementsTest, NothingIsAnnouncedDuringTheTutorial) {
    tutorial->SetTutorial(true);
    calendar->ShowEventsAtStartup();
    Frame();
    EXPECT_EQ(notifications->GetLast(), nullptr);
    // Events held back by the tutorial are neither listed as shown nor given a saved day, so they
    // are not used up for today.
    EXPECT_TRUE(calendar->ShownEvents().empty());
    EXPECT_EQ(Stored(Type::BattlePass), "");
}

}  // namespace
}  // namespace RewardScreensTest
