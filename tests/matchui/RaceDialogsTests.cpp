/*
 * Exercises the screens around a match: the starter cover, the race-end cover, the results with
 * their rows, podium, figures and buttons, and the title animation. Tests build ranked rows by
 * hand, wrap them in a results state and open the screen with it on the fixture's dialog stack,
 * then press buttons and read the stack, the scene and the texts. The rows point at player records
 * that the fixture owns. The podium in VictoryDrivers::Skins is shared by the results and reward
 * screens and outlives both, so it is emptied around each test.
 */
#include <gtest/gtest.h>

// The fixture first: it brings the sign-in service, whose header must come before any other
// header that opens namespace Marvane::UI.
#include "progression/RewardScreensFixture.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Utilities.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/fading/FadeImage.h"
#include "app/sound/SoundManager.h"
#include "app/sound/SoundSource.h"
#include "garage/DriverObjectSelector.h"
#include "match/GameplayManager.h"
#include "match/MatchPlayerData.h"
#include "matchui/EndMatchImage.h"
#include "matchui/MatchStarterDialogContext.h"
#include "matchui/RaceDialogStates.h"
#include "matchui/RaceDialogViews.h"
#include "matchui/RaceEndDialogContext.h"
#include "matchui/RaceResultsDialogContext.h"
#include "matchui/VictoryDrivers.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Application.h"
#include "platform/engine/RectTransform.h"
#include "platform/net/INetworkRuntime.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsManager.h"
#include "progression/LootboxOpeningState.h"
#include "progression/MatchRewardDialogContext.h"
#include "support/KnownText.h"

namespace RaceDialogsTest {
namespace {

using DialogTest::DialogTypeId;
using Marvane::LeaderboardsItemModel;
using Marvane::MatchPlayerData;
using Marvane::Contexts::DriverObjectSelector;
using Marvane::Contexts::MatchStarterDialogContext;
using Marvane::Contexts::RaceDialogViews;
using Marvane::Contexts::RaceEndDialogContext;
using Marvane::Contexts::RaceResultsDialogContext;
using Marvane::Contexts::VictoryDrivers;
using Marvane::Dialogs::RaceCompletedEndDialogState;
using Marvane::Dialogs::RaceDefeatedEndDialogState;
using Marvane::Dialogs::RaceResultsDialogState;
using Suit = Marvane::Enumerators::DriverSuit;

// The screens around a match in the dialog world: the match service (with its rewards), the
// calendar and the trophy road the reward screens read, and plain lobby and matchmaking screens.
class RaceDialogsTest : public RewardScreensTest::RewardScreensFixture {
protected:
    void AddServices(Marvane::ServiceLocator& registry) override {
        registry.AddOwned(std::make_unique<Marvane::CalendarEventsManager>());
        registry.AddOwned(std::make_unique<Marvane::DailyRewardsManager>());
        // The registry owns the service; gameplay is only a borrowed pointer to it, for the tests
        // to start rounds and set match data.
        gameplay = registry.AddOwned(std::make_unique<Marvane::GameplayManager>());
    }
    void SetUp() override {
        RewardScreensFixture::SetUp();
        RaceDialogViews::RegisterAll();
        // These two get an empty test context as their template, so moving to them can be checked
        // on the stack without their real content.
        for (DialogTypeId id : {DialogTypeId::MatchmakingWaitDialog, DialogTypeId::DailyRewardsDialog})
            Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(id), [](Engine::GameObject& root) {
                root.AddComponent<DialogTest::TestDialogContext>();
            });
        // The list is static: a podium recorded by one test would otherwise still be there for the
        // next, and the checks on its size would depend on the order of the tests.
        VictoryDrivers::Skins.clear();
    }
    void TearDown() override {
        VictoryDrivers::Skins.clear();
        RewardScreensFixture::TearDown();
    }

    // DebugDialog stands for an empty stack. No test here opens that dialog, so a comparison with
    // an expected type fails cleanly when nothing is open.
    DialogTypeId Top() const {
        auto* last = dialogs->GetLast();
        return last != nullptr ? last->DialogType() : DialogTypeId::DebugDialog;
    }
    int OpenCount(DialogTypeId type) const {
        int count = 0;
        for (DialogTypeId open : dialogs->GetDialoguesChain()) count += open == type;
        return count;
    }

