/*
 * Checks when the disconnect watchdog gives up on a match and what it then does about the popup,
 * the lobby and the runtime. TestWatchdog answers the base class's questions from plain fields and
 * turns its effects into counters, so the timing and the decisions under test are the base class's
 * own. The fixture registers it in the service locator beside a real SceneManager. A test sets the
 * scene state, starts tracking and then moves time with Run or AdvanceClock. Most limit tests stop
 * one frame short, expect nothing, and then run the frame that is due.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DebugSettings.h"
#include "app/SceneInfo.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "netsession/DisconnectManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::SceneType;

// The watchdog with the game around it replaced by switches and counters.
class TestWatchdog : public Marvane::DisconnectManager {
public:
    Marvane::DebugSettings settings;
    bool internet = true;
    bool runtimeRunning = true;
    bool loadedGameplay = false;
    std::vector<float> popups;  // hide-after of every disconnect popup opened
    int finishes = 0;
    int shutdowns = 0;
    int lockReleases = 0;
    int lobbies = 0;
    int restartPopups = 0;
    int refreshes = 0;

protected:
    const Marvane::DebugSettings* Settings() const override { return &settings; }
    bool HasInternet() const override { return internet; }
    bool IsRuntimeRunning() const override { return runtimeRunning; }
    bool LoadedGameplay() const override { return loadedGameplay; }
    // The 40 in the 55 s limits expected below; the other 15 come from SCENE_LOADING_TIMEFRAME().
    int MatchSettingsStartLimit() const override { return 40; }
    void OpenDisconnectPopup(float hideAfter) override { popups.push_back(hideAfter); }
    void FinishMatch() override { ++finishes; }
    void ShutdownRuntime() override { ++shutdowns; }
    void ReleaseMatchLock() override { ++lockReleases; }
    void OpenLobby(bool) override { ++lobbies; }
    bool LobbyIsOnTop() const override { return false; }
    void ShowRestartPopup() override { ++restartPopups; }
    void RefreshUserData() override { ++refreshes; }
};

// The watchdog over a real scene service, its frames driven by the test on the manual clock.
class Watchdog : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        scenes = registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        // The tests keep this raw pointer while ownership moves to the locator on the next line,
        // so it must not be used after TearDown disposes the locator.
        watchdog = new TestWatchdog();
        registry->AddOwned(std::unique_ptr<Marvane::DisconnectManager>(watchdog));
        // Runs after both registrations, so either service can already be looked up while the
        // other initialises.
        registry->InitServices();
    }

    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    // The scene service as after the scene of that kind arrived, heading to `current`.
    void Scenes(SceneType loaded, SceneType current) {
        // The loaded kind is set before the load callback and the heading after it, so (Main,
        // Gameplay) leaves the lobby loaded with a gameplay scene pending. Any kind but Main is
        // reported as "BiomeDesert".
        scenes->SetCurrentScene(loaded);
        scenes->OnSceneLoadedInternal(loaded == SceneType::Main ? "MainScene" : "BiomeDesert");
        scenes->SetCurrentScene(current);
    }

    // Frames of 0.25 s (exact in binary, so limits are met on the frame they are due).
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame instead of cutting down: 54.75 s gives 219
        // frames, and a quotient a hair under 219 would still give 219.
        const int frames = static_cast<int>(seconds / 0.25 + 0.5);
        for (int i = 0; i < frames; ++i) {
            Frame(0.25f);
            watchdog->Tick(0.25f, 0.25f);
        }
    }

    Marvane::SceneManager* scenes = nullptr;
    TestWatchdog* watchdog = nullptr;
};

// The client game scene is on its way (the lobby still loaded) until the gameplay scene's load
// begins, which opens the second step: 40 + 15 s from there.
TEST_F(Watchdog, TheTwoStepStartLimitAllowsThirtySecondsThenFiftyFiveFromTheSceneLoad) {
    Scenes(SceneType::Main, SceneType::Gameplay);
    watchdog->StartTracking();
    EXPECT_EQ(watchdog->MatchStartLimit(), 30);
    EXPECT_EQ(watchdog->SCENE_LOADING_TIMEFRAME(), 15);
    EXPECT_TRUE(logs->Contains("Started tracking! (disconnectOnBlackScreen = True, matchStartLimit: 30"));
    // These 20 s belong to the first step and must not count towards the second, so the disconnect
    // is due 20 + 55 = 75 s after tracking began.
    Run(20);
    scenes->OnBeforeSceneLoad.Raise();
    EXPECT_EQ(watchdog->MatchStartLimit(), 55);
    EXPECT_EQ(watchdog->TimeSinceStartedLoadingGameplay(), 0);
    Run(54.75);
    EXPECT_FALSE(watchdog->DisconnectStarted());
    Run(0.25);
    EXPECT_TRUE(logs->Contains("Exceeded match start limit!"));
    EXPECT_TRUE(watchdog->DisconnectStarted());
}

TEST_F(Watchdog, TheFirstStepEndsTheWaitAfterThirtySeconds) {
    Scenes(SceneType::Main, SceneType::Gameplay);
    watchdog->StartTracking();
    // 119 frames reach 29.75 s. Frame 120 lands on exactly 30 s and must already disconnect, so
    // the limit counts as exceeded when it is met.
    Run(29.75);
    EXPECT_FALSE(watchdog->DisconnectStarted());
    Run(0.25);
    EXPECT_TRUE(watchdog->DisconnectStarted());
    EXPECT_EQ(watchdog->lockReleases, 1) << "the lobby is still the loaded scene: straight back to it";
}

TEST_F(Watchdog, WithoutTheTwoStepCounterTheWholeLimitCountsFromTheStart) {
    watchdog->settings.TwoStepDisconnectCounter = false;
    Scenes(SceneType::Gameplay, SceneType::Gameplay);
    watchdog->StartTracking();
    // With the switch off there is no 30 s first step: 40 + 15 applies from StartTracking on, with
    // no scene load event needed.
    EXPECT_EQ(watchdog->MatchStartLimit(), 55);
    Run(54.75);
    EXPECT_FALSE(watchdog->DisconnectStarted());
    Run(0.25);
    EXPECT_TRUE(watchdog->DisconnectStarted());
}

TEST_F(Watchdog, TheOwnKartsSpawnStopsTheStartLimit) {
    Scenes(SceneType::Gameplay, SceneType::Gameplay);
    watchdog->StartTracking();
    Run(10);
    watchdog->OnMyKartSpawned();
    EXPECT_TRUE(watchdog->MatchStarted());
    EXPECT_TRUE(logs->Contains("Match start success!"));
    // More than twice the 55 s limit, so a spawn that merely restarted the count would fail here
    // too.
    Run(120);
    EXPECT_FALSE(watchdog->DisconnectStarted());
}

TEST_F(Watchdog, WithTheBlackScreenSwitchOffNoStartLimitHoldsAndOnlyTheInternetIsWatched) {
    watchdog->settings.DisconnectOnBlackScreen = false;
    Scenes(SceneType::Main, SceneType::Gameplay);
    watchdog->StartTracking();
    EXPECT_EQ(watchdog->SCENE_LOADING_TIMEFRAME(), 0);
    // Longer than both the 30 s and the 55 s limit. The internet is lost only afterwards, so the
    // disconnect below can come from nothing but the 5 s connection check.
    Run(200);
    EXPECT_FALSE(watchdog->DisconnectStarted());
    watchdog->internet = false;
    Run(4.75);
    EXPECT_FALSE(watchdog->DisconnectStarted());
    Run(0.25);
    EXPECT_TRUE(watchdog->DisconnectStarted());
}

// Once the gameplay scene is in, losing the runtime (or the internet) for 5 s disconnects; a
// shorter gap does not.
TEST_F(Watchdog, InTheMatchTheRuntimeGoingAwayForFiveSecondsDisconnects) {
    Scenes(SceneType::Gameplay, SceneType::Gameplay);
    watchdog->StartTracking();
    watchdog->OnMyKartSpawned();
    // Scenes() does not reach this answer: the overridden LoadedGameplay() reads only this flag,
    // so the test has to set it as well.
    watchdog->loadedGameplay = true;
    Run(1);
    watchdog->runtimeRunning = false;
    // 16 frames make 4 s, enough for the player to count as inactive but 1 s short of the
    // disconnect.
    Run(4);
    EXPECT_FALSE(watchdog->IsPlayerActive());
    watchdog->runtimeRunning = true;
    Run(1);
    EXPECT_TRUE(watchdog->IsPlayerActive());
    EXPECT_FALSE(watchdog->DisconnectStarted());
    watchdog->internet = false;
    Run(5);
    EXPECT_TRUE(watchdog->DisconnectStarted());
    EXPECT_TRUE(logs->Contains("ActiveStateUpdated: False"));
}

TEST_F(Watchdog, APauseOrFocusLossOfFiveSecondsDisconnectsAShorterOneDoesNot) {
    struct Case {
        bool focus;  // a focus loss instead of a pause
        double seconds;
        bool disconnects;
    };
    // Each kind of absence is tried just under the 5 s limit and exactly on it, where it must
    // already disconnect.
    const Case cases[] = {{false, 4.9, false}, {false, 5.0, true}, {true, 4.9, false}, {true, 5.0, true}};
    for (const Case& c : cases) {
        Scenes(SceneType::Main, SceneType::Main);
        watchdog->StartTracking();
        if (c.focus) {
            watchdog->OnApplicationFocus(false);
        } else {
            watchdog->OnApplicationPause(true);
        }
        // The block is at its full 5 s as soon as the absence begins; it is time still to run, not
        // time spent away.
        EXPECT_FLOAT_EQ(watchdog->GetPauseTime(), 5);
        EXPECT_FALSE(watchdog->CanActivateScene()) << "no activation during the pause block";
        // Only the clock moves and Tick is not called, so the length of the absence has to be
        // worked out in the returning call, which is where the disconnect is decided.
        AdvanceClock(c.seconds);  // a paused application gets no frames
        if (c.focus) {
            watchdog->OnApplicationFocus(true);
        } else {
            watchdog->OnApplicationPause(false);
        }
        EXPECT_EQ(watchdog->DisconnectStarted(), c.disconnects) << c.focus << " " << c.seconds;
        // The third case expects no disconnect right after the second caused one, so
        // DisconnectStarted() must not carry over when tracking is stopped and started again.
        watchdog->StopTracking();
    }
}

TEST_F(Watchdog, ThePauseBlockRunsOutOnGameTime) {
    Scenes(SceneType::Main, SceneType::Main);
    watchdog->StartTracking();
    watchdog->OnApplicationPause(true);
    // Returning at the same clock time makes the absence 0 s long, which rules out a disconnect
    // but leaves the whole 5 s block to run down through Tick.
    watchdog->OnApplicationPause(false);
    Run(4.75);
    EXPECT_FALSE(watchdog->CanActivateScene());
    Run(0.25);
    EXPECT_TRUE(watchdog->CanActivateScene());
    // The block is over by now, so this shows that a missing internet connection forbids
    // activation by itself.
    watchdog->internet = false;
    EXPECT_FALSE(watchdog->CanActivateScene());
}

// Within the pause block a loaded scene stays inactive and the start limit is forced over, so the
// next frame disconnects.
TEST_F(Watchdog, ASceneLoadedDuringThePauseBlockIsNotActivatedAndTheNextFrameDisconnects) {
    Scenes(SceneType::Gameplay, SceneType::Gameplay);
    watchdog->StartTracking();
    watchdog->OnApplicationPause(true);
    watchdog->OnApplicationPause(false);
    ASSERT_FALSE(watchdog->DisconnectStarted());
    Marvane::SceneInfo info(Marvane::SceneName::BiomeCity, Engine::AssetReference("BiomeCity"));
    watchdog->OnSceneLoaded(&info);
    EXPECT_TRUE(logs->Contains("Failed to activate BiomeCity scene!"));
    EXPECT_TRUE(logs->Contains("PauseTime = 5"));
    // OnSceneLoaded only marks the limit as exceeded. The disconnect itself waits for Tick, which
    // is why DisconnectStarted() is still false on the next line.
    EXPECT_TRUE(watchdog->SceneLoadingLimitExceeded());
    EXPECT_FALSE(watchdog->DisconnectStarted());
    Run(0.25);
    EXPECT_TRUE(watchdog->DisconnectStarted());
}

TEST_F(Watchdog, ADisconnectInTheLobbyOpensTheLobbyWithAPopupThatHidesAndReleasesTheMatchLock) {
    Scenes(SceneType::Main, SceneType::Main);
    watchdog->StartTracking();
    watchdog->Disconnect();
    EXPECT_EQ(watchdog->lobbies, 1);
    // Comparing the whole vector checks the count as well: exactly one popup, hiding after 2 s.
    // The disconnect in a match passes 0 instead.
    EXPECT_EQ(watchdog->popups, std::vector<float>{2.0f});
    EXPECT_EQ(watchdog->lockReleases, 1);
    EXPECT_EQ(watchdog->finishes, 0);
    EXPECT_FALSE(watchdog->IsTracking());
}

// In the match: the popup, the local finish and the runtime's shutdown; then the way back to the
// lobby is followed until the main scene arrives.
TEST_F(Watchdog, ADisconnectInTheMatchFinishesItShutsTheRuntimeAndFollowsTheWayBack) {
    Scenes(SceneType::Gameplay, SceneType::Gameplay);
    watchdog->StartTracking();
    watchdog->OnMyKartSpawned();
    watchdog->Disconnect();
    EXPECT_EQ(watchdog->popups, std::vector<float>{0.0f});
    EXPECT_EQ(watchdog->finishes, 1);
    EXPECT_EQ(watchdog->shutdowns, 1);
    EXPECT_TRUE(logs->Contains("Tracking returning to Lobby..."));
    // Unlike a disconnect in the lobby, tracking goes on here, because the return to the main
    // scene is still to come.
    EXPECT_TRUE(watchdog->IsTracking());

    // The current scene is set before the load callback, the same order as in Scenes(), so the
    // callback finds Main as the current kind.
    scenes->SetCurrentScene(SceneType::Main);
    scenes->OnSceneLoadedInternal("MainScene");
    EXPECT_FALSE(watchdog->IsTracking());
    EXPECT_EQ(watchdog->lobbies, 1);
    EXPECT_EQ(watchdog->refreshes, 1);
    EXPECT_TRUE(logs->Contains("Updating user data..."));
}

TEST_F(Watchdog, ASecondDisconnectWithinTwentySecondsIsIgnored) {
    Scenes(SceneType::Gameplay, SceneType::Gameplay);
    watchdog->StartTracking();
    watchdog->OnMyKartSpawned();
    watchdog->Disconnect();
    watchdog->Disconnect();
    // The window runs from the first accepted disconnect. If the ignored call at 19.75 s restarted
    // it, the call at 20 s would be ignored too and finishes would stay at 1.
    Run(19.75);
    watchdog->Disconnect();
    EXPECT_EQ(watchdog->finishes, 1);
    Run(0.25);
    watchdog->Disconnect();
    EXPECT_EQ(watchdog->finishes, 2);
}

TEST_F(Watchdog, OnTheMatchServerItNeverTracksNorDisconnects) {
    Engine::Application::SetCommandLine({"marvane", "-server", "-batchmode", "-nographics"});
    auto* network = Engine::GameObject::Create("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    network->Init();
    // Stops the test if the server role was not taken up, since the expectations below concern
    // that role alone.
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    Scenes(SceneType::Gameplay, SceneType::Gameplay);
    watchdog->StartTracking();
    EXPECT_FALSE(watchdog->IsTracking());
    watchdog->Disconnect();
    EXPECT_FALSE(watchdog->DisconnectStarted());
    EXPECT_EQ(watchdog->shutdowns, 0);
}

}  // namespace
