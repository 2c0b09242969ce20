/*
 * Plays the menu lessons of the tutorial on real screens: it presses their buttons, lets simulated
 * time pass and answers the backend requests by hand. MenuLessonsTest builds the services and the
 * signed-in player, and the fixtures derived from it add a catalog, a first-run squad or a store.
 * Most first-run tests put the stage at the section before the one they check, because opening the
 * next screen is what moves the tutorial on. From there a test alternates between dismissing a
 * message, pressing the lifted element and running a frame or two. Results are read from the
 * shared tutorial stage, the analytics events, the log, the screen chain and the requests sent.
 */
#include <gtest/gtest.h>

// Before the garage headers, whose names hide the engine's namespaces.
#include "backend/UserAuthenticationManager.h"
#include "platform/ui/ScrollRect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../progression/RewardScreensFixture.h"
#include "app/dialogs/DialogViews.h"
#include "backend/PlayerNameValidation.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/model/User.h"
#include "garage/CurrentKartActionButtonContext.h"
#include "garage/CurrentKartDialogContext.h"
#include "garage/GarageViews.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/KartCardsContainerContext.h"
#include "garage/KartCartItemContext.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "matchui/tutorial/TutorialInfoDialogContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialOverlay.h"
#include "matchui/tutorial/TutorialOverlayController.h"
#include "menus/LobbyDialogContext.h"
#include "menus/MenuViews.h"
#include "menus/ProfileDialogContext.h"
#include "menus/ProfileViews.h"
#include "menus/KartPartsItemContext.h"
#include "menus/ShopDialogContext.h"
#include "menus/ShopViews.h"
#include "menus/SignInViews.h"
#include "platform/engine/Find.h"
#include "platform/mobile/ProfanityList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/DailyRewardsManager.h"
#include "progression/LevelProgressDialogContext.h"
#include "progression/PerksManager.h"
#include "progression/TrophyViews.h"

namespace TutorialTest {
namespace {

using Marvane::PlayerNameErrorReporting;
using Marvane::TutorialHighlightObject;
using Marvane::Contexts::CurrentKartActionButtonContext;
using Marvane::Contexts::CurrentKartDialogContext;
using Marvane::Contexts::DailyRewardsDialogContext;
using Marvane::Contexts::KartCartItemContext;
using Marvane::Contexts::LobbyDialogContext;
using Marvane::Contexts::ProfileDialogContext;
using Marvane::Dialogs::DialogTypeId;
using Marvane::Enumerators::GameResourceId;
using Marvane::Enumerators::KartId;
using Section = Marvane::TutorialSectionType;
using State = Marvane::TutorialStageState;
using nlohmann::json;

// The menu screens of the lessons, real, on a fake backend: the lobby, the profile, the daily
// trophy road, the kart screen and the level road over the authored static data, with player
// "P1" signed in, an empty inventory loaded (so the first-run tutorial is due), 5000 coins, a
// squad of three places and the assembly price 1000.
class MenuLessonsTest : public RewardScreensTest::RewardScreensFixture {
protected:
    // The registry owns the managers. The raw pointers kept in the fixture are borrowed and must
    // not be used after the registry is gone.
    void AddServices(Marvane::ServiceLocator& registry) override {
        shop = registry.AddOwned(std::make_unique<Core::Managers::ShopManager>());
        rewards = registry.AddOwned(std::make_unique<Marvane::DailyRewardsManager>());
        registry.AddOwned(std::make_unique<Marvane::TitleDataManager>());
        perks = registry.AddOwned(std::make_unique<Marvane::PerksManager>());
        registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
    }
    // The base set-up has to run first, since User() below finds the DataManager through the
    // service locator. The empty inventory is applied last, onto a player whose name, squad size,
    // coins and prices are already in place.
    void SetUp() override {
        RewardScreensFixture::SetUp();
        Marvane::Dialogs::DialogViews::RegisterAll();
        Marvane::Contexts::MenuViews::RegisterAll();
        Marvane::Contexts::ProfileViews::RegisterAll();
        Marvane::Contexts::SignInViews::RegisterAll();
        Marvane::Contexts::SignInViews::RegisterLobby();
        Marvane::Contexts::TrophyViews::RegisterAll();
        Marvane::Garage::GarageViews::RegisterTemplates();
        // The shared list is replaced by one with a single entry, so the names typed in these
        // tests depend on no real word list. TearDown puts the shared state back.
        Mobile::ProfanityList::SetShared(std::make_shared<const Mobile::ProfanityList>("badword\n"));
        // The lookup answers false inside the call, with no request to reply to. The nickname
        // lesson relies on this: its next message is expected one frame after the name is entered.
        PlayerNameErrorReporting::SetAccountLookup(
            [](const std::string&, std::function<void(bool)> onAnswer, std::function<void(const Marvane::BackendError&)>) {
                onAnswer(false);
            });
        User().backendPlayerId = "P1";
        User().ChangeUserName("Racer1");
        User().NumberOfStationKartSlots = 3;
        // From an empty list a test adds exactly the karts it needs through Kart(), so squad
        // counts depend on nothing loaded earlier.
        User().KartsDataContainer().Karts.clear();
        User().GameResourceContainer().Add(GameResourceId::SoftCurrency, 5000);
        // The value under the title-data key is itself JSON text, hence the dump(). With 5000
        // coins and a price of 1000, one assembly is affordable.
        Marvane::TitleDataMap map{{"Perks_PROD1", json{{"AssemblePriceSC", 1000}, {"UpgradePriceSC", 1000}}.dump()}};
        perks->OnGetTitleData(&map);
        shop->ApplyUserInventory({});
        // OnKartBought is static and outlives a fixture. Its handlers are keyed by owner, so this
        // drops whatever is still held under this fixture's address.
        CurrentKartActionButtonContext::OnKartBought.UnsubscribeOwner(this);
    }
    // The account lookup and the profanity list are static state that the next test would inherit,
    // so both are reset before the base fixture goes down.
    void TearDown() override {
        PlayerNameErrorReporting::ResetAccountLookup();
        Mobile::ProfanityList::ResetShared();
        RewardScreensFixture::TearDown();
    }

    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    // Writes the whole ownership state of one kart, so a second call for the same id replaces the
    // first. A squadIndex of -1 keeps the kart out of the squad, 0 puts it in and selects it, and
    // higher indices only put it in. For example, Kart(BattleKart1, true, 1) gives a bought squad
    // member at place 1 that is not selected.
    Model::UserKartData& Kart(KartId id, bool bought, int squadIndex = -1, int parts = 0) {
        Model::UserKartData& kart = User().KartsDataContainer().Get(id);
        kart.bought = bought;
        kart.partsCount = parts;
        kart.favourite = squadIndex >= 0;
        kart.favouriteIndex = squadIndex;
        kart.selected = squadIndex == 0;
        return kart;
    }
    // Gives 0 for a kart the static data does not know, so a test that wants a kart ready to
    // assemble depends on the authored entry.
    int UnlockParts(KartId id) const {
        const auto* kart = staticData->KartsData().Get(id);
        return kart ? kart->unlockPriceParts : 0;
    }
    std::string Text(const std::string& key) const { return localization->GetTranslation(key); }