    // A ranked row of a player the test keeps; the score is its victory points.
    LeaderboardsItemModel Row(int rank, const std::string& name, Suit suit = Suit::Suit1) {
        auto player = std::make_unique<MatchPlayerData>();
        player->Name = name;
        player->SelectedCustomization.suit = suit;
        // Falls as the rank number rises, so rank 1 has 99 points and rank 3 has 97. The score
        // text is made from it just below and stays as it is when a test changes the points later.
        player->PlayerStatistics.victoryPoints = 100 - rank;
        LeaderboardsItemModel row;
        row.rank = rank;
        row.score = std::to_string(player->PlayerStatistics.victoryPoints);
        // A raw pointer to the record. The unique_ptr is moved into players next, which leaves the
        // record itself where it is, so the pointer holds for the rest of the test even when the
        // vector grows.
        row.playerData = player.get();
        players.push_back(std::move(player));
        return row;
    }
    std::vector<LeaderboardsItemModel> Rows(int count) {
        std::vector<LeaderboardsItemModel> rows;
        for (int i = 1; i <= count; ++i) rows.push_back(Row(i, "Player" + std::to_string(i)));
        return rows;
    }
    static std::shared_ptr<RaceResultsDialogState> State(std::vector<LeaderboardsItemModel> rows, bool victory = true,
                                                         bool finished = true) {
        // The first row counts as the own one, or a default row when there are none. It has to be
        // copied before rows is moved into the state.
        LeaderboardsItemModel mine = rows.empty() ? LeaderboardsItemModel{} : rows.front();
        return std::make_shared<RaceResultsDialogState>(mine, std::move(rows), victory, finished);
    }
    RaceResultsDialogContext* OpenResults(std::shared_ptr<RaceResultsDialogState> state) {
        return dynamic_cast<RaceResultsDialogContext*>(dialogs->Open(DialogTypeId::RaceResultsDialog, std::move(state)));
    }
    // The own player of a match whose objects still exist, as the match service knows it.
    MatchPlayerData& Mine() {
        // The registry needs both steps: the player is added and then named as the own one. Until
        // a test calls this, the match service has no own record and the results show zeros.
        auto* player = MakeObject("Me")->AddComponent<Marvane::MatchPlayerBehaviour>();
        gameplay->PlayersRegistry()->Add(player);
        gameplay->PlayersRegistry()->InitializeMyPlayer(player);
        return *gameplay->PlayersRegistry()->MyPlayerData();
    }
    static std::string TemplateOf(const Engine::GameObject* row) {
        std::string name = row->name();
        const std::string suffix = "(Clone)";
        // An instance carries its template's name plus the suffix, so "Row(Clone)" becomes "Row".
        // The size is tested first because the offset is an unsigned difference that would wrap
        // for a name shorter than the suffix.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.erase(name.size() - suffix.size());
        return name;
    }
    static std::string TextAt(Engine::Component* root, const std::string& path) {
        auto* text = At<Engine::UI::Text>(root, path);
        // A missing text comes back as a message with its path, so a failed comparison shows which
        // object was not found.
        return text != nullptr ? text->text : std::string("<missing " + path + ">");
    }
    // The suits a podium character shows.
    static std::vector<Suit> ShownSuits(const DriverObjectSelector* character) {
        // Adds one entry per active part and not per suit. The podium tests compare with a list of
        // one, so they also fail when a second part, of the same suit or another, is left on. A
        // part counts by its own flag, even under a hidden parent.
        std::vector<Suit> shown;
        for (const auto& suit : character->suits)
            if (suit.parts)
                for (const auto& part : *suit.parts)
                    if (part && part->activeSelf()) shown.push_back(suit.type);
        return shown;
    }

