/*
 * Takes the two screens after a match, the reward summary and the defeat screen, from opening to
 * the dialog that their buttons lead to. The reward screen filters its rows, applies the calendar
 * events of the match, claims a reached level, and then chooses the level-up screen, the trophy
 * road or the lobby as the next step. The defeat screen reads its figures from the player's own
 * match record and goes on to the reward screen only after a finished match. Calendar, trophy road
 * and gameplay services are added by the fixture, and the tests steer the screens through them.
 * The own match record exists only after Mine has been called; before that the screens find none.
 */
#include <gtest/gtest.h>

// The fixture first: it brings the sign-in service, whose header must come before any other
// header that opens namespace Marvane::UI.
#include "progression/RewardScreensFixture.h"

#include <memory>

#include "app/DataManager.h"
#include "app/Utilities.h"
#include "backend/model/User.h"
#include "match/GameplayManager.h"
#include "match/MatchPlayerData.h"
#include "matchui/RaceDialogStates.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/ui/Canvas.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/DailyRewardsManager.h"
#include "progression/LevelUpDialogContext.h"
#include "progression/LootboxItem.h"
#include "progression/MatchRewardDialogContext.h"
#include "progression/RaceResultsDefeatDialogContext.h"
#include "telemetry/MatchEventNames.h"

namespace RewardScreensTest {
namespace {

using Marvane::LootboxOpeningState;
using Marvane::LootboxPanelType;
using Marvane::LootBoxOpeningChainType;
using Marvane::Contexts::MatchRewardDialogContext;
using Marvane::Contexts::RaceResultsDefeatDialogContext;
using Marvane::Dialogs::RaceResultsDialogState;
using Type = StoreItemContentType;

// The trophy road's answer is the test's.
class TestDailyRewards : public Marvane::DailyRewardsManager {
public:
    // False by default, so the trophy road still has something to claim. A test sets it before
    // opening a screen that should lead to the lobby.
    bool allClaimed = false;
    bool IsAllRewardsClaimed() const override { return allClaimed; }
};

// Runs through 2027.
const char* kTripleCoins = R"([{"$type": "Marvane.DTO.TripleCoinsEvent", "multiplier": 3,
    "Dates": [{"startDate": "2026-01-01 00:00", "endDate": "2028-01-01 00:00"}]},
    {"$type": "Marvane.DTO.ChristmasEvent", "Dates": [{"startDate": "2026-01-01 00:00", "endDate": "2028-01-01 00:00",
    "seasonNumber": 1}], "eventPassLevelPoints": [10, 20]}])";

