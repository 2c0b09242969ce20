/*
 * Checks how a kart match ends: the XP it yields, when a finish is accepted or refused, and which
 * dialog, ranking and scene follow. The MatchFinish tests bring a match up through StartMatch,
 * call FinishAndShowResults or deliver a MatchEnded event, then step simulated time or frames
 * until the main scene has shown its results. What happens is recorded on two routes:
 * subscriptions to the managers' events fill the fixture's fields, and a probe attached to the
 * race dialogs stores their state in a static list. That list outlives a single test, so the
 * set-up empties it, while the fixture's fields start fresh with each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <memory>
#include <string>
#include <vector>

#include "app/CoreSceneFixture.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZonesSettings.h"
#include "karts/MapLoader.h"
#include "match/KartManager.h"
#include "match/Leaderboards.h"
#include "match/MatchPlayerData.h"
#include "match/PauseController.h"
#include "match/TrophiesGainController.h"
#include "matchui/RaceDialogStates.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netschema/FakeNetworkRuntime.h"
#include "netschema/MatchEnded.h"
#include "netsession/DisconnectManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/Application.h"
#include "platform/ui/ViewTemplates.h"

namespace {

using Marvane::GameplayManager;
using Marvane::LeaderboardsItemModel;
using Marvane::SceneType;
using Marvane::Dialogs::DialogTypeId;

// ---- The XP of a match ----------------------------------------------------------------------------

TEST(MatchXp, TheVictoryPointsXpIsCappedAtTheLastLevelsBorder) {
    // The rows fit one XP step per 250 points, worth 5 XP: 375 / 250 = 1.5, and 5000 points give 5
    // x 20 = 100. The second limit is border minus previous XP, so 5000 points at 950 XP yield
    // min(100, 1000 - 950) = 50.
    struct Case {
        int victoryPoints, previousXp, border, expected;
    };
    const Case cases[] = {
        {375, 0, 1000, 10},    // 5 x round(1.5): halves to even gives 2
        {625, 0, 1000, 10},    // 5 x round(2.5) = 5 x 2
        {5000, 0, 1000, 100},  // far from the border: the whole XP
        {5000, 950, 1000, 50},  // only the room left below the border
        {375, 995, 1000, 5},
        {375, 1000, 1000, 0},  // at the border
        {375, 1200, 1000, 0},  // past it: never negative
        {0, 0, 1000, 0},
    };
    // The trace names the points and the XP of the row, since the expectation on its own would not
    // tell which row failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.victoryPoints) + " points at " + std::to_string(c.previousXp) + " XP");
        EXPECT_EQ(GameplayManager::XPFromTrophiesClamped(c.victoryPoints, c.previousXp, c.border), c.expected);
    }
}

// ---- The finish, over the program's own scene flow ------------------------------------------------

// What a race dialog was opened with: the template's view model keeps its state.
struct OpenedDialog {
    // The type is stored beside the state because one probe class serves several dialogs, and
    // LastOpened searches by it.
    DialogTypeId type;
    // Holding the smart pointer here lets a test inspect the state after the call that opened the
    // dialog has returned.
    Marvane::Dialogs::DialogStatePtr state;
};
// A function-local static, since the probes are created by the view templates and have no
// reference to the running fixture. Entries stay in the order of opening, which LastOpened relies
// on.
std::vector<OpenedDialog>& Opened() {
    static std::vector<OpenedDialog> opened;
    return opened;
}

// Stands in for the view of a race dialog: it draws nothing and records what it was initialised
// with, so a test can tell a victory from a defeat by the type and fields of the state.
class RaceDialogProbe : public Marvane::Dialogs::BaseDialogContext {
protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override { Opened().push_back({DialogType(), state}); }
};

// One match on this process: its scene service is in a gameplay scene (none is loaded, the
// finish needs only the kind), the ranking of the mode is made as at the scene's entry, and three
// match players stand in the registry, player 1 being this peer's own. The runtime is a fake of
// the role the test picks; the network service reports it running.
class MatchFinish : public SceneTest::CoreSceneFixture {
protected:
    // The base set-up runs before the services are fetched. Event subscriptions are made here,
    // ahead of any StartMatch, so nothing raised while a match starts is missed.
    void SetUp() override {
        CoreSceneFixture::SetUp();
        Opened().clear();
        // These three types get the probe and therefore appear in Opened(). The lobby and the
        // daily rewards have no probe, so their openings show up in the `opened` field alone.
        for (DialogTypeId type :
             {DialogTypeId::RaceEndDialog, DialogTypeId::RaceResultsDialog, DialogTypeId::RaceResultsDefeatDialog})
            Engine::UI::ViewTemplates::Register(Marvane::Dialogs::DialogsTypes::ToString(type),
                                                [](Engine::GameObject& root) { root.AddComponent<RaceDialogProbe>(); });
        // Reachability is set through a static call and two tests switch it off, so each test
        // begins by putting it back to reachable.
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        gameplay = Marvane::ServiceLocator::Get<GameplayManager>();
        dialogs = Marvane::ServiceLocator::Get<Marvane::Dialogs::DialogManager>();
        dialogs->OnOpened.Subscribe([this](DialogTypeId type) { opened.push_back(type); });
        // The own row is copied, while of the full list just the size is kept; a test that needs
        // the rows reads LeaderboardsList or the dialog's state.
        gameplay->OnRoundFinished.Subscribe(
            [this](const LeaderboardsItemModel& mine, const std::vector<LeaderboardsItemModel>& rows) {
                roundFinished.push_back(mine);
                finishedRows = rows.size();
            });
        // The data is kept as a plain pointer without ownership, good for an identity check
        // against the player's SharedData.
        gameplay->OnRewarded.Subscribe([this](const std::string& session, Marvane::MatchPlayerData* data) {
            rewardedSessions.push_back(session);
            rewardedData = data;
        });
        gameplay->OnMatchEnd.Subscribe(
            [this](const Marvane::AnalyticsMatchData& match, const std::vector<LeaderboardsItemModel>&) {
                matchEnds.push_back(match.matchID);
            });
        gameplay->OnRaceResultsShown.Subscribe([this] { ++resultsShown; });
    }
    // The fake runtime is destroyed first, while the fixture's services still stand.
    void TearDown() override {
        runtime.reset();
        CoreSceneFixture::TearDown();
    }

    // `role` runs; the match is on, with the players' points and defeats as given.
    void StartMatch(Marvane::PeerRole role, bool dedicated = false) {
        // The new runtime is constructed before the assignment destroys the old one. Tests that
        // start several matches therefore reset `runtime` at the end of each case, so two fakes
        // never exist together.
        runtime = std::make_unique<MarvaneTest::FakeNetworkRuntime>(role);
        network->running = true;
        // Host and SinglePlayer both count as server; SinglePlayer sets the singlePlayer flag as
        // well.
        network->server = role != Marvane::PeerRole::Client;
        network->singlePlayer = role == Marvane::PeerRole::SinglePlayer;
        // The mode id is what makes IsMatchmakingServer true; the role passed for a dedicated
        // server is still Host.
        if (dedicated) network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
        // This sets the kind of the current scene without loading one, which is why LoadedScene is
        // looked at separately below.
        scenes->SetCurrentScene(SceneType::Gameplay);
        // After an earlier match of the test the main scene is loaded: a map replaces it, as in the game.
        if (scenes->LoadedScene() == SceneType::Main) {
            scenes->LoadScene(Marvane::SceneName::BiomeDesert);
            // A failed ASSERT returns from StartMatch, not from the test that called it, so the
            // test body still runs on afterwards.
            ASSERT_TRUE(FramesUntil([&] { return scenes->LoadedScene() == SceneType::Gameplay; }));
        }
        // A zone, so the objectives keep the round going: without one it ends when they start.
        if (Marvane::ObjectiveZonesSettings::Instance() == nullptr) {
            // Built when no settings exist yet, so a later match of the same test can reuse them.
            // The marker sits on a child of the map, and FromMapMarkers is given the map as the
            // root.
            Engine::GameObject* map = MakeObject("Map");
            MakeObject("Zone", map->transform())->AddComponent<TarnwellKartPhysics::MapMarker>()->kind = "zone";
            Marvane::ObjectiveZonesSettings::FromMapMarkers(map);
        }
        // The controllers come first, then the players with their points, and StartRound last, so
        // the round starts with a full registry.
        gameplay->InitializeControllers();
        // Indexed by player id: 30, 50 and 10 points rank the players 1, 0, 2 locally. The order
        // differs from the id order on purpose of the checks, so a ranking left unsorted would be
        // noticed.
        const int points[] = {30, 50, 10};
        for (int id = 0; id < 3; ++id) {
            auto* player = MakeObject("Player " + std::to_string(id))->AddComponent<Marvane::MatchPlayerBehaviour>();
            // The id is set before the player is added to the registry.
            player->Data().PlayerId = id;
            gameplay->PlayersRegistry()->Add(player);
            // Player 1 becomes the own player, who leads the local ranking. A dedicated server has
            // no own player, so there every player is somebody else's.
            if (id == 1 && !dedicated) {
                gameplay->PlayersRegistry()->InitializeMyPlayer(player);
                player->Data().IsMyPlayer = true;
            }
            player->Data().PlayerStatistics.victoryPoints = points[id];
            // The list is not emptied here: a test that starts several matches clears it between
            // them, or players[0] would still be a player of the first match.
            players.push_back(player);
        }
        // Starts the countdown of 3.5 seconds; awarding points begins when that has run out.
        gameplay->StartRound();
    }

    // Every MatchEnded the fake runtime was given, by its text.
    std::vector<std::string> SentMatchEnds() const {
        // Needs a live runtime, so call it after StartMatch and before `runtime` is reset. Other
        // events are skipped by the cast, which gives null for them.
        std::vector<std::string> texts;
        for (Marvane::NetworkEvent* e : runtime->Sent)
            if (auto* ended = dynamic_cast<Marvane::MatchEnded*>(e)) texts.push_back(ended->Leaderboard());
        return texts;
    }
    // Counts over the whole test unless `opened` is cleared, so a looping test has to clear it for
    // each case.
    int OpenCount(DialogTypeId type) const { return static_cast<int>(std::count(opened.begin(), opened.end(), type)); }
    // Searches from the newest entry back. The result points into the static vector: a later
    // opening may move the entries and a clear destroys them, so read it before going on. Null
    // means that no such dialog was opened.
    const OpenedDialog* LastOpened(DialogTypeId type) const {
        for (auto it = Opened().rbegin(); it != Opened().rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }

    GameplayManager* gameplay = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    std::unique_ptr<MarvaneTest::FakeNetworkRuntime> runtime;
    std::vector<Marvane::MatchPlayerBehaviour*> players;
    // Filled from the dialog manager's event with types alone, including dialogs that carry no
    // probe.
    std::vector<DialogTypeId> opened;
    std::vector<LeaderboardsItemModel> roundFinished;
    std::size_t finishedRows = 0;
    std::vector<std::string> rewardedSessions;
    Marvane::MatchPlayerData* rewardedData = nullptr;
    std::vector<std::string> matchEnds;
    // Counts up over all matches of a test. Waiting for it to rise is how the tests know that the
    // main scene has finished its part, whichever dialog it chose.
    int resultsShown = 0;
};

// Each row breaks one condition of a finish, and the same checks then show that the refusal left
// no trace: no event, no message sent, no race-end sequence.
TEST_F(MatchFinish, TheRefusalsLeaveTheRoundRunningAndSayWhatTheySay) {
    struct Case {
        const char* what;
        Marvane::PeerRole role;
        bool roundRunning, inGameplay, ignoreGlobal;
        bool global, force, fromServer;
        const char* warning;  // nullptr: refused without a word
    };
    // The last row is forced and comes from the server, yet is refused, so the ignore flag
    // outranks both. The first row differs from accepted client finishes in the other tests by not
    // being forced.
    const Case cases[] = {
        {"a client's own unforced finish", Marvane::PeerRole::Client, true, true, false, true, false, false,
         "Client forbidden to finish the game"},
        {"an unforced finish when no round runs", Marvane::PeerRole::Host, false, true, false, true, false, false, nullptr},
        {"a forced finish outside the gameplay scene", Marvane::PeerRole::Host, true, false, false, false, true, true,
         nullptr},
        {"a global finish while only manual ones count", Marvane::PeerRole::Host, true, true, true, true, true, true,
         "IgnoreServerRoundFinishEvent set to true, only manual finish is allowed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMatch(c.role);
        // Applied after StartMatch, which has just started the round itself.
        gameplay->SetRoundStarted(c.roundRunning);
        if (!c.inGameplay) scenes->SetCurrentScene(SceneType::Main);
        gameplay->IgnoreRoundFinishedServerEvent(c.ignoreGlobal);
        // Drops what starting the match logged, so the warning count below covers the finish call
        // alone.
        logs->Clear();

        EXPECT_FALSE(gameplay->FinishAndShowResults(c.global, false, c.force, c.fromServer, false, false));
        // Compared with the row's value and not with true, because in the second row no round was
        // running to begin with.
        EXPECT_EQ(gameplay->RoundStarted(), c.roundRunning);
        EXPECT_FALSE(gameplay->RoundFinishedRecently());
        EXPECT_TRUE(roundFinished.empty());
        EXPECT_TRUE(SentMatchEnds().empty());
        EXPECT_FALSE(gameplay->IsRaceEndSequenceRunning());
        if (c.warning != nullptr)
            EXPECT_EQ(logs->Count(c.warning), 1);
        else
            EXPECT_TRUE(logs->Lines(Engine::LogType::Warning).empty());
        // Ends the case's match by hand, as a refused finish cleans up nothing.
        runtime.reset();
        players.clear();
    }
}

TEST_F(MatchFinish, AGameplaySceneEntryMakesTheModesRankingWithTheSettingsFromContent) {
    using Mode = Marvane::Enumerators::GameplayMode;
    // The settings arrive some frames after set-up, so wait for a filled template before reading
    // the others.
    ASSERT_TRUE(FramesUntil([&] { return !gameplay->LeaderboardsSettings().myPlayerTemplate.empty(); }));
    EXPECT_EQ(gameplay->LeaderboardsSettings().opponentTemplate, "LeaderboardsOpponentItem");
    struct Case {
        Mode mode;
        bool (*isVariant)(Marvane::Leaderboards*);
    };
    const Case cases[] = {
        {Mode::Tutorial, [](Marvane::Leaderboards* l) { return dynamic_cast<Marvane::LeaderboardsTutorial*>(l) != nullptr; }},
        {Mode::Immortal,
         [](Marvane::Leaderboards* l) {
             // A dynamic_cast also accepts derived types, so the tutorial ranking is ruled out
             // explicitly; otherwise it could pass for the immortal one.
             return dynamic_cast<Marvane::LeaderboardsImmortal*>(l) != nullptr &&
                    dynamic_cast<Marvane::LeaderboardsTutorial*>(l) == nullptr;
         }},
        {Mode::Classic, [](Marvane::Leaderboards* l) { return dynamic_cast<Marvane::LeaderboardsClassic*>(l) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Marvane::Enumerators::EnumName(c.mode));
        // The mode has to be set before the scene change, since the ranking is chosen on entering
        // gameplay.
        gameplay->SetMode(c.mode);
        // Setting the scene alone changes a value; raising OnSceneChanged is what lets the manager
        // react. Each case passes through the main scene so that the gameplay scene is really
        // entered anew.
        scenes->SetCurrentScene(SceneType::Main);
        scenes->OnSceneChanged.Raise();
        Marvane::Leaderboards* before = gameplay->Leaderboards();
        scenes->SetCurrentScene(SceneType::Gameplay);
        scenes->OnSceneChanged.Raise();
        ASSERT_NE(gameplay->Leaderboards(), nullptr);
        EXPECT_NE(gameplay->Leaderboards(), before) << "a fresh ranking per entry";
        EXPECT_TRUE(c.isVariant(gameplay->Leaderboards()));
    }
}

TEST_F(MatchFinish, TheDedicatedServerSendsOneRankingAndStopsThere) {
    StartMatch(Marvane::PeerRole::Host, /*dedicated*/ true);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    // Quarter-second steps are exact in binary: 14 of them make the 3.5 second countdown and 160
    // make 40 seconds. That is why the play time below can be compared with 40.0f exactly.
    Simulate(3.5, 0.25f);
    Simulate(40.0, 0.25f);

    ASSERT_TRUE(gameplay->FinishAndShowResults(true, false, true, false, false, false));
    const std::vector<std::string> sent = SentMatchEnds();
    ASSERT_EQ(sent.size(), 1u);
    // Reads the sent text back with the same helper type that knows the format, so order, ids and
    // ranks are checked without comparing raw text.
    Marvane::LeaderboardsHelper::Parsed parsed = Marvane::LeaderboardsHelper().Parse(sent[0]);
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.rows.size(), 3u);
    // Lives mode: by victory points.
    EXPECT_EQ(parsed.rows[0].playerData->PlayerId, 1);
    EXPECT_EQ(parsed.rows[1].playerData->PlayerId, 0);
    EXPECT_EQ(parsed.rows[2].playerData->PlayerId, 2);
    EXPECT_EQ(parsed.rows[0].rank, 1);
    EXPECT_EQ(parsed.rows[2].rank, 3);
    EXPECT_EQ(gameplay->MyResults().rank, 20) << "the server has no row of its own";
    EXPECT_TRUE(gameplay->MyResults().playerData->PlayerStatistics.isDefeated);
    EXPECT_EQ(gameplay->MyResults().playerData->PlayerStatistics.victoryPoints, 0);
    EXPECT_EQ(gameplay->MyResults().playTime, 40.0f);
    // A defeated row shows its play time as score instead of points, so 40 seconds become "0m
    // 40s".
    EXPECT_EQ(gameplay->MyResults().score, "0m 40s");

    EXPECT_FALSE(gameplay->RoundStarted());
    // On a dedicated server the finish stops after sending: the events for the own result, the
    // reward and the match end are not raised.
    EXPECT_TRUE(roundFinished.empty());
    EXPECT_TRUE(rewardedSessions.empty());
    EXPECT_TRUE(matchEnds.empty());
    EXPECT_FALSE(gameplay->IsRaceEndSequenceRunning());
    EXPECT_EQ(gameplay->PlayersRegistry()->Count(), 0) << "the round's finish empties the registry";
    EXPECT_EQ(network->LastModeId(), Marvane::MultiplayerModeId::BackendMatchmakingServer);

    // Six seconds is longer than the 4 second race-end delay of a client, so a scene change or
    // shutdown would have happened by now.
    Simulate(6.0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Gameplay) << "no scene is loaded";
    EXPECT_EQ(network->shutdowns, 0) << "the automatic shutdown ends the process, not the finish";

    // A second finish finds no round and does nothing.
    EXPECT_FALSE(gameplay->FinishAndShowResults(true, false, false, false, false, false));
    EXPECT_EQ(SentMatchEnds().size(), 1u);
}