    Marvane::GameplayManager* gameplay = nullptr;
    // Owns the records that the rows point to, so nothing may be removed from it while a screen
    // that was opened with those rows is still up.
    std::vector<std::unique_ptr<MatchPlayerData>> players;
};

// ---- The match starter --------------------------------------------------------------------------

TEST_F(RaceDialogsTest, TheMatchStarterKeepsTheScreenAwakeUntilTheRoundStartsAndThenCloses) {
    // Set to something other than NeverSleep first, so the value read after the opening has to
    // come from the dialog.
    Engine::Screen::SetSleepTimeout(static_cast<int>(Engine::SleepTimeout::SystemSetting));
    ASSERT_FALSE(gameplay->RoundStarted());
    auto* starter = dynamic_cast<MatchStarterDialogContext*>(dialogs->Open(DialogTypeId::MatchStarterDialog));
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(Engine::Screen::SleepTimeout(), static_cast<int>(Engine::SleepTimeout::NeverSleep));
    Frames(30);
    EXPECT_EQ(OpenCount(DialogTypeId::MatchStarterDialog), 1) << "waits for the round";

    gameplay->StartRound();
    // Read without a frame in between: the dialog has to leave the stack during the StartRound
    // call itself.
    EXPECT_EQ(OpenCount(DialogTypeId::MatchStarterDialog), 0);
    Frame();
    // A later round start finds no cover and no handler of the gone one.
    gameplay->StartRound();
    Frame();
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
}

TEST_F(RaceDialogsTest, AMatchStarterOpenedWhileTheRoundRunsClosesAtOnce) {
    gameplay->StartRound();
    ASSERT_TRUE(gameplay->RoundStarted());
    // The lobby lies underneath so that the immediate close has something to uncover; the starter
    // must take away itself and nothing else.
    dialogs->Open(DialogTypeId::LobbyDialog);
    dialogs->Open(DialogTypeId::MatchStarterDialog);
    EXPECT_EQ(OpenCount(DialogTypeId::MatchStarterDialog), 0);
    EXPECT_EQ(Top(), DialogTypeId::LobbyDialog);
    Frame();
}

// ---- The race-end cover -------------------------------------------------------------------------

TEST_F(RaceDialogsTest, EitherRaceEndStateFadesTheCoverInOverItsTimeAndOtherStatesShowItWithoutTheFade) {
    struct Case {
        const char* name;
        Marvane::Dialogs::DialogStatePtr state;
        bool fades;
    };
    // The first argument of a race-end state switches the fade on and the second is its length in
    // seconds. A null state or one of another type must open the cover without failing.
    const Case cases[] = {
        {"completed (true, 4)", std::make_shared<RaceCompletedEndDialogState>(true, 4.0f), true},
        {"defeated (true, 4)", std::make_shared<RaceDefeatedEndDialogState>(true, 4.0f), true},
        {"completed without the fade", std::make_shared<RaceCompletedEndDialogState>(false, 4.0f), false},
        {"no state", nullptr, false},
        {"another dialog's state", std::make_shared<DialogTest::TestDialogState>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cover = dynamic_cast<RaceEndDialogContext*>(dialogs->Open(DialogTypeId::RaceEndDialog, c.state));
        ASSERT_NE(cover, nullptr);
        ASSERT_NE(cover->fadeImage, nullptr);
        auto* image = cover->fadeImage->GetComponent<Engine::UI::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->color.a, 0.0f);
        // 2 s into a 4 s fade. The bounds of 0.2 and 0.8 are wide, so they hold for an eased curve
        // as well as a straight one. The further 2.05 s make 4.05 s, just past the end, where the
        // cover has to be fully opaque.
        Simulate(2.0);
        if (c.fades) {
            EXPECT_GT(image->color.a, 0.2f);
            EXPECT_LT(image->color.a, 0.8f) << "halfway through its 4 s";
        }
        Simulate(2.05);
        EXPECT_FLOAT_EQ(image->color.a, c.fades ? 1.0f : 0.0f);
        // Each case opens its own cover; one left over from the case before would already be faded
        // in.
        dialogs->CloseAll();
        Frame();
    }
}

// ---- The results: rows ---------------------------------------------------------------------------

TEST_F(RaceDialogsTest, RowsTakeTheTemplatesOfTheFirstThreePlacesThenTheDefaultOneAndTheNamesArePlainText) {
    std::vector<LeaderboardsItemModel> rows = Rows(6);
    // Changed after the row was built. The row only points to the record, so the screen and the
    // log line both show the new name.
    players[1]->Name = "<b>Bold</b>";
    RaceResultsDialogContext* screen = OpenResults(State(rows));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Items().size(), 6u);
    const std::vector<std::string> expected = {RaceDialogViews::FirstPlaceRow, RaceDialogViews::SecondPlaceRow,
                                               RaceDialogViews::ThirdPlaceRow, RaceDialogViews::DefaultRow,
                                               RaceDialogViews::DefaultRow, RaceDialogViews::DefaultRow};
    Engine::Transform* container = screen->transform()->Find("Leaderboards/Items");
    ASSERT_NE(container, nullptr);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Engine::GameObject* row = screen->Items()[i]->SelfObject();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(TemplateOf(row), expected[i]) << "place " << i + 1;
        EXPECT_EQ(row->transform()->parent(), container);
    }
    // Index 1 is second place, the player whose name was given markup above.
    auto* name = At<Engine::UI::Text>(screen->Items()[1]->SelfObject()->transform(), "Info/TextName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, "<b>Bold</b>");
    EXPECT_FALSE(name->richText) << "a player's name is shown as typed";
    EXPECT_TRUE(logs->Contains(
        "<color=green>Race Results, Player names: - Player1 - <b>Bold</b> - Player3 - Player4 - Player5 - Player6</color>"));
}

TEST_F(RaceDialogsTest, TheTutorialShowsTwoRowsAndTheLogStillNamesEveryPlayer) {
    tutorial->SetTutorial(true);
    RaceResultsDialogContext* screen = OpenResults(State(Rows(5)));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Items().size(), 2u);
    EXPECT_TRUE(logs->Contains("Player names: - Player1 - Player2 - Player3 - Player4 - Player5</color>"));
}

TEST_F(RaceDialogsTest, WithFewerThanFourRowTemplatesNoRowsAreShownAndTheRestOfTheScreenWorks) {
    Marvane::MatchPlayerData& mine = Mine();
    mine.PlayerStatistics.victoryPoints = 12;
    // The last argument says that the match was not finished, which is why Continue leads to the
    // lobby at the end of this test and not to the reward screens.
    RaceResultsDialogContext* screen = OpenResults(State(Rows(5), true, false));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Items().size(), 5u);
    // The five rows exist already and taking a template away does not touch them. The shortage
    // shows only when the rows are made again, which is why another screen is opened over this one
    // and closed.
    screen->_itemTemplates.pop_back();
    // A screen opened over the results and closed again: the rows are made anew.
    dialogs->Open(DialogTypeId::MatchmakingWaitDialog);
    EXPECT_TRUE(screen->Items().empty()) << "left: the rows go";
    dialogs->CloseLast();
    EXPECT_TRUE(screen->Items().empty());
    EXPECT_TRUE(logs->Contains("RaceResultsDialog needs 4 row templates (places 1, 2, 3 and a default one), it has 3"));
    Frame();
    // Items() is the screen's own list, this is the scene. After the frame the row objects
    // themselves have to be gone from the container, not just forgotten.
    EXPECT_EQ(screen->transform()->Find("Leaderboards/Items")->childCount(), 0);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    ASSERT_TRUE(Press(screen, "ContinueButton"));
    Frame();
    EXPECT_EQ(Top(), DialogTypeId::LobbyDialog);
}