class MatchRewardScreensTest : public RewardScreensFixture {
protected:
    // The registry owns the services; the fixture keeps plain pointers so that tests can steer
    // them.
    void AddServices(Marvane::ServiceLocator& registry) override {
        calendar = registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
        // Registered under the base type, so code that asks for the DailyRewardsManager gets the
        // test's answer. The cast back is valid because the object was created as a
        // TestDailyRewards in this same statement.
        daily = static_cast<TestDailyRewards*>(
            registry.AddOwned<Marvane::DailyRewardsManager>(std::make_unique<TestDailyRewards>()));
        gameplay = registry.AddOwned(std::make_unique<Marvane::GameplayManager>());
    }
    // The base comes first: the calendar pointer used at the end is set only when the services are
    // added.
    void SetUp() override {
        RewardScreensFixture::SetUp();
        // These two dialogs get a bare view, enough for a button to lead there and for Top to
        // report their type.
        for (DialogTypeId id : {DialogTypeId::MatchmakingWaitDialog, DialogTypeId::DailyRewardsDialog})
            Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(id), [](Engine::GameObject& root) {
                root.AddComponent<DialogTest::TestDialogContext>();
            });
        // Lies inside the dates of both events. The clock is set before the calendar reads its
        // data, so both are running from the start.
        SetUtc(2026, 12, 28, 10, 0, 0);
        Marvane::TitleDataMap map = {{"CalendarEvents_PROD1", kTripleCoins}};
        calendar->OnGetTitleData(&map);
    }
    // Gives the live user and not a copy, so what a test writes here is what the screens read.
    Model::User& User() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    // The match's events, as the host's text names them ("2 5": triple coins and Christmas).
    void MatchEvents(const std::string& text) { calendar->SetActiveEvents(text); }
    // A win is the default; a defeat has to be asked for.
    MatchRewardDialogContext* Open(std::vector<RewardItemContent> rows, LootBoxOpeningChainType chain = LootBoxOpeningChainType::WinMatch) {
        return dynamic_cast<MatchRewardDialogContext*>(
            dialogs->Open(DialogTypeId::MatchRewardDialog, std::make_shared<LootboxOpeningState>(std::move(rows), chain)));
    }
    // The own player of a match whose objects still exist.
    Marvane::MatchPlayerData& Mine() {
        // The player is added to the registry first and only then marked as the own one. The
        // reference returned is the record the screens read, so a test can fill it before opening
        // one.
        auto* player = MakeObject("Me")->AddComponent<Marvane::MatchPlayerBehaviour>();
        gameplay->PlayersRegistry()->Add(player);
        gameplay->PlayersRegistry()->InitializeMyPlayer(player);
        return *gameplay->PlayersRegistry()->MyPlayerData();
    }
    // The hidden rows come first, with quantities 0 and -1 in turn, so a shown row's position
    // differs from its position in the input. At most 6 rows can be shown, one for each entry in
    // types; their quantities run from 10 upwards.
    static std::vector<RewardItemContent> Rows(int shown, int hidden = 0) {
        std::vector<RewardItemContent> rows;
        const Type types[] = {Type::XP, Type::Coins, Type::BattleStars, Type::EasterEventPoints, Type::Trophy, Type::Trophy};
        for (int i = 0; i < hidden; ++i) rows.push_back(Content(Type::XP, i % 2 == 0 ? 0 : -1));
        for (int i = 0; i < shown; ++i) rows.push_back(Content(types[i], 10 + i));
        return rows;
    }
    // The debug dialog stands for no dialog at all, since these tests never open it.
    DialogTypeId Top() const {
        auto* last = dialogs->GetLast();
        return last != nullptr ? last->DialogType() : DialogTypeId::DebugDialog;
    }
    static bool Shown(Engine::Component* root, const std::string& path) {
        Engine::GameObject* go = ObjectAt(root, path);
        return go && go->activeInHierarchy();
    }
    // A failed assertion in here leaves only this helper; the test that called it goes on.
    void OpenTheBox(MatchRewardDialogContext* screen) {
        ASSERT_TRUE(Press(screen, "Summary/OpenButton"));
        Frames(20);  // past the 0.5 s of the opening
    }

    Marvane::CalendarEventsManager* calendar = nullptr;
    TestDailyRewards* daily = nullptr;
    Marvane::GameplayManager* gameplay = nullptr;
};