    // The stage-completed report of `section` went out.
    bool Completed(Section section) const {
        // The quotes are part of the search text, so a section whose name is only a piece of a
        // longer name is not mistaken for it.
        const std::string name = "\"" + std::string(Marvane::Enumerators::EnumName(section)) + "\"";
        // rfind with position 0 can match only at the start of the event, which makes it a prefix
        // test. An event of another state that merely mentions the section does not count.
        for (const auto& event : analytics->tutorialEvents)
            if (event.rfind("Completed", 0) == 0 && event.find(name) != std::string::npos) return true;
        return false;
    }
    Section Current() const { return tutorial->CurrentTutorialStage().CurrentTutorialSection(); }
    int Step() const { return tutorial->CurrentTutorialStage().CurrentStepIndex(); }
    // Null both when there is no popup and when the last one is of another type. A null result
    // therefore says that no tutorial message is on top, not that the notification list is empty.
    Marvane::TutorialInfoDialogContext* Message() const {
        return dynamic_cast<Marvane::TutorialInfoDialogContext*>(notifications->GetLast());
    }
    // Falls back to an empty string when the message or its text element is absent, so a
    // comparison fails with a readable difference instead of a null access.
    std::string MessageText() const {
        Marvane::TutorialInfoDialogContext* popup = Message();
        return popup && popup->infoText ? popup->infoText->text : std::string();
    }
    // Taps the message's button and lets it fade out; its callback has run then.
    void Dismiss() {
        Marvane::TutorialInfoDialogContext* popup = Message();
        // A failed ASSERT returns from this helper only; the test that called it carries on with
        // its next line.
        ASSERT_NE(popup, nullptr) << "no tutorial message";
        ASSERT_TRUE(Press(popup, "OkButton"));
        Simulate(0.6);
    }
    // The element is above the overlay.
    bool Lifted(Engine::GameObject* element) const {
        // A missing element, tag or canvas counts as not lifted, so EXPECT_FALSE(Lifted(x)) also
        // passes for an object that was not found. The order only has to be positive here; the
        // overlay's own tests check the exact value.
        auto* tag = element ? element->GetComponent<TutorialHighlightObject>() : nullptr;
        Engine::UI::Canvas* canvas = tag ? tag->ElementCanvas() : nullptr;
        return canvas && canvas->overrideSorting && canvas->sortingOrder > 0;
    }
    // The controller may have no overlay instance at all, for instance after a stop, and that
    // counts as not shown.
    bool OverlayShown() const {
        Marvane::TutorialOverlay* overlay = tutorial->OverlayController()->OverlayInstance();
        return overlay && overlay->IsActive;
    }
    // The cast yields null when another type of screen is on top, so the same call serves to check
    // which screen is open.
    template <typename T>
    T* TopScreen() const {
        return dynamic_cast<T*>(dialogs->GetLast());
    }
    // Two frames pass before the top screen is read. The result is null if something other than
    // the lobby ended up on top.
    LobbyDialogContext* OpenLobby() {
        dialogs->Open(DialogTypeId::LobbyDialog);
        Frames(2);
        return TopScreen<LobbyDialogContext>();
    }
    // A tutorial running at `section`, as the road before it left it.
    void RunningAt(Section section) {
        // Writes the stage directly instead of going through ChangeTutorialSection, so the lesson
        // of `section` itself is not played. The next screen opened then moves on from there:
        // RunningAt(Section::Rewards) followed by OpenLobby() ends in Section::Garage.
        tutorial->SetTutorial(true);
        tutorial->CurrentTutorialStage().Set(0, section, State::Started);
    }
    // The pointer is borrowed from the card container and lasts only as long as the container
    // keeps that card. Null means there is no card for the kart.
    static KartCartItemContext* CardOf(CurrentKartDialogContext* screen, KartId id) {
        for (const auto& card : screen->kartCardsContainerContext->KartItems())
            if (card->KartId() == id) return card.get();
        return nullptr;
    }
    // The stored "tutorial_perks" record of the last save that sent one.
    json LastTutorialSave() const {
        // Walks from the newest request to the oldest. Testing i before decrementing it still
        // visits index 0 and keeps an empty list from wrapping the unsigned counter.
        for (std::size_t i = http->sent.size(); i-- > 0;) {
            const auto& request = http->sent[i].request;
            if (request.url.find("UpdateUserData") == std::string::npos) continue;
            // With exceptions turned off, a body that is not JSON becomes a discarded value. It
            // fails is_object() below and the search moves on to an older request.
            json body = json::parse(request.body, nullptr, false);
            // The record is stored as JSON text inside the JSON body, which is why a match is
            // parsed a second time before it is returned.
            if (body.is_object() && body.contains("Data") && body["Data"].contains("tutorial_perks"))
                return json::parse(body["Data"]["tutorial_perks"].get<std::string>());
        }
        // A null value stands for "no such save". Calling value() on it throws, so a test that
        // expects a save fails instead of reading the default.
        return json();
    }