TEST_F(RaceDialogsTest, TheOwnRowShowsTheOwnVictoryPointsAndPlaceFromItsPlaceInTheView) {
    std::vector<LeaderboardsItemModel> rows = Rows(4);
    // Built directly and not with State, which would take the first row as the own one; here it
    // has to be the third.
    auto state = std::make_shared<RaceResultsDialogState>(rows[2], rows, true, true);
    // Row gave rank 3 the points 97 and the score text "97". Changing only the points shows that
    // the own row reads the player's record and not the text in the row.
    players[2]->PlayerStatistics.victoryPoints = 41;
    RaceResultsDialogContext* screen = OpenResults(state);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->MyRanking(), nullptr);
    // The own row is bound to an object that is already part of the screen and is not made from a
    // template, so it is not removed with the other rows when the screen is left.
    EXPECT_EQ(screen->MyRanking()->SelfObject(), ObjectAt(screen, RaceResultsDialogContext::MyRankingPath));
    EXPECT_EQ(TextAt(screen, "Leaderboards/MyRanking/Info/TextScore"), "41");
    EXPECT_EQ(TextAt(screen, "Leaderboards/MyRanking/Info/TextName"), "Player3");
    EXPECT_EQ(TextAt(screen, "Leaderboards/MyRanking/Info/TextRanking"), "3");
    // The own row stays when the screen is left and comes back.
    dialogs->Open(DialogTypeId::MatchmakingWaitDialog);
    dialogs->CloseLast();
    EXPECT_NE(ObjectAt(screen, RaceResultsDialogContext::MyRankingPath), nullptr);
}

// ---- Victory or defeat --------------------------------------------------------------------------

TEST_F(RaceDialogsTest, AVictoryDressesOnePodiumCharacterPerRowInItsPlayersSuitAndRecordsThePodium) {
    struct Case {
        int rows;
        std::size_t dressed;
    };
    // The podium has three characters, so the number dressed is the smaller of the row count and
    // 3: one row dresses one, two dress two and five dress three.
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{5, 3}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        // The first three suits differ from each other, so a character dressed from the wrong row
        // would be noticed.
        const Suit suits[] = {Suit::Suit3, Suit::PredatorSkin, Suit::Suit2, Suit::Suit1, Suit::Suit3};
        std::vector<LeaderboardsItemModel> rows;
        for (int i = 0; i < c.rows; ++i) rows.push_back(Row(i + 1, "P" + std::to_string(i + 1), suits[i]));
        RaceResultsDialogContext* screen = OpenResults(State(rows));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->_characters.size(), 3u);
        EXPECT_TRUE(ObjectAt(screen, "Victory")->activeSelf());
        EXPECT_FALSE(ObjectAt(screen, "Defeat")->activeSelf());
        // Nothing clears the list between the cases, so each victory has to replace it. If it were
        // added to, the second case would find 3 entries where it expects 2.
        ASSERT_EQ(VictoryDrivers::Skins.size(), c.dressed);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::vector<Suit> shown = ShownSuits(screen->_characters[i]);
            if (i < c.dressed) {
                EXPECT_EQ(shown, std::vector<Suit>{suits[i]}) << "character " << i + 1;
                EXPECT_EQ(VictoryDrivers::Skins[i].suit, suits[i]);
            } else {
                EXPECT_TRUE(shown.empty()) << "character " << i + 1 << " has no row";
            }
        }
        dialogs->CloseAll();
        Frame();
    }
}