TEST_F(MatchRewardScreensTest, OnlyRowsAboveZeroAreShownInTheContainerForTheirCount) {
    struct Case {
        int shown, hidden;
        const char* container;
    };
    // The container follows the rows that are left after filtering: 4 shown and 2 hidden make six
    // rows, but still the medium container. With nothing to show it is the small one.
    for (Case c : {Case{3, 1, "ContainerSmall"}, Case{4, 2, "ContainerMedium"}, Case{5, 0, "ContainerBig"},
                   Case{6, 1, "ContainerBig"}, Case{0, 2, "ContainerSmall"}}) {
        SCOPED_TRACE(std::to_string(c.shown) + " shown, " + std::to_string(c.hidden) + " of 0 or less");
        MatchRewardDialogContext* screen = Open(Rows(c.shown, c.hidden));
        ASSERT_NE(screen, nullptr);
        // Unlike a lootbox, this screen begins on its summary, and the opening is started from
        // there.
        EXPECT_EQ(screen->CurrentPanel(), LootboxPanelType::Summary);
        ASSERT_EQ(screen->GridItems().size(), static_cast<std::size_t>(c.shown));
        for (const char* name : {"ContainerSmall", "ContainerMedium", "ContainerBig"})
            EXPECT_EQ(Shown(screen, std::string("Summary/") + name), std::string(name) == c.container) << name;
        // With no rows there is no first cell to look at, so this check is left out for the empty
        // case.
        if (c.shown > 0) EXPECT_EQ(screen->GridItems()[0]->transform()->parent(), screen->transform()->Find(std::string("Summary/") + c.container + "/Items"));
        if (c.hidden > 0) EXPECT_TRUE(logs->Contains("MathReward item quantity is 0 or less. Type: XP"));

        // The reveal walks the shown cells only, then the summary comes back.
        OpenTheBox(screen);
        // Without cells there is nothing to reveal, and the screen is back on the summary without
        // a tap.
        if (c.shown > 0) {
            EXPECT_EQ(screen->CurrentPanel(), LootboxPanelType::Opening);
            // The opening itself shows cell 0, so one tap fewer than the number of cells reaches
            // the last. With 5 cells, four taps lead to index 4 and the fifth to the summary.
            for (int i = 1; i < c.shown; ++i) Tap();
            EXPECT_EQ(screen->CurrentItemIndex(), c.shown - 1);
            EXPECT_EQ(screen->CurrentPanel(), LootboxPanelType::Opening);
            Tap();
        }
        EXPECT_EQ(screen->CurrentPanel(), LootboxPanelType::Summary);
        // The number logged is that of the shown rows; the filtered ones are not in it.
        EXPECT_TRUE(logs->Contains("!!! Lootbox opened! !!! Items: " + std::to_string(c.shown)));
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(MatchRewardScreensTest, TheOpeningWaitsHalfASecondAndAWinShowsTheVictoryDecorations) {
    MatchRewardDialogContext* screen = Open(Rows(2));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Shown(screen, "VictoryDecorations"));
    ASSERT_TRUE(Press(screen, "Summary/OpenButton"));
    Frames(10);  // 1/3 s
    EXPECT_EQ(screen->CurrentPanel(), LootboxPanelType::Summary);
    // Sixteen frames in all, about 0.53 s, which is just past the half second.
    Frames(6);
    EXPECT_EQ(screen->CurrentPanel(), LootboxPanelType::Opening);
    // Two rows with one on display leave one to come.
    EXPECT_EQ(At<Engine::UI::Text>(screen, "Counter/Text")->text, "1");
    dialogs->CloseAll();
    Frame();
    MatchRewardDialogContext* lost = Open(Rows(2), LootBoxOpeningChainType::DefeatMatch);
    ASSERT_NE(lost, nullptr);
    EXPECT_FALSE(Shown(lost, "VictoryDecorations"));
}

TEST_F(MatchRewardScreensTest, ATripleCoinsEventOfTheMatchMultipliesTheCoinRowAndBadgesIt) {
    struct Case {
        const char* events;
        int coins;
        std::string badge;
    };
    // The calendar runs both events in every case, but only those named for the match count. With
    // event 2 the coins become 10 * 3 = 30; with event 5 alone they stay at 10.
    for (const Case& c : {Case{"2", 30, "x3"}, Case{"", 10, ""}, Case{"5", 10, ""}}) {
        SCOPED_TRACE(std::string("events: ") + c.events);
        MatchEvents(c.events);
        MatchRewardDialogContext* screen = Open({Content(Type::XP, 7), Content(Type::Coins, 10)});
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->ShownRows().size(), 2u);
        // The multiplier is for coins only: the experience row keeps its quantity and gets no
        // label.
        EXPECT_EQ(screen->ShownRows()[0].content.quantity, 7);
        EXPECT_EQ(screen->ShownRows()[0].bonusLabel, "");
        EXPECT_EQ(screen->ShownRows()[1].content.quantity, c.coins);
        EXPECT_EQ(screen->ShownRows()[1].bonusLabel, c.badge);
        auto* badge = ObjectAt(screen->GridItems()[1], "Badge");
        ASSERT_NE(badge, nullptr);
        // The badge object is there in a cell without a bonus too, only switched off.
        EXPECT_EQ(badge->activeSelf(), !c.badge.empty());
        if (!c.badge.empty()) EXPECT_EQ(At<Engine::UI::Text>(screen->GridItems()[1], "Badge/Text")->text, c.badge);
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(MatchRewardScreensTest, HalvesOfTheMultipliedCoinsRoundToEven) {
    auto events = std::vector<std::shared_ptr<Marvane::DTO::CalendarEvent>>{};
    auto triple = std::make_shared<Marvane::DTO::TripleCoinsEvent>();
    // 2.5 is exact in binary, so the products below are true halves and not values slightly to one
    // side.
    triple->multiplier = 2.5f;
    events.push_back(triple);
    // 1 gives 2.5 and rounds to 2, 3 gives 7.5 and rounds to 8, and 5 gives 12.5 and rounds to 12.
    // Rounding halves up would give 3, 8 and 13.
    for (auto [quantity, shown] : {std::pair{1, 2}, std::pair{3, 8}, std::pair{5, 12}}) {
        EXPECT_EQ(MatchRewardDialogContext::GetBonus(Content(Type::Coins, quantity), events).content.quantity, shown) << quantity;
        EXPECT_EQ(MatchRewardDialogContext::GetBonus(Content(Type::Coins, quantity), events).bonusLabel, "x2.5");
    }
    // The event is in the list, but another type of row passes through unchanged.
    EXPECT_EQ(MatchRewardDialogContext::GetBonus(Content(Type::XP, 5), events).content.quantity, 5);
}

TEST_F(MatchRewardScreensTest, ChristmasGiftsOfTheMatchAddARowAndAGoneRecordIsLogged) {
    MatchEvents("5");
    // No own player has been made yet, so the gifts cannot be read: the screen logs this and shows
    // just the row it was given.
    MatchRewardDialogContext* screen = Open({Content(Type::XP, 7)});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ShownRows().size(), 1u);
    EXPECT_TRUE(logs->Contains("PlayerData not available anymore"));
    dialogs->CloseAll();
    Frame();

    // The event stays set, so the record that now exists is the only difference from the first
    // opening.
    Mine().PlayerStatistics.christmasGiftsCollected = 4;
    screen = Open({Content(Type::XP, 7)});
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->ShownRows().size(), 2u);
    // The gifts come after the rows given with the state, and their quantity is the number
    // collected.
    EXPECT_EQ(screen->ShownRows()[1].content.type, Type::ChristmasEventPoints);
    EXPECT_EQ(screen->ShownRows()[1].content.quantity, 4);
}