    // Borrowed from the service registry and null until AddServices has run.
    Core::Managers::ShopManager* shop = nullptr;
    Marvane::DailyRewardsManager* rewards = nullptr;
    Marvane::PerksManager* perks = nullptr;
};

// ---- nickname -------------------------------------------------------------------------------------

TEST_F(MenuLessonsTest, TheNicknameLessonLeadsFromTheLobbysProfileEntryToTheAcceptedNameAndTheMatch) {
    LobbyDialogContext* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    // The test sets no section itself: with the empty inventory loaded, opening the lobby is
    // enough to start this lesson.
    ASSERT_EQ(Current(), Section::SetNickname);
    EXPECT_FALSE(lobby->IsActiveDriverRenderer());
    EXPECT_FALSE(lobby->IsActivePlayerProgress());
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_0"));
    Dismiss();
    Engine::GameObject* profileEntry = ObjectAt(lobby, "MenuGroup/ProfileButton");
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(Lifted(profileEntry));

    // The entry's own action opens the profile; the hook shows the next message over it.
    ASSERT_TRUE(Press(lobby, "MenuGroup/ProfileButton"));
    // The press opens the profile through the button's own handler; the frame gives the hook's
    // message time to appear before the top screen and the text are read.
    Frame();
    auto* profile = TopScreen<ProfileDialogContext>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_1"));
    Dismiss();
    EXPECT_TRUE(Lifted(ObjectAt(profile, "Panel/NameField")));

    // Emptying the field without a notification means "Nova7" is typed into a blank field, and the
    // lesson's rename hook does not see the intermediate empty name.
    profile->NameInputField()->SetTextWithoutNotify("");
    profile->NameInputField()->Type("Nova7");
    profile->NameInputField()->EndEdit();
    Frame();
    std::string expected = Text("tutorial_text_message_2");
    // The placeholder is three characters long. If the translation had no "{0}", find would return
    // npos and replace would throw, so the test fails on a changed text too.
    expected.replace(expected.find("{0}"), 3, "Nova7");
    EXPECT_EQ(MessageText(), expected);
    // The accepted name alone does not end the lesson. The section still reads SetNickname here
    // and moves to Gameplay only when the message has been dismissed.
    EXPECT_EQ(Current(), Section::SetNickname);
    Dismiss();
    EXPECT_EQ(Current(), Section::Gameplay);
    EXPECT_TRUE(tutorial->IsTutorial());

    // The match lesson's start closes every screen, the profile with its rename hook among
    // them, so no later rename can reach the finished lesson.
    EXPECT_EQ(dialogs->GetLast(), nullptr);
    // Counting the events before and after one more frame shows that nothing left over from the
    // nickname lesson reports again once Gameplay has begun.
    const auto events = analytics->tutorialEvents.size();
    Frame();
    EXPECT_EQ(analytics->tutorialEvents.size(), events);
    EXPECT_EQ(Current(), Section::Gameplay);
}

TEST_F(MenuLessonsTest, TheNicknameLessonAwayFromTheLobbyLogsAndWaitsUntilStopped) {
    // The profile is put on top on purpose: this lesson looks for the lobby as the last dialog.
    // Without it the lesson shows no message and leaves the tutorial running until Stop().
    dialogs->Open(DialogTypeId::ProfileDialog);
    Frame();
    tutorial->ChangeTutorialSection(Section::SetNickname, State::Started);
    EXPECT_TRUE(logs->Contains("The last dialog is not LobbyDialogContext"));
    EXPECT_EQ(Message(), nullptr);
    EXPECT_TRUE(tutorial->IsTutorial());
    tutorial->Stop();
    EXPECT_FALSE(tutorial->IsTutorial());
}

// ---- hooks ----------------------------------------------------------------------------------------

TEST_F(MenuLessonsTest, ASecondPressOnAHookedEntryRunsTheHookAgainAndStopDropsEveryHook) {
    LobbyDialogContext* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    Dismiss();
    ASSERT_TRUE(Press(lobby, "MenuGroup/ProfileButton"));
    Frame();
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_1"));
    Dismiss();
    // Closes the profile to return to the same lobby instance, whose button still carries the
    // hook. A newly built lobby would not show that the hook survives its first press.
    dialogs->CloseLast();
    Frame();
    ASSERT_EQ(TopScreen<LobbyDialogContext>(), lobby);
    ASSERT_TRUE(Press(lobby, "MenuGroup/ProfileButton"));
    Frame();
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_1")) << "the hook ran again";
    // Each hooked press moves the stage on by one: the first took it from 0 to 1, this one to 2.
    EXPECT_EQ(Step(), 2);
    Dismiss();

    auto* button = ObjectAt(lobby, "MenuGroup/ProfileButton")->GetComponent<TutorialHighlightObject>();
    // Checked before the stop so that the null expected after it proves a removal and not a hook
    // that was never set.
    ASSERT_NE(button->HookedButton(), nullptr);
    tutorial->Stop();
    EXPECT_EQ(button->HookedButton(), nullptr);
    // The profile opened by the second press is still on top, and Stop() does not close it. It has
    // to go before the lobby's button can be tried again.
    dialogs->CloseLast();
    Frame();
    ASSERT_TRUE(Press(lobby, "MenuGroup/ProfileButton"));
    Frame();
    EXPECT_NE(TopScreen<ProfileDialogContext>(), nullptr) << "the entry's own action stays";
    EXPECT_EQ(Message(), nullptr);
}

// ---- daily rewards --------------------------------------------------------------------------------

class RewardsLessonTest : public MenuLessonsTest {
protected:
    void SetUp() override {
        MenuLessonsTest::SetUp();
        // The request has to be sent before Reply can answer it below.
        shop->GetCatalogItemsFromBackend({});
        json catalog = json::array();
        // Only the first element names std::pair. The element type is deduced from it, and the
        // plain braces after it convert to that type.
        for (auto [id, trophies] : {std::pair{"DailyRewardSmall", 20}, {"DailyRewardMiddle", 60}, {"DailyRewardLarge", 120},
                                    {"LootboxTutorial", 0}})
            catalog.push_back({{"ItemId", id}, {"ItemClass", "Lootbox"}, {"CustomData", json{{"RequiredTrophies", trophies}}.dump()},
                               {"Bundle", {{"BundledItems", json::array()}, {"BundledVirtualCurrencies", {{"SC", 150}}}}}});
        Reply("GetCatalogItems", {{"Catalog", catalog}});
        // Opening the rewards road while the stage stands at Gameplay is what starts the Rewards
        // section, so the stage is placed last, after the catalog has arrived.
        RunningAt(Section::Gameplay);
    }
    DailyRewardsDialogContext* OpenRoad() {
        auto state = std::make_shared<Marvane::Contexts::DailyRewards::DailyRewardsDialogState>(true, true, 20, true);
        auto* road = dynamic_cast<DailyRewardsDialogContext*>(dialogs->Open(DialogTypeId::DailyRewardsDialog, state));
        Frames(2);
        return road;
    }
};

TEST_F(RewardsLessonTest, AlreadyClaimedRewardsEndTheTutorialAtOnce) {
    // The flag must be set before the road opens, since the lesson reads it on starting and ends
    // the whole tutorial without showing a message.
    tutorial->SetClaimedDailyRewards(true);
    OpenRoad();
    EXPECT_FALSE(tutorial->IsTutorial());
    EXPECT_EQ(Message(), nullptr);
}

TEST_F(RewardsLessonTest, TheRoadStaysStillWhileTheBarRisesThenTheClaimCompletesAndTheLobbyStartsTheGarage) {
    DailyRewardsDialogContext* road = OpenRoad();
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(Current(), Section::Rewards);
    EXPECT_EQ(MessageText(), Text("tutorial_text_how_get_boxes_with_parts"));
    Dismiss();
    auto* group = road->GetComponent<Engine::UI::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // While the bar is rising the whole screen takes no input and the claim button is not lifted
    // yet, so the reward cannot be claimed early.
    EXPECT_FALSE(group->interactable);
    Engine::GameObject* claim = ObjectAt(road, "Cards/Card0/ClaimButton");
    EXPECT_FALSE(Lifted(claim));
    // The duration is read from the screen itself, with 0.1 s added, so the test follows a change
    // of the animation's length.
    Simulate(road->progressBarContext->_barAnimationSpeed + 0.1);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(Lifted(claim));

    ASSERT_TRUE(Press(road, "Cards/Card0/ClaimButton"));
    Frame();
    EXPECT_TRUE(tutorial->ClaimedDailyRewards());
    EXPECT_TRUE(Completed(Section::Rewards));
    // Pending gives an index into the sent requests. The bound check below must pass before that
    // index is used.
    const std::size_t grant = Pending("GrantItemForTrophies");
    ASSERT_LT(grant, http->sent.size());
    EXPECT_EQ(json::parse(http->sent[grant].request.body)["ItemId"], "LootboxTutorial");

    // The grant request is left unanswered on purpose or not matters little to the flow: the lobby
    // moves on to the garage without its reply.
    dialogs->CloseAll();
    OpenLobby();
    EXPECT_EQ(Current(), Section::Garage);
}

// ---- garage ---------------------------------------------------------------------------------------

class GarageLessonTest : public MenuLessonsTest {
protected:
    // The first-run squad: SportKart1 in it, BattleKart1 bought beside it, OffTrackKart1 ready
    // to assemble.
    void FirstRunKarts() {
        // SportKart1 at place 0 leaves two of the three places free, so BattleKart1 can join.
        // OffTrackKart1 gets exactly its unlock price in parts, which is just enough for the
        // assembly.
        Kart(KartId::SportKart1, true, 0);
        Kart(KartId::BattleKart1, true);
        Kart(KartId::OffTrackKart1, false, -1, UnlockParts(KartId::OffTrackKart1));
    }
};

TEST_F(GarageLessonTest, BattleKart1JoinsTheSquadOnlyWhenItIsBoughtOutsideItAndAPlaceIsFree) {
    struct Case {
        const char* label;
        bool bought;
        int squadBefore;  // karts in the squad besides BattleKart1
        bool alreadyIn;
        bool joins;
    };
    const Case cases[] = {
        {"a free place", true, 1, false, true},
        {"a full squad", true, 3, false, false},
        {"not bought", false, 1, false, false},
        {"already in", true, 1, true, true},
    };
    // Three fillers are enough because the largest squadBefore is 3; a case with more would read
    // past this array.
    const KartId others[] = {KartId::SportKart1, KartId::SportKart2, KartId::OffTrackKart2};
    for (const Case& c : cases) {
        User().KartsDataContainer().Karts.clear();
        for (int i = 0; i < c.squadBefore; ++i) Kart(others[i], true, i);
        // A kart that is already in takes the place after the fillers: with one filler at place 0
        // it gets index 1. Otherwise -1 leaves it outside.
        Kart(KartId::BattleKart1, c.bought, c.alreadyIn ? c.squadBefore : -1);
        // Cleared for each case, so that a "BattleKart1" line found below was written in this
        // round.
        logs->Clear();
        dialogs->CloseAll();
        RunningAt(Section::Rewards);
        OpenLobby();
        ASSERT_EQ(Current(), Section::Garage) << c.label;
        const Model::UserKartData* kart = User().KartsDataContainer().Find(KartId::BattleKart1);
        // In the "already in" case nothing has to be added, and the check is that the lesson
        // leaves the kart in the squad.
        EXPECT_EQ(kart->favourite, c.joins) << c.label;
        int squad = 0;
        // Each true adds one to the count. "A free place" goes from 1 to 2, while "a full squad"
        // has to stay at 3.
        for (const auto& record : User().KartsDataContainer().Karts) squad += record->bought && record->favourite;
        EXPECT_LE(squad, 3) << c.label;
        if (!c.joins) EXPECT_TRUE(logs->Contains("BattleKart1")) << c.label;
        EXPECT_EQ(MessageText(), Text("tutorial_text_make_new_car")) << c.label << ": the lesson goes on";
        // The message is still open here, so the lesson is stopped and the notifications are
        // emptied before the next case opens its own lobby.
        tutorial->Stop();
        while (notifications->GetLast()) notifications->CloseLast();
    }
}

TEST_F(GarageLessonTest, TheHooksLeadToTheAssemblyAndTheFirstSquadAdditionReopensTheLobbyAtTheShopEntry) {
    FirstRunKarts();
    RunningAt(Section::Rewards);
    LobbyDialogContext* lobby = OpenLobby();
    ASSERT_EQ(Current(), Section::Garage);
    // The kart joins as soon as the lesson starts, before the first message is dismissed.
    EXPECT_TRUE(User().KartsDataContainer().Find(KartId::BattleKart1)->favourite);
    Dismiss();
    EXPECT_TRUE(Lifted(ObjectAt(lobby, "GarageGroup/CarButton")));
    EXPECT_TRUE(lobby->IsActiveDriverRenderer());

    ASSERT_TRUE(Press(lobby, "GarageGroup/CarButton"));
    auto* screen = TopScreen<CurrentKartDialogContext>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Step(), 1);
    // Half a second passes before the cards are looked up and the highlight is checked.
    Simulate(0.5);
    KartCartItemContext* offroad = CardOf(screen, KartId::OffTrackKart1);
    ASSERT_NE(offroad, nullptr);
    Engine::GameObject* upgrader = offroad->KartUpgrader->gameObject();
    EXPECT_TRUE(Lifted(upgrader));