// The shown title pops in, shakes, holds and shrinks away; the hidden one stays still.
TEST_F(RaceDialogsTest, TheShownTitlePlaysTheEndImageAnimation) {
    for (bool victory : {true, false}) {
        SCOPED_TRACE(victory ? "victory" : "defeat");
        RaceResultsDialogContext* screen = OpenResults(State(Rows(3), victory, true));
        ASSERT_NE(screen, nullptr);
        auto* shown = At<Marvane::Contexts::EndMatchImage>(screen, victory ? "Victory/Title" : "Defeat/Title");
        ASSERT_NE(shown, nullptr);
        Frame();
        EXPECT_TRUE(shown->IsAnimating());
        // The pop-in takes 0.5 s and the shake 0.15 s; 0.25 s more lands in the hold, where the
        // scale has to be exactly 1 again. The next second carries it past the end of the shrink.
        Simulate(0.5 + 0.15 + 0.25);
        EXPECT_NEAR(shown->transform()->localScale().x, 1.0f, 1e-3f);
        Simulate(1.0);
        EXPECT_FALSE(shown->IsAnimating());
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(RaceDialogsTest, ADefeatShowsTheDefeatLookAndKeepsTheLastVictorysPodium) {
    // Stands in the list as the podium of an earlier win. Its single entry differs from the three
    // Suit1 rows opened next, so a defeat that recorded its own rows would show in both the size
    // and the suit.
    VictoryDrivers::Skins = {{Suit::Suit2}};
    RaceResultsDialogContext* screen = OpenResults(State(Rows(3), false, true));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(ObjectAt(screen, "Victory")->activeSelf());
    EXPECT_TRUE(ObjectAt(screen, "Defeat")->activeSelf());
    ASSERT_EQ(VictoryDrivers::Skins.size(), 1u);
    EXPECT_EQ(VictoryDrivers::Skins[0].suit, Suit::Suit2);
    for (const DriverObjectSelector* character : screen->_characters) EXPECT_TRUE(ShownSuits(character).empty());
}

TEST_F(RaceDialogsTest, VictoryDriversShowTheRecordedPodiumInLoopsForTheDriversItHas) {
    VictoryDrivers::Skins = {{Suit::Suit3}, {Suit::PredatorSkin}, {Suit::Suit2}};
    Engine::GameObject* podium = MakeObject("Podium");
    std::vector<DriverObjectSelector*> drivers;
    {
        Engine::BuildScope scope;
        auto* victory = podium->AddComponent<VictoryDrivers>();
        // Two drivers for three recorded skins: the podium has to go by the drivers it has and
        // leave the third skin unused. Their own event subscription is off, so the suits come from
        // the recorded podium.
        for (int i = 0; i < 2; ++i) {
            auto* driver = MakeObject("Driver" + std::to_string(i), podium->transform())->AddComponent<DriverObjectSelector>();
            driver->subscribeToEvents = false;
            victory->drivers.emplace_back(driver);
            drivers.push_back(driver);
        }
    }
    Frame();
    EXPECT_EQ(drivers[0]->Suit, Suit::Suit3);
    EXPECT_EQ(drivers[1]->Suit, Suit::PredatorSkin);
}

// ---- Continue and replay ------------------------------------------------------------------------

TEST_F(RaceDialogsTest, ALeaverReadsLobbyAndContinueGoesBackToTheLobbyWithoutTheRewardScreens) {
    // The second flag, finished, is false, which is what marks a leaver. It changes both the label
    // of Continue and where it leads.
    RaceResultsDialogContext* screen = OpenResults(State(Rows(3), false, false));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextAt(screen, "ContinueButton/Label"), MarvaneTest::KnownText(*localization, "gameplay_final_screen_lobby"));
    ASSERT_TRUE(Press(screen, "ContinueButton"));
    Frame();
    EXPECT_EQ(Top(), DialogTypeId::LobbyDialog);
    EXPECT_EQ(OpenCount(DialogTypeId::RaceResultsDialog), 0);
    EXPECT_EQ(OpenCount(DialogTypeId::MatchRewardDialog), 0);
}

TEST_F(RaceDialogsTest, AFinishedMatchsContinueHandsTheStateToTheRewardScreens) {
    std::vector<LeaderboardsItemModel> rows = Rows(3);
    // Replaces the 99 points that Row gave the first player. The own player is never registered
    // with the match service here, so the 9 can reach the reward screen only through the row in
    // the state.
    players[0]->PlayerStatistics.victoryPoints = 9;
    RaceResultsDialogContext* screen = OpenResults(State(rows, true, true));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextAt(screen, "ContinueButton/Label"), MarvaneTest::KnownText(*localization, "tutorial_button_continue_continue"));
    ASSERT_TRUE(Press(screen, "ContinueButton"));
    Frame();
    ASSERT_EQ(Top(), DialogTypeId::MatchRewardDialog);
    auto* rewards = dynamic_cast<Marvane::Contexts::MatchRewardDialogContext*>(dialogs->GetLast());
    ASSERT_NE(rewards, nullptr);
    // The own row's victory points come through as the trophy row.
    bool trophies = false;
    // The content may hold other rewards in any order, so the loop looks for a trophy row with
    // that amount and not at a fixed position.
    for (const auto& row : *rewards->State()->Content)
        trophies = trophies || (row.type == RewardScreensTest::StoreItemContentType::Trophy && row.quantity == 9);
    EXPECT_TRUE(trophies);
    EXPECT_EQ(rewards->State()->ChainType, Marvane::LootBoxOpeningChainType::WinMatch);
    EXPECT_TRUE(screen->Items().empty()) << "left under the rewards: its rows go";

    // The reward screen of a victory shows the results' podium again, in loops.
    Frame();
    auto* podium = At<VictoryDrivers>(rewards, "VictoryDecorations/VictoryDrivers");
    ASSERT_NE(podium, nullptr);
    EXPECT_TRUE(podium->gameObject()->activeInHierarchy());
    // The results screen filled this list when it opened and the reward screen's podium reads it.
    // All three rows wear the default suit, so this shows that each driver is dressed; telling the
    // places apart is left to the tests with different suits.
    ASSERT_EQ(VictoryDrivers::Skins.size(), 3u);
    ASSERT_EQ(podium->drivers.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ShownSuits(podium->drivers[i].Get()), std::vector<Suit>{VictoryDrivers::Skins[i].suit}) << i;
}