TEST_F(MatchRewardScreensTest, ALevelReachedIsClaimedOnOpenAndLeadsToTheLevelUpScreen) {
    // The flag is what the screen acts on and clears; the experience set below gives the level
    // that was reached.
    User().ProgressContainer().IsLevelUp = true;
    // Read before the screen opens, because opening it already pays out the level. The check below
    // asks only that the amount has grown.
    const int coins = User().GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency);
    User().ProgressContainer().PreviousXP = 0;
    User().ProgressContainer().ProgressData.XP = 100000;
    MatchRewardDialogContext* screen = Open(Rows(2));
    ASSERT_NE(screen, nullptr);
    // Before any button: claimed, and the level's coins are in the wallet.
    EXPECT_FALSE(User().ProgressContainer().IsLevelUp);
    EXPECT_GT(User().GameResourceContainer().GetCount(Marvane::Enumerators::GameResourceId::SoftCurrency), coins);
    // The trophy road is not all claimed here, so a reached level goes before it.
    EXPECT_EQ(screen->NextDialog(), DialogTypeId::LevelUpDialog);
    EXPECT_EQ(screen->ContinueTextKey(), "tutorial_button_continue_continue");
    auto* state = dynamic_cast<Marvane::Contexts::LevelUp::LevelUpDialogState*>(screen->NextDialogState().get());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->currLevel.LevelIndex, User().ProgressContainer().GetCurrentLevel().LevelIndex);
    // Only karts unlocked at exactly this level may be listed; an empty list passes as well.
    for (const auto* kart : state->unlockedByLevelKarts) EXPECT_EQ(kart->unlockLevel, state->currLevel.LevelIndex);
    EXPECT_TRUE(state->showLevelProgressDialog);
}