    // The upgrader is the card: the press previews it, the next frame lifts the action button.
    upgrader->GetComponent<Engine::UI::Button>()->Press();
    EXPECT_EQ(Step(), 2);
    Frame();
    Frame();
    Engine::GameObject* action = ObjectAt(screen, "ActionButton");
    EXPECT_TRUE(Lifted(action));

    int bought = 0;
    // The handler captures a local by reference, so it has to be removed before the test ends.
    // Passing `this` as owner makes that possible.
    CurrentKartActionButtonContext::OnKartBought.Subscribe([&bought](KartId) { ++bought; }, this);
    ASSERT_TRUE(Press(screen, "ActionButton/Body"));
    Frame();
    EXPECT_EQ(notifications->GetLast(), nullptr) << "no confirmation in the tutorial";
    EXPECT_EQ(Step(), 3);
    // An empty item list is still a successful answer: the kart counts as bought once and the
    // lesson goes on.
    Reply("AssembleKart", {{"Items", json::array()}});
    CurrentKartActionButtonContext::OnKartBought.UnsubscribeOwner(this);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(TopScreen<CurrentKartDialogContext>(), screen) << "no success screen in the tutorial";
    EXPECT_EQ(MessageText(), Text("tutorial_text_car_get"));
    Dismiss();
    Frame();
    // The squad button sits on the card, not on the upgrader, so the path is resolved from the
    // upgrader's parent.
    Engine::Component* offroadCard = offroad->KartUpgrader->transform()->parent()->GetComponent<Engine::Transform>();
    Engine::GameObject* squadButton = ObjectAt(offroadCard, "SquadButton");
    EXPECT_TRUE(Lifted(squadButton));