TEST_F(MatchFinish, AClientFinishesWithTheHostsRankingAndLandsOnItsResults) {
    StartMatch(Marvane::PeerRole::Client);
    auto* listener = MakeObject("Events")->AddComponent<Marvane::NetworkInGameEventListener>();
    Marvane::MatchEnded ended;
    // The host saw player 2 win and player 0 defeated.
    ended.SetLeaderboard(R"(["2_1_99_False","1_2_50_False","0_3_0m 40s_True"])");
    listener->OnEvent(ended);

    EXPECT_FALSE(gameplay->RoundStarted());
    EXPECT_TRUE(gameplay->RoundFinishedByServer());
    const auto& rows = gameplay->LeaderboardsList();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].playerData->PlayerId, 2) << "the host's order, not the local points";
    EXPECT_EQ(rows[0].score, "99");
    EXPECT_EQ(rows[2].score, "0m 40s");
    EXPECT_TRUE(rows[2].playerData->PlayerStatistics.isDefeated);
    ASSERT_EQ(roundFinished.size(), 1u);
    // Rank 2 comes from the host's text; the local points would have given the own player rank 1.
    EXPECT_EQ(roundFinished[0].rank, 2);
    EXPECT_EQ(finishedRows, 3u);
    ASSERT_EQ(rewardedSessions.size(), 1u);
    EXPECT_EQ(rewardedSessions[0], "0") << "no session: the fallback id";
    EXPECT_EQ(rewardedData, players[1]->SharedData().get());
    EXPECT_EQ(matchEnds, std::vector<std::string>{"0"});
    EXPECT_TRUE(SentMatchEnds().empty()) << "a client sends no ranking";
    // The same event is delivered again: the round is already over, so neither a second
    // round-finished event nor a second dialog may follow.
    listener->OnEvent(ended);
    EXPECT_EQ(roundFinished.size(), 1u) << "a second MatchEnded finds no round";
    EXPECT_EQ(OpenCount(DialogTypeId::RaceEndDialog), 1);

    const OpenedDialog* raceEnd = LastOpened(DialogTypeId::RaceEndDialog);
    ASSERT_NE(raceEnd, nullptr);
    // The type of the state carries the outcome here: a completed state for a player who got
    // through, a defeated state otherwise.
    auto* completed = dynamic_cast<Marvane::Dialogs::RaceCompletedEndDialogState*>(raceEnd->state.get());
    ASSERT_NE(completed, nullptr) << "the own player was not defeated";
    EXPECT_TRUE(completed->FadeInOnInit);
    EXPECT_EQ(completed->FadeInTime, 4.0f);

    // 3.8 seconds lie just before the 4 second delay and 4.1 just after it, which pins the moment
    // of the shutdown and of the scene change.
    Simulate(3.8);
    EXPECT_EQ(network->shutdowns, 0);
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Gameplay);
    Simulate(0.3);
    EXPECT_EQ(network->shutdowns, 1) << "4 s after the finish the runtime goes";
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Main);
    // Loading the main scene takes some frames, so the results are awaited with a limit of 60
    // frames.
    ASSERT_TRUE(FramesUntil([&] { return resultsShown > 0; }, 60));
    EXPECT_EQ(scenes->LoadedScene(), SceneType::Main);
    EXPECT_FALSE(gameplay->RoundFinishedRecently());
    EXPECT_EQ(gameplay->Leaderboards(), nullptr) << "the ranking is let go in the main scene";

    const OpenedDialog* results = LastOpened(DialogTypeId::RaceResultsDialog);
    ASSERT_NE(results, nullptr);
    auto* state = dynamic_cast<Marvane::Dialogs::RaceResultsDialogState*>(results->state.get());
    ASSERT_NE(state, nullptr);
    // Victory here means not being defeated, not being first: the own rank is 2.
    EXPECT_TRUE(state->IsVictory);
    EXPECT_TRUE(state->HasFinishedMatch);
    EXPECT_EQ(state->MyResults.rank, 2);
    ASSERT_NE(state->MyResults.playerData, nullptr);
    EXPECT_TRUE(state->MyResults.playerData->IsMyPlayer);
    EXPECT_EQ(state->MyResults.playerData->Name, "My Player");
    EXPECT_EQ(state->MyResults.playerData->PlayerStatistics.victoryPoints, 50);
    ASSERT_EQ(state->List.size(), 3u);
    EXPECT_EQ(state->List[0].playerData->PlayerId, 2) << "the rows outlive the match's players";
    EXPECT_EQ(OpenCount(DialogTypeId::RaceResultsDefeatDialog), 0);
    EXPECT_EQ(resultsShown, 1);
}