TEST_F(RaceDialogsTest, LobbyClosesTheResultsToTheLobby) {
    RaceResultsDialogContext* screen = OpenResults(State(Rows(2)));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Press(screen, "LobbyButton"));
    Frame();
    // The test did not open a lobby itself, so the press has to open one as well as close the
    // results.
    EXPECT_EQ(Top(), DialogTypeId::LobbyDialog);
    EXPECT_EQ(dialogs->GetDialoguesChain().size(), 1u);
}

// The local role, for a round started under it.
class RoleRuntime : public Marvane::INetworkRuntime {
public:
    explicit RoleRuntime(Marvane::PeerRole role) : _role(role) {}
    Marvane::PeerRole LocalRole() const override { return _role; }
    // Only the role carries information. The other answers are neutral: nothing is attached or
    // owned, the connections are default ones and sent events are dropped.
    bool IsAttached(Marvane::NetworkId) const override { return false; }
    bool IsOwner(Marvane::NetworkId) const override { return false; }
    Marvane::ConnectionId OwnerConnection(Marvane::NetworkId) const override { return {}; }
    Marvane::ConnectionId ControllerConnection(Marvane::NetworkId) const override { return {}; }
    int SpawnableId(Marvane::NetworkId) const override { return 0; }
    bool OwnsAttachedEntityOf(Marvane::ConnectionId, int) const override { return false; }
    const Marvane::NetworkState* ControlledState(Marvane::ConnectionId, int) const override { return nullptr; }
    void Send(Marvane::NetworkEvent*) override {}

private:
    Marvane::PeerRole _role;
};

// The last match was over: a client goes to the queue's wait screen above the lobby, not into the
// last session's scene.
TEST_F(RaceDialogsTest, ReplayAsAClientGoesThroughMatchmakingAgainAndOnlyFromTheMainScene) {
    RoleRuntime client(Marvane::PeerRole::Client);
    // The role only has to be in place while the round starts, and the runtime is taken away again
    // straight after. NetworkState must still read Client once the round is over, because the
    // choice of where Replay leads depends on it.
    Marvane::SetCurrentNetworkRuntime(&client);
    gameplay->StartRound();
    Marvane::SetCurrentNetworkRuntime(nullptr);
    gameplay->FinishRound();
    ASSERT_EQ(gameplay->NetworkState(), Marvane::Enumerators::NetworkState::Client);

    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    RaceResultsDialogContext* screen = OpenResults(State(Rows(2)));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Press(screen, "ReplayButton"));
    Frame();
    // Press succeeded, so the button was there and took the press; it is the handler that must do
    // nothing in this scene.
    EXPECT_EQ(Top(), DialogTypeId::RaceResultsDialog) << "outside the main scene nothing happens";

    scenes->SetCurrentScene(Marvane::SceneType::Main);
    ASSERT_TRUE(Press(screen, "ReplayButton"));
    Frame();
    // The chain lists the top dialog first, so this is the wait screen above the lobby with the
    // results gone.
    EXPECT_EQ(dialogs->GetDialoguesChain(),
              (std::vector<DialogTypeId>{DialogTypeId::MatchmakingWaitDialog, DialogTypeId::LobbyDialog}))
        << "the wait screen on top";
    // Gives a scene load that was started by mistake a few frames to show before the scene and the
    // log are read.
    Frames(3);
    EXPECT_EQ(scenes->CurrentScene(), Marvane::SceneType::Main);
    EXPECT_FALSE(logs->Contains("LoadClientGameScene"));
}

TEST_F(RaceDialogsTest, ReplayOfASinglePlayerMatchLoadsTheSinglePlayerScene) {
    scenes->SetCurrentScene(Marvane::SceneType::Main);
    // No round has been started in this test, so this is the state the service begins with.
    ASSERT_EQ(gameplay->NetworkState(), Marvane::Enumerators::NetworkState::SinglePlayer);
    RaceResultsDialogContext* screen = OpenResults(State(Rows(2)));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Press(screen, "ReplayButton"));
    // Read straight after the press: the dialogs are closed within it, while the scene change gets
    // two frames to happen.
    EXPECT_TRUE(dialogs->GetDialoguesChain().empty());
    Frames(2);
    EXPECT_EQ(scenes->CurrentScene(), Marvane::SceneType::Gameplay);
    EXPECT_NE(gameplay->GameplayMode(), Marvane::Enumerators::GameplayMode::Tutorial);
}

// ---- Figures, background, share ------------------------------------------------------------------

TEST_F(RaceDialogsTest, TheTimeRunsToNowOnAVictoryAndToTheDefeatOtherwiseNeverBelowZero) {
    MatchPlayerData mine;
    // All times are passed in and derived from this one, so the results are exact and do not
    // depend on how long the test takes.
    const Engine::WallTime start = Engine::Time::UtcNow();
    const Engine::WallTime now = start + std::chrono::seconds(300);
    // A defeat 95 s after the start. A victory ignores it and counts the full 300 s to now, a
    // defeat stops at 95.
    mine.PlayerStatistics.defeatTime = start + std::chrono::seconds(95);
    EXPECT_EQ(RaceResultsDialogContext::SecondsInMatch(true, &mine, start, now), 300);
    EXPECT_EQ(RaceResultsDialogContext::SecondsInMatch(false, &mine, start, now), 95);
    // Five seconds before the start would count as -5 and has to be held at 0. The same goes for a
    // now that lies 1.5 s before the start, and a missing record gives 0 even on a victory.
    mine.PlayerStatistics.defeatTime = start - std::chrono::seconds(5);
    EXPECT_EQ(RaceResultsDialogContext::SecondsInMatch(false, &mine, start, now), 0);
    EXPECT_EQ(RaceResultsDialogContext::SecondsInMatch(true, &mine, start, start - std::chrono::milliseconds(1500)), 0);
    EXPECT_EQ(RaceResultsDialogContext::SecondsInMatch(true, nullptr, start, now), 0);
}