    // A removal is no addition; the next addition, of whichever card, completes the stage.
    screen->kartCardsContainerContext->OnAddedToSquad.Raise(CardOf(screen, KartId::BattleKart1), false);
    Frame();
    EXPECT_FALSE(Completed(Section::Garage));
    EXPECT_EQ(TopScreen<CurrentKartDialogContext>(), screen);
    ASSERT_TRUE(squadButton->activeInHierarchy());
    ASSERT_TRUE(Press(offroadCard, "SquadButton"));
    Frame();
    auto* lobbyAgain = TopScreen<LobbyDialogContext>();
    ASSERT_NE(lobbyAgain, nullptr);
    // A chain of one shows that the kart screen was closed and the lobby reopened, not stacked on
    // top of it.
    EXPECT_EQ(dialogs->GetDialoguesChain().size(), 1u);
    EXPECT_TRUE(Completed(Section::Garage));
    EXPECT_EQ(MessageText(), Text("tutorial_text_successful_training"));
    Dismiss();
    // Step 4 of the Garage section is the hand-over point to the shop, and ShopLessonTest starts
    // from exactly this state. The section is still Garage although its completion has been
    // reported.
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(Current(), Section::Garage);
    EXPECT_TRUE(Lifted(ObjectAt(lobbyAgain, "ShopButton")));
    EXPECT_TRUE(lobbyAgain->IsActiveDriverRenderer());
}

TEST_F(GarageLessonTest, StopWhileTheLessonWaitsForThePurchaseDropsItsHooks) {
    FirstRunKarts();
    RunningAt(Section::Rewards);
    LobbyDialogContext* lobby = OpenLobby();
    Dismiss();
    ASSERT_TRUE(Press(lobby, "GarageGroup/CarButton"));
    auto* screen = TopScreen<CurrentKartDialogContext>();
    Simulate(0.5);
    CardOf(screen, KartId::OffTrackKart1)->KartUpgrader->GetComponent<Engine::UI::Button>()->Press();
    Frames(2);
    ASSERT_TRUE(Press(screen, "ActionButton/Body"));
    // The stop falls between the purchase request and its answer. The reply then still arrives,
    // but must not bring up the lesson's next message.
    tutorial->Stop();
    Reply("AssembleKart", {{"Items", json::array()}});
    EXPECT_EQ(Message(), nullptr) << "the kart-bought hook went with the stop";
    EXPECT_EQ(ObjectAt(screen, "ActionButton")->GetComponent<TutorialHighlightObject>()->HookedButton(), nullptr);
}

// ---- shop -----------------------------------------------------------------------------------------

// The shop screen over a store of one coin pack and the daily deals with the free daily bonus
// (250 coins today), reached from the lobby's shop entry as the garage lesson left it.
class ShopLessonTest : public MenuLessonsTest {
protected:
    static json Bundle(const std::string& id, const std::string& itemClass, json prices, json currencies) {
        json bundle = {{"BundledItems", json::array()}};
        // A null argument leaves the key out altogether, so the bundle grants no currency instead
        // of carrying an empty entry.
        if (!currencies.is_null()) bundle["BundledVirtualCurrencies"] = std::move(currencies);
        return {{"ItemId", id}, {"ItemClass", itemClass}, {"DisplayName", "name_" + id},
                {"VirtualCurrencyPrices", std::move(prices)}, {"Bundle", bundle}};
    }
    // CustomData is a nested object here, unlike in the catalog of the rewards lessons, where it
    // is JSON text.
    static json Entry(const std::string& id, json prices, int category, int sprite) {
        return {{"ItemId", id},
                {"VirtualCurrencyPrices", std::move(prices)},
                {"CustomData", {{"shopCategory", category}, {"shopItemForm", 0}, {"shopSpriteId", sprite}}}};
    }
    void SetUp() override {
        MenuLessonsTest::SetUp();
        Marvane::Contexts::ShopViews::RegisterAll();
        shop->GetCatalogItemsFromBackend({});
        // The store sells "DailyBonus", which grants nothing itself. The personalized answer in
        // OpenShop maps it to "DailyBonusSC", and that bundle holds the 250 coins.
        Reply("GetCatalogItems",
              {{"Catalog", json::array({Bundle("CoinsSmall", "CurrencyPack", {{"HC", 10}}, {{"SC", 100}}),
                                        Bundle("DailyBonus", "DailyBonus", {{"SC", 0}}, nullptr),
                                        Bundle("DailyBonusSC", "DailyBonus", {{"SC", 0}}, {{"SC", 250}})})}});
        RunningAt(Section::Garage);
        // RunningAt writes the section first and the step is set afterwards, which reproduces the
        // point where the garage lesson leaves the lobby.
        tutorial->CurrentTutorialStage().SetCurrentTutorialStepIndex(4);
    }
    Marvane::Dialogs::ShopDialogContext* OpenShop(bool withBonus) {
        LobbyDialogContext* lobby = OpenLobby();
        // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(Press(lobby, "ShopButton"));
        auto* screen = TopScreen<Marvane::Dialogs::ShopDialogContext>();
        Frame();
        json items = json::array({Entry("CoinsSmall", {{"HC", 10}}, 2, 8)});
        if (withBonus) items.push_back(Entry("DailyBonus", {{"SC", 0}}, 5, 13));
        Reply("GetStoreItems", {{"CatalogVersion", "PROD1"}, {"StoreId", "MainStore"}, {"Store", items},
                                {"MarketingData", {{"DisplayName", "store"}, {"Metadata", {{"version", 1}}}}}});
        // Category 5 matches the one given to the "DailyBonus" entry above. Without the bonus the
        // mapping is empty, and the far expiry date keeps the deals current whenever the test
        // runs.
        Reply("GetPersonalizedStoreItems", {{"ShopCategory", 5},
                                            {"ActualItems", withBonus ? json{{"DailyBonus", "DailyBonusSC"}} : json::object()},
                                            {"ClaimedItems", json::object()},
                                            {"Count", 0},
                                            {"Expires", "2999-01-01T00:00:00.000Z"}});
        Frame(1.1f);
        Frame();
        return screen;
    }
    static Marvane::Contexts::DailyBonusItemContext* Bonus() {
        for (auto* tile : Engine::FindObjectsOfType<Marvane::Contexts::DailyBonusItemContext>()) return tile;
        return nullptr;
    }
};

TEST_F(ShopLessonTest, WithoutAFreeItemTheTutorialStopsWithItsLog) {
    // The only item left is the coin pack, which costs 10 HC, so the lesson finds nothing free and
    // ends the tutorial instead of waiting.
    OpenShop(false);
    EXPECT_TRUE(logs->Contains("Free item is null"));
    EXPECT_FALSE(tutorial->IsTutorial());
}

TEST_F(ShopLessonTest, TheFreeItemIsLiftedWithTheRowHeldAtItsStartAndTakingItLeadsToTheMatchmakingLesson) {
    Marvane::Dialogs::ShopDialogContext* screen = OpenShop(true);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(Current(), Section::Shop);
    Marvane::Contexts::DailyBonusItemContext* bonus = Bonus();
    ASSERT_NE(bonus, nullptr);
    Engine::GameObject* tile = bonus->gameObject();
    // The tag may sit on a parent of the bonus item, so the loop climbs to the nearest object that
    // carries one. It ends at the root if there is none, and the Lifted check below then fails.
    while (tile && !tile->GetComponent<TutorialHighlightObject>() && tile->transform()->parent())
        tile = tile->transform()->parent()->gameObject();
    Frames(2);
    EXPECT_TRUE(Lifted(tile));
    EXPECT_FLOAT_EQ(screen->scroll->horizontalNormalizedPosition(), 0);
    // With scrolling disabled the player cannot move the row and carry the lifted tile away from
    // the start position.
    EXPECT_FALSE(screen->scroll->enabled());

    bonus->TryBuyItem();
    Frame();
    // Handles both flows: a confirmation is answered if one appears, under either of two paths,
    // and otherwise the purchase is already on its way.
    if (auto* confirm = notifications->GetLast()) {
        ASSERT_TRUE(Press(dynamic_cast<Engine::Component*>(confirm), "ConfirmButton") ||
                    Press(dynamic_cast<Engine::Component*>(confirm), "Main/ConfirmButton"));
        Frame();
    }
    EXPECT_TRUE(bonus->loader->activeSelf()) << "tutorial purchasing";
    Reply("PurchaseItem", {{"Items", json::array()}});
    // 5000 coins from the set-up plus the 250 of "DailyBonusSC"; the item's own price is 0.
    EXPECT_EQ(User().GameResourceContainer().GetCount(GameResourceId::SoftCurrency), 5250);
    EXPECT_TRUE(Completed(Section::Shop));
    ASSERT_NE(TopScreen<LobbyDialogContext>(), nullptr);
    EXPECT_EQ(dialogs->GetDialoguesChain().size(), 1u);
    Frames(2);
    EXPECT_EQ(Current(), Section::Matchmaking);
}

// ---- matchmaking ----------------------------------------------------------------------------------

TEST_F(MenuLessonsTest, ThePlayButtonCompletesTheLastLessonStopsTheTutorialAndStillSearchesAMatch) {
    // All three squad places are filled, so the match search starts with a complete squad.
    Kart(KartId::SportKart1, true, 0);
    Kart(KartId::BattleKart1, true, 1);
    Kart(KartId::OffTrackKart1, true, 2);
    // The wait screen stands for the match search the button opens.
    Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(DialogTypeId::MatchmakingWaitDialog),
                                        [](Engine::GameObject& root) { root.AddComponent<DialogTest::TestDialogContext>(); });
    RunningAt(Section::Shop);
    LobbyDialogContext* lobby = OpenLobby();
    ASSERT_EQ(Current(), Section::Matchmaking);
    // No message is dismissed first: this lesson lifts the play button as soon as the lobby is
    // open.
    EXPECT_TRUE(Lifted(ObjectAt(lobby, "PlayButton")));
    ASSERT_TRUE(Press(lobby, "PlayButton"));
    // Checked without a frame in between, so the tutorial has to stop within the press itself.
    EXPECT_FALSE(tutorial->IsTutorial());
    EXPECT_TRUE(Completed(Section::Matchmaking));
    ASSERT_NE(dialogs->GetLast(), nullptr);
    EXPECT_EQ(dialogs->GetDialoguesChain().front(), DialogTypeId::MatchmakingWaitDialog);
}