TEST_F(MatchFinish, AMatchEndedThatIsNoRankingStillEndsTheMatchWithTheLocalOne) {
    StartMatch(Marvane::PeerRole::Client);
    auto* listener = MakeObject("Events")->AddComponent<Marvane::NetworkInGameEventListener>();
    Marvane::MatchEnded ended;
    // Valid JSON of the wrong shape, an object where a list of texts is expected. The match must
    // end all the same, or the client would be stuck in a round the host has closed.
    ended.SetLeaderboard("{\"rows\": 3}");
    listener->OnEvent(ended);
    EXPECT_TRUE(logs->Contains("The match-end ranking is not a list of texts; the local ranking stays"));
    EXPECT_FALSE(gameplay->RoundStarted());
    const auto& rows = gameplay->LeaderboardsList();
    ASSERT_EQ(rows.size(), 3u);
    // With the host's text rejected, the points 50, 30 and 10 decide, so player 1 leads.
    EXPECT_EQ(rows[0].playerData->PlayerId, 1);
    EXPECT_EQ(gameplay->MyResults().rank, 1);
    EXPECT_EQ(OpenCount(DialogTypeId::RaceEndDialog), 1);
}

TEST_F(MatchFinish, TheRoundsEndStopsEveryKartForGoodAndLetsTheMatchGo) {
    StartMatch(Marvane::PeerRole::SinglePlayer);
    // Runs past the 3.5 second countdown, so that awarding is really on and its end after the
    // finish means something.
    Simulate(3.6);
    ASSERT_TRUE(gameplay->TrophiesGainController()->IsAwarding());
    auto* karts = Marvane::ServiceLocator::Get<Marvane::KartManager>();
    auto* mine = MakeObject("My kart")->AddComponent<TarnwellKartPhysics::Kart>();
    auto* bot = MakeObject("Bot kart")->AddComponent<TarnwellKartPhysics::Kart>();
    karts->AddKart(mine);
    karts->AddKart(bot);
    karts->SetMyKart(mine);
    // Pausing beforehand gives the finish a pause to clear.
    gameplay->PauseController()->SetIsOnPause(true);

    ASSERT_TRUE(gameplay->FinishAndShowResults(false, false, true, false, false, false));
    // The manager has let go of the karts by now, but the objects still exist, so they are read
    // through the test's own pointers.
    for (TarnwellKartPhysics::Kart* kart : {mine, bot}) {
        EXPECT_TRUE(kart->VehicleStatus.Invincible);
        EXPECT_FALSE(kart->VehicleStatus.CanMove);
    }
    EXPECT_TRUE(karts->Karts().empty());
    EXPECT_EQ(karts->MyKart(), nullptr);
    EXPECT_FALSE(gameplay->PauseController()->IsOnPause()) << "the round's end clears the pause";
    EXPECT_FALSE(gameplay->TrophiesGainController()->IsAwarding());
    EXPECT_EQ(gameplay->PlayersRegistry()->Count(), 0);
    // A stop with a short time limit would have worn off after these seconds.
    Simulate(3.0);
    EXPECT_FALSE(mine->VehicleStatus.CanMove) << "no time limit on the stop";
}