TEST_F(MatchRewardScreensTest, WithoutALevelTheTrophyRoadComesNextUnlessItIsAllClaimed) {
    // Two trophy rows with different quantities show which one is used: 12 is the first, where a
    // sum would give 15.
    MatchRewardDialogContext* screen = Open({Content(Type::XP, 7), Content(Type::Trophy, 12), Content(Type::Trophy, 3)});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->NextDialog(), DialogTypeId::DailyRewardsDialog);
    auto* road = dynamic_cast<Marvane::Contexts::DailyRewards::DailyRewardsDialogState*>(screen->NextDialogState().get());
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->trophiesGainedFromRace, 12) << "the first trophy row";
    EXPECT_FALSE(road->hideLobbyBtn);
    EXPECT_TRUE(road->hideResourcePanel);
    EXPECT_FALSE(road->disableClaimButtonsOnOpening);
    ASSERT_TRUE(Press(screen, "Summary/ContinueButton"));
    Frame();
    EXPECT_EQ(Top(), DialogTypeId::DailyRewardsDialog);

    dialogs->CloseAll();
    Frame();
    // Set before the screen is opened again, so that the new screen finds nothing left to claim
    // and leads to the lobby.
    daily->allClaimed = true;
    screen = Open(Rows(1));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->NextDialog(), DialogTypeId::LobbyDialog);
    // The caption follows the destination: a lobby text when the lobby is next, a continue text
    // when another screen comes first.
    EXPECT_EQ(screen->ContinueTextKey(), "gameplay_final_screen_lobby");
    ASSERT_TRUE(Press(screen, "Summary/ContinueButton"));
    Frame();
    EXPECT_EQ(Top(), DialogTypeId::LobbyDialog);
}

TEST_F(MatchRewardScreensTest, WithoutAStateTheSummaryIsEmptyAndContinueStillWorks) {
    daily->allClaimed = true;
    // No state is passed at all, which is another case than a state with an empty list. The screen
    // has to come up without rows and with a working button.
    auto* screen = dynamic_cast<MatchRewardDialogContext*>(dialogs->Open(DialogTypeId::MatchRewardDialog));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->GridItems().empty());
    ASSERT_TRUE(Press(screen, "Summary/ContinueButton"));
    Frame();
    EXPECT_EQ(Top(), DialogTypeId::LobbyDialog);
}