// ---- perks and level progress ---------------------------------------------------------------------

TEST_F(MenuLessonsTest, TheKartScreenStartsThePerksLessonWhoseClosingMessageKeepsThePopupBelow) {
    Kart(KartId::SportKart1, true, 0, 4 * UnlockParts(KartId::SportKart1));
    Kart(KartId::BattleKart1, true, 1);
    Kart(KartId::OffTrackKart1, true, 2);
    User().ProgressContainer().ProgressData.XP = 100000;
    // Puts the player's tutorial record in its initial state; the check after it makes sure that
    // the perks lesson still counts as not done.
    User().TutorialDataContainer().SetInitSettings();
    ASSERT_FALSE(tutorial->IsPerksTutorialDone());
    // No stage is placed beforehand. The kart screen starts the perks section by itself.
    auto* screen = dynamic_cast<CurrentKartDialogContext*>(dialogs->Open(DialogTypeId::CurrentKartDialog));
    Simulate(0.5);
    ASSERT_EQ(Current(), Section::Perks);
    EXPECT_NE(tutorial->DriverRenderer(), nullptr);
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_17"));
    Dismiss();
    KartCartItemContext* sport = CardOf(screen, KartId::SportKart1);
    Engine::GameObject* upgrader = sport->KartUpgrader->gameObject();
    EXPECT_TRUE(Lifted(upgrader));
    upgrader->GetComponent<Engine::UI::Button>()->Press();
    Frames(2);
    // This lesson lifts the button's body, whereas the garage lesson lifts the whole ActionButton
    // object.
    EXPECT_TRUE(Lifted(ObjectAt(screen, "ActionButton/Body")));

    // A popup already open under the closing message stays shown.
    auto* below = Popup(DialogTypeId::TutorialDialog, "below");
    ObjectAt(screen, "ActionButton/Body")->GetComponent<Engine::UI::Button>()->Press();
    Frames(2);
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_18"));
    EXPECT_TRUE(below->Active());
    Dismiss();
    EXPECT_TRUE(User().TutorialDataContainer().GetTutorialUserData().TutorialPerksIsDone);
    // The flag is checked twice, in the player's data and in the request sent, since one could
    // change without the other.
    EXPECT_EQ(LastTutorialSave().value("TutorialPerksIsDone", false), true);
    EXPECT_FALSE(tutorial->IsTutorial());
}