TEST_F(MatchFinish, AFinishWithinTheStartCountdownStopsTheCountdownForGood) {
    StartMatch(Marvane::PeerRole::SinglePlayer);
    ASSERT_TRUE(gameplay->IsRoundTimerRunning());
    int countdowns = 0;
    gameplay->OnRoundStartCountdownFinished.Subscribe([&] { ++countdowns; });
    // One second of the countdown passes before the finish. The 3 seconds afterwards bring the
    // total to 4.0, beyond the 3.5 at which the countdown would have reported its end.
    Simulate(1.0);
    ASSERT_TRUE(gameplay->FinishAndShowResults(false, false, true, false, false, false));
    EXPECT_FALSE(gameplay->IsRoundTimerRunning());
    Simulate(3.0);
    EXPECT_EQ(countdowns, 0);
    EXPECT_FALSE(gameplay->TrophiesGainController()->IsAwarding()) << "no points after the match ended";
}

TEST_F(MatchFinish, TheStartCountdownEndsAfterThreeAndAHalfSecondsAndStartsThePoints) {
    StartMatch(Marvane::PeerRole::SinglePlayer);
    EXPECT_TRUE(gameplay->RoundStarted());
    EXPECT_EQ(gameplay->NetworkState(), Marvane::Enumerators::NetworkState::SinglePlayer);
    ASSERT_NE(gameplay->Leaderboards(), nullptr);
    EXPECT_TRUE(gameplay->Leaderboards()->IsInitialized());
    int countdowns = 0;
    gameplay->OnRoundStartCountdownFinished.Subscribe([&] { ++countdowns; });
    // 3.4 and then 3.6 seconds enclose the end of the countdown, and the event must fire exactly
    // once between them.
    Simulate(3.4);
    EXPECT_EQ(countdowns, 0);
    EXPECT_FALSE(gameplay->TrophiesGainController()->IsAwarding());
    Simulate(0.2);
    EXPECT_EQ(countdowns, 1);
    EXPECT_LE(Engine::Time::UtcNow() - gameplay->MatchStartTime, std::chrono::milliseconds(200))
        << "set when the countdown ended";
    EXPECT_TRUE(gameplay->TrophiesGainController()->IsAwarding());
    // Player 0 started with 30, so the first automatic award is 10 points and is given as soon as
    // the countdown ends.
    EXPECT_EQ(players[0]->Data().PlayerStatistics.victoryPoints, 40) << "the host's first automatic points";
}