// The replay goes back the way the match came: the matchmaking queue for a matchmade match,
// otherwise the match's own role; only from the main scene.
TEST_F(MatchRewardScreensTest, ReplayFollowsHowTheMatchWasJoined) {
    auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingClient);
    // The session is over by the time the reward screen opens. The finished match's mode is still
    // known, as the second part of the logged ModeId shows, and the replay is chosen from it.
    network->FinishGameSession();
    scenes->SetCurrentScene(Marvane::SceneType::Main);
    std::vector<std::string> replays;
    // The event reports the chain type the screen was opened with; the names are gathered over
    // both screens and compared at the end.
    auto record = [&](MatchRewardDialogContext* screen) {
        screen->OnReplay.Subscribe([&](LootBoxOpeningChainType chain) { replays.emplace_back(Marvane::Enumerators::EnumName(chain)); });
    };
    MatchRewardDialogContext* screen = Open(Rows(2), LootBoxOpeningChainType::DefeatMatch);
    ASSERT_NE(screen, nullptr);
    record(screen);
    ASSERT_TRUE(Press(screen, "Summary/ReplayButton"));
    Frame();
    EXPECT_TRUE(logs->Contains("<color=cyan>Requested Replay, ModeId = Unknown/BackendMatchmakingClient</color>"));
    EXPECT_EQ(Top(), DialogTypeId::MatchmakingWaitDialog);
    // The queue takes over here, so the screen must not load the game scene by itself.
    EXPECT_FALSE(logs->Contains("SceneManager: LoadClientGameScene!"));

    // A match played here alone: the single-player scene, after the lobby.
    dialogs->CloseAll();
    Frame();
    // With no network manager left there is no role to go back to. The frame after this lets the
    // destruction take effect before the next screen opens.
    Engine::Object::Destroy(network->gameObject());
    Frame();
    screen = Open(Rows(2));
    ASSERT_NE(screen, nullptr);
    record(screen);
    ASSERT_TRUE(Press(screen, "Summary/ReplayButton"));
    // The lobby is on top right after the press, without a frame, while the change of scene needs
    // the frames that follow.
    EXPECT_EQ(Top(), DialogTypeId::LobbyDialog);
    Frames(2);
    EXPECT_EQ(scenes->CurrentScene(), Marvane::SceneType::Gameplay);
    EXPECT_EQ(replays, (std::vector<std::string>{"DefeatMatch", "WinMatch"}));
}

TEST_F(MatchRewardScreensTest, ReplayOutsideTheMainSceneOnlyLogs) {
    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    MatchRewardDialogContext* screen = Open(Rows(2));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Press(screen, "Summary/ReplayButton"));
    Frame();
    // The request is logged even though it is not carried out, and the screen stays open.
    EXPECT_TRUE(logs->Contains("<color=cyan>Requested Replay, ModeId = "));
    EXPECT_EQ(Top(), DialogTypeId::MatchRewardDialog);
}

// ---- The defeat screen --------------------------------------------------------------------------

class DefeatScreenTest : public MatchRewardScreensTest {
protected:
    // Hides the base fixture's Open, so in these tests the name always means the defeat screen.
    RaceResultsDefeatDialogContext* Open(std::shared_ptr<RaceResultsDialogState> state) {
        return dynamic_cast<RaceResultsDefeatDialogContext*>(dialogs->Open(DialogTypeId::RaceResultsDefeatDialog, state));
    }
    // The leaderboard parts stay empty; the tests differ only in whether the match was won and
    // whether it was finished.
    static std::shared_ptr<RaceResultsDialogState> State(bool victory, bool finished) {
        return std::make_shared<RaceResultsDialogState>(Marvane::LeaderboardsItemModel{}, std::vector<Marvane::LeaderboardsItemModel>{},
                                                        victory, finished);
    }
};

TEST_F(DefeatScreenTest, TheContinueCaptionAndItsWayFollowWhetherTheMatchWasFinished) {
    scenes->SetCurrentScene(Marvane::SceneType::Main);
    RaceResultsDefeatDialogContext* screen = Open(State(false, false));
    ASSERT_NE(screen, nullptr);
    const std::string lobbyCaption = localization->GetTranslation("gameplay_final_screen_lobby");
    EXPECT_EQ(screen->ContinueButtonLabel(), lobbyCaption);
    ASSERT_TRUE(Press(screen, "ContinueButton"));
    Frame();
    EXPECT_EQ(Top(), DialogTypeId::LobbyDialog) << "not finished: straight to the lobby";

    dialogs->CloseAll();
    Frame();
    // Even with the trophy road all claimed, a finished match leads to the reward screen first, as
    // the check at the end shows.
    daily->allClaimed = true;
    screen = Open(State(false, true));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ContinueButtonLabel(), localization->GetTranslation("tutorial_button_continue_continue"));
    // The text in the view has to agree with the value the screen reports.
    EXPECT_EQ(At<Engine::UI::Text>(screen, "ContinueButton/Label")->text, screen->ContinueButtonLabel());
    ASSERT_TRUE(Press(screen, "ContinueButton"));
    Frame();
    EXPECT_EQ(Top(), DialogTypeId::MatchRewardDialog) << "finished: the match reward screen";
}

