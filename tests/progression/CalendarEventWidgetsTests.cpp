/*
 * Checks the calendar's on-screen widgets (countdowns, tickets, the crazy deals label and the pass
 * buttons) against a calendar and a clock that each test sets. Event() builds a calendar entry,
 * Deliver() hands the entries to the calendar manager as title data, and SetUtc() places the
 * present inside or outside their windows. The clock and the calendar have to be in place before a
 * widget is made, because it picks its state from both. Countdowns announce themselves through two
 * static notices shared by all of them; the fixture records these in vectors and also raises them
 * by hand to drive the tickets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RewardScreensFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/ShopManager.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"
#include "progression/CalendarEventCountdown.h"
#include "progression/CalendarEventPopups.h"
#include "progression/CalendarEventTicket.h"
#include "progression/CalendarEventsManager.h"
#include "progression/CrazyDealsDiscountLabel.h"

namespace RewardScreensTest {
namespace {

using Marvane::CalendarEventCountdown;
using Marvane::CalendarEventTicket;
using Type = Marvane::Enumerators::CalendarEventType;
using nlohmann::json;

// Builds an entry with a single run in season 1, so "Easter" becomes the type
// "Marvane.DTO.EasterEvent". The extra braces around the dates matter: they make an array holding
// one object, while one pair fewer would give a bare object. With a claim time of 3 days, a run
// ending on the 20th can pay out until the 23rd.
json Event(const std::string& kind, const std::string& start, const std::string& end, int announceHours = 0) {
    return {{"$type", "Marvane.DTO." + kind + "Event"},
            {"eventAnnounceHours", announceHours},
            {"daysToClaimRewards", 3},
            {"eventPassLevelPoints", {10, 20}},
            {"Dates", {{{"startDate", start}, {"endDate", end}, {"seasonNumber", 1}}}}};
}

// Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value. Text
// that doesn't parse therefore fails the test, but the comparison that follows still runs.
Engine::WallTime Date(const std::string& text) {
    Engine::WallTime out{};
    EXPECT_TRUE(Marvane::DTO::CalendarEvent::ParseDate(text, out)) << text;
    return out;
}

// The calendar's widgets on the reward screens' fixture, with the first-run tutorial done.
class CalendarEventWidgets : public RewardScreensFixture {
protected:
    // The registry owns both services; the raw pointers kept here are borrowed and must not be
    // deleted.
    void AddServices(Marvane::ServiceLocator& registry) override {
        shop = registry.AddOwned(std::make_unique<Core::Managers::ShopManager>());
        calendar = registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
    }
    // The inventory request has to be sent before Reply can answer it. The tutorial box in that
    // answer is what marks the tutorial as done, and without it a ticket shows no banner at all.
    void SetUp() override {
        RewardScreensFixture::SetUp();
        User().backendPlayerId = "P1";
        shop->GetUserInventory();
        Reply("GetUserInventory", {{"Inventory", {{{"ItemId", "LootboxTutorial"}, {"ItemInstanceId", "i1"}}}},
                                   {"VirtualCurrency", json::object()}});
        // gtest still runs TearDown when this stops SetUp, with both tokens then at their initial
        // 0.
        ASSERT_TRUE(tutorial->IsTutorialCompleted());
        expiredToken = CalendarEventCountdown::OnEventExpired().Subscribe([this](Type type) { expired.push_back(type); });
        updatedToken = CalendarEventCountdown::OnEventUpdated().Subscribe(
            [this](Type type, bool soon) { updated.push_back({type, soon}); });
    }
    void TearDown() override {
        // The notices are static and outlive a test, while their handlers capture this fixture. A
        // handler left subscribed would write into a destroyed object when a later test raises the
        // notice.
        CalendarEventCountdown::OnEventExpired().Unsubscribe(expiredToken);
        CalendarEventCountdown::OnEventUpdated().Unsubscribe(updatedToken);
        RewardScreensFixture::TearDown();
    }
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    // The manager expects the calendar as text under its title-data key, hence the dump. Calling
    // the handler directly means that no request is involved.
    void Deliver(const json& events) {
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", events.dump()}};
        calendar->OnGetTitleData(&map);
    }
    // The tracked type has to be set before CheckEvents, which decides what to count to. The check
    // is called by hand so the result can be read without running a frame.
    CalendarEventCountdown* MakeCountdown(Type type) {
        auto* countdown = MakeObject("Countdown")->AddComponent<CalendarEventCountdown>();
        countdown->trackedEvent = type;
        countdown->CheckEvents();
        return countdown;
    }
    std::string Prefix(const char* key) const { return localization->GetTranslation(key) + ": "; }

    Core::Managers::ShopManager* shop = nullptr;
    Marvane::CalendarEventsManager* calendar = nullptr;
    // Both vectors collect notices from every live countdown in the order raised, so a test clears
    // them before each case it wants to judge alone.
    std::vector<Type> expired;
    std::vector<std::pair<Type, bool>> updated;
    Engine::EventToken expiredToken = 0, updatedToken = 0;
};

TEST_F(CalendarEventWidgets, TheCountdownCountsToTheStartTheEndOrTheClaimWindowsEnd) {
    // Easter is announced a day ahead and pays out for 3 days after its end; triple coins has
    // no claim window.
    Deliver(json::array({Event("Easter", "2026-03-12 00:00", "2026-03-20 00:00", 24),
                         Event("TripleCoins", "2026-03-12 00:00", "2026-03-20 00:00", 24)}));
    struct Case {
        int day, hour;
        Type type;
        const char* prefix;  // none: expired
        const char* target;
        bool comingSoon;
    };
    // Easter on the 11th at 06:00 is 18 hours before its start, within the 24 announced; on the
    // 5th it is a week away and counts as expired. The count to the end aims at 23:59 on the 19th,
    // one minute before the delivered end. The claim count aims at the 20th plus 3 days, so the
    // 23rd at 01:00 is an hour too late. Triple coins on the 21st has no such window and expires
    // at once.
    for (const Case& c : {Case{11, 6, Type::Easter, "popup_countdown_starts_in", "2026-03-12 00:00", true},
                          Case{15, 0, Type::Easter, "popup_countdown_ends_in", "2026-03-19 23:59", false},
                          Case{21, 0, Type::Easter, "popup_countdown_claim_rewards", "2026-03-23 00:00", false},
                          Case{23, 1, Type::Easter, nullptr, nullptr, false},
                          Case{15, 0, Type::TripleCoins, "popup_countdown_ends_in", "2026-03-19 23:59", false},
                          Case{21, 0, Type::TripleCoins, nullptr, nullptr, false},
                          Case{5, 0, Type::Easter, nullptr, nullptr, false}}) {
        SCOPED_TRACE(std::string(Marvane::Enumerators::EnumName(c.type)) + " on the " + std::to_string(c.day));
        SetUtc(2026, 3, c.day, c.hour, 0, 0);
        // Cleared after the clock moves and before the new countdown exists, so only that
        // countdown's notices are compared.
        expired.clear();
        updated.clear();
        CalendarEventCountdown* countdown = MakeCountdown(c.type);
        if (c.prefix == nullptr) {
            // Comparing whole vectors also proves that the notice came exactly once.
            EXPECT_EQ(expired, std::vector<Type>{c.type});
            EXPECT_TRUE(updated.empty());
            EXPECT_FALSE(countdown->IsCounting());
        } else {
            EXPECT_TRUE(expired.empty());
            EXPECT_EQ(countdown->LocalizedPrefix(), Prefix(c.prefix));
            EXPECT_EQ(countdown->endTime, Date(c.target));
            EXPECT_TRUE(countdown->IsCounting());
            ASSERT_FALSE(updated.empty());
            // A countdown may report more than once while it settles, so only its latest report is
            // compared.
            EXPECT_EQ(updated.back(), std::make_pair(c.type, c.comingSoon));
        }
        // The frame lets the destroyed countdown go before the next case. If it stayed alive, its
        // notices would mix with those of the next countdown.
        Engine::Object::Destroy(countdown->gameObject());
        Frame();
    }
}

// When the count to the start runs out the countdown moves on to the end and the day's
// announcement opens.
TEST_F(CalendarEventWidgets, ReachingTheStartSwitchesToTheEndAndAnnouncesTheEvent) {
    Deliver(json::array({Event("Easter", "2026-03-12 00:00", "2026-03-20 00:00", 24)}));
    // Two seconds before the start, so the three simulated seconds below end one second into the
    // run.
    SetUtc(2026, 3, 11, 23, 59, 58);
    CalendarEventCountdown* countdown = MakeCountdown(Type::Easter);
    ASSERT_TRUE(countdown->ComingSoon());
    // Being announced ahead opens nothing yet; the popup belongs to the start itself.
    EXPECT_EQ(notifications->GetLast(), nullptr);
    Simulate(3);
    EXPECT_FALSE(countdown->ComingSoon());
    EXPECT_EQ(countdown->LocalizedPrefix(), Prefix("popup_countdown_ends_in"));
    EXPECT_EQ(countdown->endTime, Date("2026-03-19 23:59"));
    // The cast gives null both when nothing opened and when something other than a calendar popup
    // did, so the next check covers both.
    auto* popup = dynamic_cast<Marvane::Contexts::BaseCalendarEventPopup*>(notifications->GetLast());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->DialogType(), DialogTypeId::EasterPopup);
}

class CalendarTickets : public CalendarEventWidgets {
protected:
    // The base SetUp comes first because it creates the calendar and completes the tutorial. At
    // noon on the 10th, Easter is 12 hours away with 24 announced. Christmas ended on the 9th and
    // pays out until the 12th. The Friday brawl ended on the 7th, so even 3 days of claiming would
    // have closed at midnight.
    void SetUp() override {
        CalendarEventWidgets::SetUp();
        SetUtc(2026, 3, 10, 12, 0, 0);
        // Easter starts within its announcement time, Christmas pays out, triple coins and crazy
        // deals run, Thanksgiving and the Friday brawl are long over.
        Deliver(json::array({Event("Easter", "2026-03-11 00:00", "2026-03-20 00:00", 24),
                             Event("TripleCoins", "2026-03-01 00:00", "2026-03-20 00:00"),
                             Event("Christmas", "2026-02-20 00:00", "2026-03-09 00:00"),
                             Event("CrazyDeals", "2026-03-01 00:00", "2026-03-20 00:00"),
                             Event("Thanksgiving", "2025-11-20 00:00", "2025-11-30 00:00"),
                             Event("FridayBrawl", "2026-03-06 00:00", "2026-03-07 00:00")}));
    }
    // The flags have to be set before Init, which chooses the events to show from them.
    CalendarEventTicket* MakeTicket(bool season, bool common, bool shopEvents) {
        auto* ticket = MakeObject("Ticket")->AddComponent<CalendarEventTicket>();
        ticket->trackSeasonEvents = season;
        ticket->trackCommonEvents = common;
        ticket->trackShopEvents = shopEvents;
        ticket->Init();
        return ticket;
    }
    // A shown type can lack a banner, so null is skipped. The result keeps the order of
    // ShownTypes.
    static std::vector<Type> ActiveBanners(CalendarEventTicket* ticket) {
        std::vector<Type> active;
        for (Type type : ticket->ShownTypes())
            if (Engine::GameObject* banner = ticket->Banner(type); banner && banner->activeSelf()) active.push_back(type);
        return active;
    }
};

TEST_F(CalendarTickets, ATicketShowsTheTrackedEventsThatRunStartSoonOrStillPayOut) {
    struct Case {
        bool season, common, shopEvents;
        std::vector<Type> shown;
    };
    // The lists are compared with their order. With all three flags on, the events come in the
    // order SetUp delivers them and are not grouped by flag.
    for (const Case& c : {Case{true, false, false, {Type::Easter, Type::Christmas}},
                          Case{false, true, false, {Type::TripleCoins}},
                          Case{false, false, true, {Type::CrazyDeals}},
                          Case{true, true, true, {Type::Easter, Type::TripleCoins, Type::Christmas, Type::CrazyDeals}}}) {
        SCOPED_TRACE(testing::PrintToString(c.shown));
        CalendarEventTicket* ticket = MakeTicket(c.season, c.common, c.shopEvents);
        Frame();
        EXPECT_EQ(ticket->ShownTypes(), c.shown);
        for (Type type : c.shown) EXPECT_EQ(ticket->Banner(type)->transform()->parent(), ticket->transform());
        // All banners hang under the ticket, but only the first one listed starts active.
        EXPECT_EQ(ActiveBanners(ticket), std::vector<Type>{c.shown.front()}) << "one banner at a time";
        Engine::Object::Destroy(ticket->gameObject());
        Frame();
    }
}

TEST_F(CalendarTickets, TheArrowsWrapAroundAndEndedEventsLoseTheirBanners) {
    CalendarEventTicket* ticket = MakeTicket(true, false, false);
    // The ticket holds Easter and Christmas and starts on Easter, so one step back wraps to the
    // last banner.
    ticket->Previous();
    EXPECT_EQ(ActiveBanners(ticket), std::vector<Type>{Type::Christmas});
    ticket->Next();
    EXPECT_EQ(ActiveBanners(ticket), std::vector<Type>{Type::Easter});
    // Two steps with two banners go once round and end where they began.
    ticket->Next();
    ticket->Next();
    EXPECT_EQ(ActiveBanners(ticket), std::vector<Type>{Type::Easter});

    // Christmas's claim window ends: the next check drops it, and the ticket shows what is left.
    ticket->Next();
    // Taken while the banner still exists. The reference turns false once the object is destroyed,
    // which tells destruction from mere hiding.
    Engine::Ref<Engine::GameObject> christmas(ticket->Banner(Type::Christmas));
    // One hour past the end of Christmas's claim window, while Easter has been running since the
    // 11th. Christmas is the banner on display here, so the ticket has to drop it and also switch
    // to another.
    SetUtc(2026, 3, 12, 1, 0, 0);
    CalendarEventCountdown::OnEventExpired().Raise(Type::Christmas);
    Frame();
    EXPECT_EQ(ticket->ShownTypes(), std::vector<Type>{Type::Easter});
    EXPECT_FALSE(christmas);
    EXPECT_EQ(ActiveBanners(ticket), std::vector<Type>{Type::Easter});
}

// Every countdown reports on one shared notice: a banner takes the look of its own event only.
TEST_F(CalendarTickets, EachBannerLooksStartingSoonOrRunningByItsOwnEvent) {
    CalendarEventTicket* ticket = MakeTicket(true, true, false);
    auto look = [&](Type type) { return ticket->Banner(type)->GetComponent<Marvane::CalendarEventTicketUI>(); };
    // Compares all four channels exactly, which works because the shown colour is expected to be a
    // copy of one of the configured ones.
    auto is = [&](Type type, Engine::Color c) {
        Engine::Color shown = look(type)->background->color;
        return shown.r == c.r && shown.g == c.g && shown.b == c.b && shown.a == c.a;
    };
    // Only the first banner is active after Init, so that of triple coins is switched on by hand.
    // Each gets a frame to take its look before the checks.
    for (Type type : {Type::Easter, Type::TripleCoins}) {
        ticket->Banner(type)->SetActive(true);
        Frame();
    }
    EXPECT_TRUE(is(Type::Easter, look(Type::Easter)->backgroundDefault));
    EXPECT_EQ(look(Type::Easter)->countdownBackground->sprite, look(Type::Easter)->countdownBackgroundDefault);
    EXPECT_TRUE(is(Type::TripleCoins, look(Type::TripleCoins)->backgroundRunning));
    EXPECT_EQ(look(Type::TripleCoins)->countdownBackground->sprite, look(Type::TripleCoins)->countdownBackgroundRunning);
    // Neither notice is about Easter, and the second isn't about triple coins. A banner that
    // ignored the type would show here: Easter would turn to the running look, or triple coins
    // back to the default one.
    CalendarEventCountdown::OnEventUpdated().Raise(Type::TripleCoins, false);
    CalendarEventCountdown::OnEventUpdated().Raise(Type::Christmas, true);
    EXPECT_TRUE(is(Type::Easter, look(Type::Easter)->backgroundDefault));
    EXPECT_TRUE(is(Type::TripleCoins, look(Type::TripleCoins)->backgroundRunning));
}

TEST_F(CalendarTickets, NoBannerBeforeTheTutorialIsDoneNorForAnEventWithoutSettings) {
    // This inventory lacks the tutorial box, which makes the tutorial unfinished again although
    // SetUp had completed it.
    shop->GetUserInventory();
    Reply("GetUserInventory", {{"Inventory", json::array()}, {"VirtualCurrency", json::object()}});
    CalendarEventTicket* ticket = MakeTicket(true, true, true);
    EXPECT_TRUE(ticket->ShownTypes().empty());
    EXPECT_TRUE(logs->Contains("Ticket disabled during tutorial"));
    Engine::Object::Destroy(ticket->gameObject());

    // The box is given back, so the second half can only fail because of the removed settings.
    shop->GetUserInventory();
    Reply("GetUserInventory", {{"Inventory", {{{"ItemId", "LootboxTutorial"}, {"ItemInstanceId", "i1"}}}},
                               {"VirtualCurrency", json::object()}});
    auto& events = staticData->calendarEventsData.events;
    // Triple coins still runs in the calendar; only its entry in the static data goes. An event
    // without settings gets neither a place in the list nor a child object.
    std::erase_if(events, [](const auto& settings) { return settings.type == Type::TripleCoins; });
    ticket = MakeTicket(false, true, false);
    EXPECT_TRUE(ticket->ShownTypes().empty());
    EXPECT_EQ(ticket->transform()->childCount(), 0);
}

TEST_F(CalendarEventWidgets, TheCrazyDealsLabelShowsExactlyAtTheStartAndHidesAtTheEnd) {
    // One minute before the start and already inside the hour of announcement, so the checks below
    // also show that an announced event keeps the label hidden.
    SetUtc(2026, 3, 10, 11, 59, 0);
    Deliver(json::array({Event("CrazyDeals", "2026-03-10 12:00", "2026-03-10 12:10", 1)}));
    Engine::GameObject* tile = MakeObject("Tile");
    Engine::GameObject* content = MakeObject("Content", tile->transform());
    auto* label = tile->AddComponent<Marvane::CrazyDealsDiscountLabel>();
    // The label sits on the tile and switches only this child, so hiding the content doesn't
    // deactivate the object that has to notice the start.
    label->content = content;
    std::vector<bool> changes;
    label->OnStatusChanged.Subscribe([&](bool running) { changes.push_back(running); });
    Frame();
    EXPECT_FALSE(content->activeSelf());
    // 58 of the 60 seconds pass in half-second steps, and the next two reach 12:00.
    Simulate(58, 0.5f);
    EXPECT_FALSE(content->activeSelf()) << "not before the start";
    Simulate(2, 0.5f);
    EXPECT_TRUE(content->activeSelf());
    // A single entry: the first hiding, before the start, isn't reported as a change.
    EXPECT_EQ(changes, std::vector<bool>{true});
}

TEST_F(CalendarEventWidgets, PassButtonsOpenTheirScreenOnceTheEventIsOnAndShowTheRewardDot) {
    SetUtc(2026, 3, 10, 12, 0, 0);
    Deliver(json::array({Event("Easter", "2026-03-01 00:00", "2026-03-20 00:00"),
                         Event("Christmas", "2026-03-11 00:00", "2026-03-20 00:00", 24)}));
    // 15 Easter points reach level 1, whose reward is not claimed.
    json easter = {{"Count", 15}, {"ClaimedItems", json::object()}, {"Expires", "2026-03-23T00:00:00.000Z"}, {"SeasonNumber", 1}};
    // The progress is JSON text inside the update, like the backend's own records. It has to be
    // stored before the buttons come up, because the dot is checked right after activation.
    User().CalendarEventsProgress().Update({{"calendarEvents", {json{{"Collection", {{"Easter", easter}}}}.dump()}}}, 1);
    struct Case {
        Type type;
        std::optional<DialogTypeId> opens;
        bool dot;
    };
    for (const Case& c : {Case{Type::Easter, DialogTypeId::EasterPassDialog, true},
                          Case{Type::Christmas, std::nullopt, false}}) {
        SCOPED_TRACE(std::string(Marvane::Enumerators::EnumName(c.type)));
        Engine::GameObject* go = MakeObject("EventButton");
        Engine::GameObject* dot = MakeObject("Dot", go->transform());
        // Kept inactive until the type and the dot are assigned, so that the first activation
        // already finds both.
        go->SetActive(false);
        auto* press = go->AddComponent<Engine::UI::Button>();
        auto* button = go->AddComponent<Marvane::CalendarEventButton>();
        button->eventType = c.type;
        button->unclaimedRewardDot = dot;
        go->SetActive(true);
        EXPECT_EQ(dot->activeSelf(), c.dot);
        press->Press();
        Frame();
        auto* top = dynamic_cast<Marvane::Dialogs::BaseDialogContext*>(dialogs->GetLast());
        // No open dialog becomes an empty optional. That is the expected result for Christmas,
        // which is announced at noon on the 10th but starts only on the 11th.
        EXPECT_EQ(top ? std::optional(top->DialogType()) : std::nullopt, c.opens);
        // Closed between cases, or the Easter screen would still be on top when Christmas is
        // checked.
        dialogs->CloseAll();
        Frame();
    }
}

}  // namespace
}  // namespace RewardScreensTest