TEST_F(MatchFinish, LeavingByThePauseDialogShowsTheDefeatedRaceEndThenTheDefeatResults) {
    StartMatch(Marvane::PeerRole::Client);
    // The second argument marks the player as leaving. The finish is forced, because a client's
    // own unforced finish is refused.
    ASSERT_TRUE(gameplay->FinishAndShowResults(false, true, true, false, false, false));
    const OpenedDialog* raceEnd = LastOpened(DialogTypeId::RaceEndDialog);
    ASSERT_NE(raceEnd, nullptr);
    EXPECT_NE(dynamic_cast<Marvane::Dialogs::RaceDefeatedEndDialogState*>(raceEnd->state.get()), nullptr)
        << "a player who leaves is shown the defeat";
    // The limit of 400 frames leaves room for the race-end delay and the loading of the main scene
    // together.
    ASSERT_TRUE(FramesUntil([&] { return resultsShown > 0; }, 400));
    EXPECT_EQ(OpenCount(DialogTypeId::RaceResultsDialog), 0);
    const OpenedDialog* results = LastOpened(DialogTypeId::RaceResultsDefeatDialog);
    ASSERT_NE(results, nullptr);
    auto* state = dynamic_cast<Marvane::Dialogs::RaceResultsDialogState*>(results->state.get());
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->IsVictory);
    // A player who left has not finished the match; a spectator's defeat screen, by contrast, has
    // this flag set.
    EXPECT_FALSE(state->HasFinishedMatch);
}