TEST_F(RaceDialogsTest, TheFiguresComeFromTheOwnMatchDataWithTheTimeInMinutesAndSecondsOrHours) {
    RaceResultsDialogContext* screen = OpenResults(State(Rows(2)));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextAt(screen, "Statistics/VehicleDestroyed"), "0") << "no match data";
    EXPECT_EQ(TextAt(screen, "Statistics/DamageDealt"), "0");
    EXPECT_EQ(TextAt(screen, "Statistics/TimeSpent"), Marvane::Utilities::GetFormattedTime(0, true));
    dialogs->CloseAll();
    Frame();

    MatchPlayerData& mine = Mine();
    Marvane::KartStatistics kart;
    kart.VehiclesDestroyed = 3;
    kart.DamageDealt = 240;
    mine.AddKartStatistics(&kart);
    struct Case {
        bool victory;
        int sinceStart, defeatAfter;
        const char* time;
    };
    // 125 s are 2 * 60 + 5, shown without hours. 3725 s are 3600 + 125, so the hour part appears.
    // On a victory defeatAfter plays no part, which the 0 there shows: stopping at it would read
    // 0m 0s.
    const Case cases[] = {
        {true, 125, 0, "2m 5s"},
        {true, 3725, 0, "1h 2m 5s"},
        {false, 300, 95, "1m 35s"},  // stops at the defeat
        {false, 300, -4, "0m 0s"},   // a defeat stamped before the start counts 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // The screen measures against the current clock, so the start is placed in the past and
        // the screen opened right away: a start 125 s ago reads 2m 5s.
        gameplay->MatchStartTime = Engine::Time::UtcNow() - std::chrono::seconds(c.sinceStart);
        // Counted from the start and not from now, so -4 puts the defeat before the match began.
        mine.PlayerStatistics.defeatTime = gameplay->MatchStartTime + std::chrono::seconds(c.defeatAfter);
        screen = OpenResults(State(Rows(2), c.victory, true));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(TextAt(screen, "Statistics/VehicleDestroyed"), "3");
        EXPECT_EQ(TextAt(screen, "Statistics/DamageDealt"), "240");
        EXPECT_EQ(TextAt(screen, "Statistics/TimeSpent"), c.time);
        dialogs->CloseAll();
        Frame();
    }
}

TEST_F(RaceDialogsTest, TheBackgroundFollowsTheOutcomeAndTheCurrencyPanelHidesWhileTheScreenIsOpen) {
    std::vector<std::string> backgrounds;
    // The lambda refers to a local vector and the event outlives the test, so the token is kept
    // for the removal at the end.
    Engine::EventToken token = Marvane::BackGroundContext::onImageChanged.Subscribe(
        [&](Engine::Color color, Engine::UI::SpriteRef sprite) {
            EXPECT_EQ(color, Engine::Color::White());
            backgrounds.push_back(sprite ? sprite->name : std::string("none"));
        });
    auto* panel = MakeObject("ResourcePanel")->AddComponent<Marvane::ResourcePanelContext>();
    panels->SetPanel(panel);
    RaceResultsDialogContext* screen = OpenResults(State(Rows(2), true));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    dialogs->Open(DialogTypeId::MatchmakingWaitDialog);
    dialogs->CloseLast();
    EXPECT_EQ(backgrounds, (std::vector<std::string>{"results_background_victory", "results_background_victory"}))
        << "at the opening and again when back on top";
    dialogs->CloseAll();
    Frame();
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "closed: the panel is back";

    // Drops whatever was recorded so far, including anything sent while closing, so the next check
    // sees only the defeat screen's own change.
    backgrounds.clear();
    ASSERT_NE(OpenResults(State(Rows(2), false)), nullptr);
    EXPECT_EQ(backgrounds, std::vector<std::string>{"results_background_defeat"});
    Marvane::BackGroundContext::onImageChanged.Unsubscribe(token);
    // The panel was handed over as a plain pointer and its object belongs to this test, so it is
    // taken back before the object goes.
    panels->SetPanel(nullptr);
}