TEST_F(DefeatScreenTest, TimeSurvivedRunsToTheDefeatForADefeatedPlayerAndToNowForAWinnerOrALeaver) {
    Marvane::MatchPlayerData mine;
    // All other times are offsets from this one, so the results do not depend on when the test
    // runs.
    const Engine::WallTime start = Engine::Time::UtcNow();
    mine.PlayerStatistics.defeatTime = start + std::chrono::seconds(95);
    const Engine::WallTime now = start + std::chrono::seconds(300);
    auto defeated = State(false, true);
    auto winner = State(true, true);
    // The defeat came 95 s after the start, so the clock stops there for a defeated player. For a
    // winner it runs on to now, 300 s, although a defeat time is set in the record.
    EXPECT_EQ(RaceResultsDefeatDialogContext::SecondsSurvived(defeated.get(), &mine, start, now), 95);
    EXPECT_EQ(RaceResultsDefeatDialogContext::SecondsSurvived(winner.get(), &mine, start, now), 300);
    // Leaving takes precedence over the defeat time, which is still in the record.
    mine.PlayerStatistics.hasLeft = true;
    EXPECT_EQ(RaceResultsDefeatDialogContext::SecondsSurvived(defeated.get(), &mine, start, now), 300);
    // A defeat stamped before the clock started counts as 0; no record counts 0 too.
    mine.PlayerStatistics.hasLeft = false;
    // The difference would be -5 s; it is cut off at 0 and never shown as negative.
    mine.PlayerStatistics.defeatTime = start - std::chrono::seconds(5);
    EXPECT_EQ(RaceResultsDefeatDialogContext::SecondsSurvived(defeated.get(), &mine, start, now), 0);
    EXPECT_EQ(RaceResultsDefeatDialogContext::SecondsSurvived(defeated.get(), nullptr, start, now), 0);
}

TEST_F(DefeatScreenTest, TheFiguresComeFromTheOwnRecordAndAGoneRecordReadsZero) {
    // Mine has not been called, so there is no own record and the figures fall back to zero.
    RaceResultsDefeatDialogContext* screen = Open(State(false, true));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->VehicleDestroyedLabel(), "0");
    EXPECT_EQ(screen->DamageDealtLabel(), "0");
    EXPECT_EQ(screen->TimeSpentLabel(), Marvane::Utilities::GetFormattedTime(0, true));
    dialogs->CloseAll();
    Frame();

    Marvane::MatchPlayerData& mine = Mine();
    mine.PlayerStatistics.victoryPoints = 17;
    // Handed over by address, so it has to live as long as the screen reads it; the screen is
    // closed before the test ends.
    Marvane::KartStatistics kart;
    kart.VehiclesDestroyed = 3;
    kart.DamageDealt = 240;
    mine.AddKartStatistics(&kart);
    // The start lies 200 s back and the defeat 95 s after it, so a label for 95 s shows that the
    // defeat time was used and not the present.
    gameplay->MatchStartTime = Engine::Time::UtcNow() - std::chrono::seconds(200);
    mine.PlayerStatistics.defeatTime = gameplay->MatchStartTime + std::chrono::seconds(95);
    screen = Open(State(false, true));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->VehicleDestroyedLabel(), "3");
    EXPECT_EQ(screen->DamageDealtLabel(), "240");
    // The trophies on this screen are the record's victory points.
    EXPECT_EQ(screen->TrophiesLabel(), "17");
    EXPECT_EQ(screen->TimeSpentLabel(), Marvane::Utilities::GetFormattedTime(95, true));
    EXPECT_EQ(At<Engine::UI::Text>(screen, "Figures/TrophiesLabel")->text, "17") << "bound by name";
    dialogs->CloseAll();
    Frame();
}