TEST_F(MatchFinish, WithoutInternetTheLobbyOpensInPlaceOfTheResults) {
    StartMatch(Marvane::PeerRole::Client);
    ASSERT_TRUE(gameplay->FinishAndShowResults(false, false, true, true, false, false));
    // The connection goes after the finish was accepted and before the results are due, so the
    // choice of the lobby rests on the state at the time of showing.
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    ASSERT_TRUE(FramesUntil([&] { return resultsShown > 0; }, 400));
    EXPECT_TRUE(logs->Contains("Open lobby! Has internet: False, was disconnected: False"));
    EXPECT_GE(OpenCount(DialogTypeId::LobbyDialog), 1);
    EXPECT_EQ(OpenCount(DialogTypeId::RaceResultsDialog) + OpenCount(DialogTypeId::RaceResultsDefeatDialog), 0);
}

TEST_F(MatchFinish, AfterATutorialMatchTheMainSceneOpensWhatTheTutorialStageAsks) {
    using State = Marvane::Enumerators::TutorialStageState;
    struct Case {
        const char* what;
        State state;
        bool rewardsClaimed;
        DialogTypeId opens;  // DebugDialog: nothing of the two
        bool stopped;
    };
    // Just the first-time row keeps the tutorial going, into the daily rewards. The replay ends it
    // and opens the lobby, and claimed rewards end it with neither dialog.
    const Case cases[] = {
        {"a replay", State::Replayed, false, DialogTypeId::LobbyDialog, true},
        {"the rewards already claimed", State::Finished, true, DialogTypeId::DebugDialog, true},
        {"the first time", State::Finished, false, DialogTypeId::DailyRewardsDialog, false},
    };
    auto* tutorial = Marvane::ServiceLocator::Get<Marvane::TutorialManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartMatch(Marvane::PeerRole::SinglePlayer);
        // The tutorial service is shared by all cases, so mode, stage and claimed rewards are set
        // anew for each, before the finish.
        tutorial->SetIsTutorial(true);
        tutorial->CurrentTutorialStage().SetCurrentTutorialState(c.state);
        tutorial->SetClaimedDailyRewards(c.rewardsClaimed);
        opened.clear();
        // resultsShown keeps its count from earlier cases, so the wait below is for a rise above
        // this value and not above zero.
        const int shown = resultsShown;
        // The tutorial's own end: every step done.
        ASSERT_TRUE(gameplay->FinishAndShowResults(false, false, false, false, false, false));
        ASSERT_TRUE(FramesUntil([&] { return resultsShown > shown; }, 400));
        // Both dialogs are counted in each case, so opening the wrong one fails as well as opening
        // none. DebugDialog matches neither comparison and expects 0 for both.
        EXPECT_EQ(OpenCount(DialogTypeId::LobbyDialog), c.opens == DialogTypeId::LobbyDialog ? 1 : 0);
        EXPECT_EQ(OpenCount(DialogTypeId::DailyRewardsDialog), c.opens == DialogTypeId::DailyRewardsDialog ? 1 : 0);
        EXPECT_EQ(OpenCount(DialogTypeId::RaceResultsDialog) + OpenCount(DialogTypeId::RaceResultsDefeatDialog), 0);
        EXPECT_EQ(tutorial->IsTutorial(), !c.stopped);
        runtime.reset();
        players.clear();
    }
}