TEST_F(RaceDialogsTest, TheResultsStopTheMatchAmbienceAndPlayTheRaceEndMusic) {
    auto* sound = MakeObject("Sounds")->AddComponent<Marvane::SoundManager>();
    Marvane::ServiceLocator::Instance()->Add<Marvane::SoundManager>(sound);
    sound->Init();
    // The settings are not expected right after Init; up to 30 frames are allowed for them, and
    // the assertion below reports it if they never come.
    for (int i = 0; i < 30 && sound->Settings() == nullptr; ++i) Frame();
    ASSERT_NE(sound->Settings(), nullptr) << "the sound table";
    auto loop = std::make_shared<Marvane::SoundParameters>();
    // A looping sound does not run out by itself, so a count of 0 later means that the screen
    // stopped it.
    loop->Loop = true;
    ASSERT_NE(sound->PlaySound(Marvane::SoundType::GameplayAmbient, loop), nullptr);
    Frames(2);
    auto ambience = [&] {
        int live = 0;
        // A source can still be listed after it was disposed, so those are left out; otherwise a
        // stopped ambience could count as playing.
        for (const auto& source : sound->LiveSources())
            live += source->SoundType() == Marvane::SoundType::GameplayAmbient && !source->Disposed;
        return live;
    };
    ASSERT_EQ(ambience(), 1);
    ASSERT_NE(OpenResults(State(Rows(2))), nullptr);
    Frames(2);
    EXPECT_EQ(ambience(), 0);
    ASSERT_NE(sound->CurrentMusic(), nullptr);
    EXPECT_EQ(sound->CurrentMusic()->SoundType(), Marvane::SoundType::RaceEndBackground);
}

TEST_F(RaceDialogsTest, ShareWritesOnlyRaceResultPngIntoTheTemporaryCacheFolder) {
    namespace fs = std::filesystem;
    const fs::path cache = Engine::Application::TemporaryCachePath();
    // The folder has to exist before it is listed, since the directory iterator throws on a
    // missing path.
    fs::create_directories(cache);
    auto files = [](const fs::path& folder) {
        std::vector<std::string> names;
        // Goes through subfolders and keeps paths relative to the folder, so a file written one
        // level deeper would show up under another name and fail the comparison.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().lexically_relative(folder).string());
        return names;
    };
    // The check after the share compares the whole content of the folder, so a file left from
    // before would make it meaningless.
    ASSERT_TRUE(files(cache).empty());
    RaceResultsDialogContext* screen = OpenResults(State(Rows(2)));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(Press(screen, "ShareButton"));
    Frames(3);
    EXPECT_EQ(files(cache), std::vector<std::string>{"RaceResult.png"});
    EXPECT_GT(fs::file_size(cache / "RaceResult.png"), 0u);
}

TEST_F(RaceDialogsTest, WithoutAStateTheScreenIsAnEmptyDefeatWhoseContinueStillWorks) {
    auto* screen = dynamic_cast<RaceResultsDialogContext*>(dialogs->Open(DialogTypeId::RaceResultsDialog));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->Items().empty());
    EXPECT_TRUE(logs->Contains("RaceResultsDialog opened without a state"));
    ASSERT_TRUE(Press(screen, "ContinueButton"));
    Frame();
    // Without a state Continue takes the way of a finished match, to the rewards, and not the way
    // of a leaver, to the lobby.
    EXPECT_EQ(Top(), DialogTypeId::MatchRewardDialog);
}

// ---- The end image ------------------------------------------------------------------------------

TEST_F(RaceDialogsTest, TheEndImagePopsInShakesHoldsAndShrinksAwayAndStopsWithItsObject) {
    Engine::GameObject* go = Engine::GameObject::Create("Title", nullptr, true);
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    // Starts at nothing, so any size read later was set by the animation.
    rect->SetLocalScale({0, 0, 0});
    auto* image = go->AddComponent<Marvane::Contexts::EndMatchImage>();
    // The argument is the hold, with the shake counted in it: 0.5 s pop-in, 0.15 s shake, then
    // 0.35 s of rest, so the shrink begins at 1.0 s. The reads below fall at 0.5 s, at 0.95 s
    // while it still holds, and at 1.55 s when it is gone.
    image->StartAnimation(0.5f);
    Simulate(0.5);
    // The tolerance is wide because the pop-in ends and the shake begins around this moment; once
    // the shake is over the scale has to be within a thousandth.
    EXPECT_NEAR(rect->localScale().x, 1.0f, 0.15f) << "popped in";
    Simulate(0.15 + 0.3);
    EXPECT_NEAR(rect->localScale().x, 1.0f, 1e-3f) << "shaken and holding";
    EXPECT_TRUE(image->IsAnimating());
    Simulate(0.6);
    EXPECT_NEAR(rect->localScale().x, 0.0f, 1e-3f) << "gone after 0.5 - 0.15 s";
    EXPECT_FALSE(image->IsAnimating());

    image->StartAnimation(1.0f);
    Simulate(0.3);
    // Destroys the component alone, 0.3 s into the 0.5 s pop-in. The object and its transform live
    // on, so the scale can still be read; the frame lets the destruction take effect before the
    // value is taken.
    Engine::Object::Destroy(image);
    Frame();
    const float midway = rect->localScale().x;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    Simulate(1.0);
    // Compared exactly, since a tween that was still running would have moved the scale during the
    // extra second.
    EXPECT_EQ(rect->localScale().x, midway) << "its tweens die with it";
}

}  // namespace
}  // namespace RaceDialogsTest