TEST_F(MenuLessonsTest, ThePerksLessonAwayFromTheKartScreenLogsAndWaits) {
    // An inventory that already holds the tutorial box keeps the first-run lesson from starting
    // when the lobby opens, so a message could come only from the perks lesson.
    Core::Managers::ShopManager::Inventory done(1);
    done[0].ItemId = "LootboxTutorial";
    shop->ApplyUserInventory(done);
    OpenLobby();
    tutorial->ChangeTutorialSection(Section::Perks, State::Started);
    EXPECT_TRUE(logs->Contains("The Last dialog is not CurrentKartDialogContext"));
    Frames(2);
    EXPECT_EQ(Message(), nullptr);
    EXPECT_TRUE(tutorial->IsTutorial());
}

TEST_F(MenuLessonsTest, TheLevelRoadShowsItsLessonOnceAndMarksItDone) {
    dialogs->Open(DialogTypeId::LevelProgressDialog);
    Frame();
    ASSERT_EQ(Current(), Section::LevelProgress);
    EXPECT_EQ(MessageText(), Text("tutorial_text_message_19"));
    Dismiss();
    EXPECT_TRUE(User().TutorialDataContainer().GetTutorialUserData().TutorialLevelProgressIsDone);
    EXPECT_EQ(LastTutorialSave().value("TutorialLevelProgressIsDone", false), true);
    EXPECT_FALSE(tutorial->IsTutorial());

    // The road is closed and opened afresh, so it is the stored flag that keeps the lesson from
    // starting again.
    dialogs->CloseAll();
    dialogs->Open(DialogTypeId::LevelProgressDialog);
    Frame();
    EXPECT_EQ(Message(), nullptr) << "once";
    EXPECT_FALSE(tutorial->IsTutorial());
}

}  // namespace
}  // namespace TutorialTest