TEST_F(MatchFinish, ASpectatorsDefeatScreenShowsTheRankingAsItStands) {
    StartMatch(Marvane::PeerRole::Client);
    // Called while the round runs and without any finish, so the screen is built from the ranking
    // of that moment.
    gameplay->ShowSpectatorDefeatScreen();
    const OpenedDialog* results = LastOpened(DialogTypeId::RaceResultsDefeatDialog);
    ASSERT_NE(results, nullptr);
    auto* state = dynamic_cast<Marvane::Dialogs::RaceResultsDialogState*>(results->state.get());
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->IsVictory);
    EXPECT_TRUE(state->HasFinishedMatch);
    ASSERT_EQ(state->List.size(), 3u);
    EXPECT_EQ(state->List[0].playerData->PlayerId, 1) << "the local ranking by points";
    EXPECT_EQ(state->MyResults.rank, 1) << "the own row of that ranking";
    EXPECT_TRUE(gameplay->RoundStarted()) << "the match goes on for the others";

    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    // Clearing destroys the entry that `results` points to, so its state has to be read before
    // this line.
    Opened().clear();
    gameplay->ShowSpectatorDefeatScreen();
    EXPECT_TRUE(Opened().empty()) << "nothing without internet";
}

TEST_F(MatchFinish, ADisconnectFinishesTheMatchAndOpensTheLobbyInsteadOfAnyRaceScreen) {
    StartMatch(Marvane::PeerRole::Client);
    auto* watchdog = Marvane::ServiceLocator::Get<Marvane::DisconnectManager>();
    // The finish runs within this call: the round is already over on the checks that follow, with
    // no frame stepped in between.
    watchdog->Disconnect();
    EXPECT_TRUE(watchdog->WasDisconnected());
    EXPECT_FALSE(gameplay->RoundStarted()) << "the watchdog's finish ran";
    EXPECT_TRUE(gameplay->IsRaceEndSequenceRunning());
    EXPECT_EQ(scenes->CurrentScene(), SceneType::Gameplay) << "the main scene waits for the race-end delay";

    ASSERT_TRUE(FramesUntil([&] { return resultsShown > 0; }, 400));
    // Opened() sees just the three probed race dialogs, so it can be empty although the lobby was
    // opened; that one is counted from the manager's event.
    EXPECT_TRUE(Opened().empty()) << "neither the race-end dialog nor a results screen";
    EXPECT_GE(OpenCount(DialogTypeId::LobbyDialog), 1);
}

}  // namespace