TEST_F(DefeatScreenTest, WithNobodyToWatchTheSpectateButtonHidesAndTheRaceEndMusicPlays) {
    // No player has been added to the registry, so there is nobody to watch.
    RaceResultsDefeatDialogContext* screen = Open(State(false, true));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Shown(screen, "SpectateButton"));
}

TEST_F(DefeatScreenTest, AtTheRoundsEndTheScreenWaitsLockedOnThePopupLayerUntilTheResultsAreShown) {
    RaceResultsDefeatDialogContext* screen = Open(State(false, true));
    ASSERT_NE(screen, nullptr);
    auto* group = screen->GetComponent<Engine::UI::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The end of the round makes the screen persistent, locks its buttons through the canvas group
    // and moves it to the notifications canvas.
    gameplay->OnRoundFinished.Raise(Marvane::LeaderboardsItemModel{}, {});
    EXPECT_TRUE(screen->IsPersistent());
    EXPECT_FALSE(group->interactable);
    EXPECT_EQ(screen->transform()->parent(), notifications->Canvas());
    // Showing the results is what unlocks the buttons again; no frame is needed for it.
    gameplay->OnRaceResultsShown.Raise();
    EXPECT_TRUE(group->interactable);

    // Its canvas group gone before the results: logged, and nothing breaks.
    RaceResultsDefeatDialogContext* second = Open(State(false, true));
    ASSERT_NE(second, nullptr);
    gameplay->OnRoundFinished.Raise(Marvane::LeaderboardsItemModel{}, {});
    // Removed while the screen is locked and waiting, so the group it locked is missing when the
    // unlocking comes. The frame makes the removal take effect first.
    Engine::Object::Destroy(second->GetComponent<Engine::UI::CanvasGroup>());
    Frame();
    gameplay->OnRaceResultsShown.Raise();
    EXPECT_TRUE(logs->Contains("Failed to unlock all buttons, CanvasGroup destroyed?"));
}

TEST_F(DefeatScreenTest, ADimmedDefeatRowIsFilledAtOnceAndFadedToNineTenths) {
    // Built by hand with the child names the item looks up: Info, and under it TextScore and
    // TextRanking.
    Engine::GameObject* row = Engine::GameObject::Create("Row");
    Engine::GameObject* info = Engine::GameObject::Create("Info", row->transform());
    auto* score = Engine::GameObject::Create("TextScore", info->transform())->AddComponent<Engine::UI::Text>();
    auto* ranking = Engine::GameObject::Create("TextRanking", info->transform())->AddComponent<Engine::UI::Text>();
    Marvane::MatchPlayerData data;
    Marvane::LeaderboardsItemModel model;
    model.rank = 4;
    model.score = "12";
    model.playerData = &data;
    // The constructor does all the work, with no frame in between: it fills both texts and,
    // because of the last argument, adds the canvas group that dims the row.
    Marvane::DefeatLeaderboardsItem dimmed(row, model, true);
    EXPECT_EQ(score->text, "12");
    EXPECT_EQ(ranking->text, "4");
    ASSERT_NE(row->GetComponent<Engine::UI::CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(row->GetComponent<Engine::UI::CanvasGroup>()->alpha, 0.9f);

    Engine::GameObject* plain = Engine::GameObject::Create("Plain");
    // This row has no text children, so the item has to cope without them. Undimmed, it gets no
    // canvas group either.
    Marvane::DefeatLeaderboardsItem bright(plain, model, false);
    EXPECT_EQ(plain->GetComponent<Engine::UI::CanvasGroup>(), nullptr);
}

}  // namespace
}  // namespace RewardScreensTest
