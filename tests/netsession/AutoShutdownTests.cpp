/*
 * Checks when a match server quits by itself. The component holds one countdown that events
 * re-arm: the loaded gameplay scene sets 120 seconds, the round start sets the match limit, and a
 * disconnect can cut it to 30. MatchLimit is tested alone with extreme settings, then the
 * component runs in a simulated core scene where the fixture raises the events and advances time.
 * Zone settings have to exist before the round starts, and clients have to be connected by then,
 * or the server quits at once. The played tests compare the limit with the length of a real
 * objective sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CoreSceneFixture.h"
#include "app/ServiceLocator.h"
#include "backend/GameConfigManager.h"
#include "match/GameplayManager.h"
#include "karts/MapLoader.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "netsession/AutoShutdown.h"
#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"

namespace {

using Marvane::AutoShutdown;
using Marvane::ObjectiveZonesSettings;

// Without classic settings the limit is zones x (reach + stay) + 30. With them it is 3 + start
// delay + shrinks x duration + (shrinks - 1) x stable time + finish delay + 30. Both results are
// held between 30 and 86400 seconds.
TEST(AutoShutdownLimit, TheMatchLimitFollowsTheZoneSequenceIn64BitsWithinADay) {
    struct Case {
        const char* what;
        bool classic;
        int zones, reach, stay;
        int startDelay, shrinkDuration, shrinkCount, stableZoneDuration, finishDelay;
        std::int64_t limit;
    };
    // The edge rows are chosen by their sums: 86000 + 370 + 30 is exactly 86400, and one second
    // less must not be clamped. INT_MIN x (INT_MIN + INT_MIN) is 2^63, one more than int64 holds,
    // and still has to end at the upper bound. With no shrink the stable count must stop at 0; a
    // count of -1 would take 15 seconds off the 63.
    const Case cases[] = {
        {"default zones: 3 x (60 + 30) + 30", false, 3, 60, 30, 0, 0, 0, 0, 0, 300},
        {"zero timeframes", false, 3, 0, 0, 0, 0, 0, 0, 0, 30},
        {"negative timeframes stay at 30", false, 3, -100, 0, 0, 0, 0, 0, 0, 30},
        {"wraps in 32 bits, not in 64", false, 3, 1000000000, 1000000000, 0, 0, 0, 0, 0, 86400},
        {"exactly one day", false, 1, 86000, 370, 0, 0, 0, 0, 0, 86400},
        {"a second under a day", false, 1, 86000, 369, 0, 0, 0, 0, 0, 86399},
        {"int extremes", false, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 86400},
        {"negative zones times negative timeframes, past int64", false, INT_MIN, INT_MIN, INT_MIN, 0, 0, 0, 0, 0, 86400},
        {"classic zeros: start delay and tail", true, 3, 60, 30, 0, 0, 0, 0, 0, 33},
        {"classic: the zone settings are not read", true, 3, 60, 30, 20, 30, 3, 15, 10, 3 + 20 + 90 + 30 + 10 + 30},
        {"classic, one shrink: no stable reach", true, 3, 60, 30, 20, 30, 1, 15, 10, 3 + 20 + 30 + 10 + 30},
        {"classic, no shrink", true, 3, 60, 30, 20, 30, 0, 15, 10, 3 + 20 + 10 + 30},
        {"classic products past int64", true, 3, 60, 30, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 86400},
        {"classic negative products", true, 3, 60, 30, 0, INT_MIN, INT_MAX, INT_MIN, 0, 30},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share the one expectation below.
        SCOPED_TRACE(c.what);
        ObjectiveZonesSettings settings;
        settings.useClassicSettings = c.classic;
        settings.reachZoneTimeframe = c.reach;
        settings.stayInZoneTimeframe = c.stay;
        settings.classicSettings.startDelay = c.startDelay;
        settings.classicSettings.shrinkDuration = c.shrinkDuration;
        settings.classicSettings.shrinkCount = c.shrinkCount;
        settings.classicSettings.stableZoneDuration = c.stableZoneDuration;
        settings.classicSettings.finishDelay = c.finishDelay;
        EXPECT_EQ(AutoShutdown::MatchLimit(settings, c.zones), c.limit);
    }
}

// The match server's core scene, a gameplay scene with zone settings, and a host session whose
// client connections the test adds and drops.
class AutoShutdownTest : public SceneTest::CoreSceneFixture {
protected:
    std::vector<std::string> CommandLine() const override { return {"marvane", "-server", "-batchmode", "-nographics"}; }

    // The base set-up comes first because the network, scenes and logs used here belong to its
    // scene. The server has to be started before its connection list can be touched, and the
    // closing frame lets the component go through its first update.
    void SetUp() override {
        CoreSceneFixture::SetUp();
        // Guards the command line above: outside a match server the component removes itself, and
        // the tests would then have nothing to check.
        ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
        gameplay = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
        network->StartAsServer(false);
        ASSERT_NE(network->Server(), nullptr);
        // The match server's core scene holds its automatic shutdown.
        Engine::GameObject* placed = Engine::GameObject::Find("AutoShutdown");
        shutdown = placed ? placed->GetComponent<AutoShutdown>() : nullptr;
        ASSERT_NE(shutdown, nullptr);
        Frame();
    }
    // Releases the test's own references to the connections before the base fixture takes the
    // session down.
    void TearDown() override {
        connections.clear();
        CoreSceneFixture::TearDown();
    }

    // The current scene is set before the event is raised, so a listener that asks for it already
    // sees Gameplay.
    void GameplaySceneLoaded() {
        scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
        scenes->OnSceneChangeComplete.Raise();
    }
    void AddSettings(int reach, int stay) {
        auto* settings = MakeObject("ObjectiveZonesSettings")->AddComponent<ObjectiveZonesSettings>();
        settings->reachZoneTimeframe = reach;
        settings->stayInZoneTimeframe = stay;
    }
    // Adds clients straight to the server's list without raising a connect event. Ids start at 100
    // and ports at 5000, both counted from a vector that does not shrink on a disconnect, so they
    // stay unique within a test.
    void Connect(int count) {
        for (int i = 0; i < count; ++i) {
            auto connection = std::make_shared<Net::Connection>(Net::NetworkRuntime::Main(), 100 + connections.size(),
                                                                Net::Endpoint::Loopback(5000 + connections.size()), true);
            connections.push_back(connection);
            Marvane::ClientConnection client;
            client.connection = connection;
            network->Server()->Connections.push_back(client);
        }
    }
    // The last connection still listed goes, as the runtime reports it.
    void DisconnectOne() {
        // Holds its own shared pointer, so the connection stays alive while handlers drop it from
        // the list. The list must not be empty here, as back() needs an element.
        auto connection = network->Server()->Connections.back().connection;
        network->OnDisconnected.Raise(*connection);
    }
    void StartRound() { gameplay->StartRound(); }
    // Long waits in tenth-of-a-second frames.
    void Wait(double seconds) { Simulate(seconds, 0.1f); }
    bool Quit() const { return Engine::Application::QuitRequested(); }

    Marvane::GameplayManager* gameplay = nullptr;
    AutoShutdown* shutdown = nullptr;
    std::vector<std::shared_ptr<Net::Connection>> connections;
};

TEST_F(AutoShutdownTest, TheGameplaySceneGivesThePlayers120SecondsToStartTheRound) {
    EXPECT_FALSE(shutdown->IsRunning());
    // Longer than the 120 seconds that apply later, so a countdown running from server start would
    // already have quit.
    Wait(200);
    EXPECT_FALSE(Quit()) << "idle until the gameplay scene loads";

    GameplaySceneLoaded();
    EXPECT_TRUE(shutdown->IsRunning());
    EXPECT_FLOAT_EQ(shutdown->MaximumUptime(), 120.0f);
    // Half a second short of the limit, then half a second past it. The margins absorb the 0.1
    // second frames and the rounding of summed steps.
    Wait(119.5);
    EXPECT_FALSE(Quit());
    Wait(1.0);
    EXPECT_TRUE(Quit());
    EXPECT_TRUE(logs->Contains("Shutdown!"));
    EXPECT_FALSE(shutdown->IsRunning());
}

// Zone settings are present, so the quit comes from the empty connection list and not from a
// missing limit. No time is simulated between the start and the check.
TEST_F(AutoShutdownTest, ARoundThatStartsWithNobodyConnectedQuitsAtOnce) {
    AddSettings(60, 30);
    GameplaySceneLoaded();
    StartRound();
    EXPECT_TRUE(Quit());
    EXPECT_EQ(logs->Count("Shutdown!"), 1);
}

TEST_F(AutoShutdownTest, TheMatchLimitRunsFromRoundStart) {
    AddSettings(60, 30);
    Connect(2);
    GameplaySceneLoaded();
    // Uses up 100 of the first 120 seconds. If the round start did not re-arm the countdown, the
    // server would quit 20 seconds into the round.
    Wait(100);
    StartRound();
    EXPECT_FLOAT_EQ(shutdown->MaximumUptime(), 300.0f);
    Wait(299.5);
    EXPECT_FALSE(Quit());
    Wait(1.0);
    EXPECT_TRUE(Quit());
}

TEST_F(AutoShutdownTest, TheClassicLimitCountsTheSingleZoneSequence) {
    AddSettings(60, 30);
    // Instance() is dereferenced at once, so the settings object has to be added first.
    auto& classic = ObjectiveZonesSettings::Instance()->classicSettings;
    ObjectiveZonesSettings::Instance()->useClassicSettings = true;
    classic.startDelay = 20;
    classic.shrinkDuration = 30;
    classic.shrinkCount = 3;
    classic.stableZoneDuration = 15;
    classic.finishDelay = 10;
    Marvane::ServiceLocator::Get<Core::Managers::GameConfigManager>()->MaxCommonZones = 1;
    Connect(1);
    GameplaySceneLoaded();
    StartRound();
    // 3 + 20 + 3 x 30 + 2 x 15 + 10 + 30 = 183. The ordinary formula with one zone would give 60 +
    // 30 + 30 = 120, so the value tells the two apart.
    EXPECT_FLOAT_EQ(shutdown->MaximumUptime(), 183.0f);
}

TEST_F(AutoShutdownTest, WithoutZoneSettingsTheRoundKeepsTheLastLimitAndSaysWhy) {
    Connect(1);
    GameplaySceneLoaded();
    // Makes the re-arm visible: a countdown that merely went on would show 70 seconds left, not
    // 120.
    Wait(50);
    StartRound();
    EXPECT_TRUE(logs->Contains("AutoShutdown OnRoundStarted error: the scene has no ObjectiveZonesSettings"));
    EXPECT_FLOAT_EQ(shutdown->MaximumUptime(), 120.0f);
    EXPECT_FLOAT_EQ(shutdown->Timeout(), 120.0f) << "re-armed in full";
    EXPECT_TRUE(shutdown->IsRunning());
}

TEST_F(AutoShutdownTest, OnlyTheLastDisconnectDuringTheRoundStartsThe30SecondGrace) {
    AddSettings(60, 30);
    Connect(2);
    GameplaySceneLoaded();
    StartRound();
    Wait(10);
    DisconnectOne();
    EXPECT_FLOAT_EQ(shutdown->MaximumUptime(), 300.0f) << "someone is still connected";
    // Ten of the 300 seconds have passed, and the first disconnect must not touch the rest. The
    // tolerance is one frame.
    EXPECT_NEAR(shutdown->Timeout(), 290.0f, 0.1f);

    // The list is now empty, so the 290 seconds left are replaced by the 30 second grace.
    DisconnectOne();
    EXPECT_FLOAT_EQ(shutdown->Timeout(), 30.0f);
    Wait(29.5);
    EXPECT_FALSE(Quit());
    Wait(1.0);
    EXPECT_TRUE(Quit());
}

TEST_F(AutoShutdownTest, ADisconnectAfterTheRoundStartsTheGraceWithOthersConnected) {
    AddSettings(60, 30);
    Connect(3);
    GameplaySceneLoaded();
    StartRound();
    Wait(100);
    // Ends the round while three clients are still listed. From here a disconnect starts the grace
    // whoever remains, unlike during the round.
    gameplay->SetRoundStarted(false);
    DisconnectOne();
    EXPECT_FLOAT_EQ(shutdown->Timeout(), 30.0f);
    // Leaves 10 seconds of the first grace, so the check after the next disconnect can tell a
    // restart from a continued countdown. One client stays connected and the server still quits.
    Wait(20);
    DisconnectOne();  // every further one restarts it
    EXPECT_FLOAT_EQ(shutdown->Timeout(), 30.0f);
    Wait(29.5);
    EXPECT_FALSE(Quit());
    Wait(1.0);
    EXPECT_TRUE(Quit());
}

TEST_F(AutoShutdownTest, TheQuitWaitsForAPendingReport) {
    AddSettings(60, 30);
    Connect(1);
    GameplaySceneLoaded();
    StartRound();
    // A hold delays the quit for as long as the object lives. The optional lets the test end that
    // life at a chosen point.
    std::optional<Engine::Application::QuitHold> report("EndMatch report");
    DisconnectOne();
    Wait(30.5);
    // The countdown has run out, so the quit is asked for but not yet granted. Releasing the hold
    // completes it without another frame.
    EXPECT_TRUE(Engine::Application::QuitAsked());
    EXPECT_FALSE(Quit());
    report.reset();
    EXPECT_TRUE(Quit());
}

// The limit against the sequence the host really plays: a gameplay scene of five zones and the
// mode's objectives; the objectives end the match `tail` seconds before the limit.
class AutoShutdownPlayedTest : public AutoShutdownTest {
protected:
    // Builds five zones 60 units apart and turns the markers into zone settings. The controllers
    // are initialized last, when scene and settings are in place. No scene event is raised here;
    // PlayUntilTheObjectivesEnd does that once a client is connected.
    void PlayedScene() {
        Engine::GameObject* map = MakeObject("Map");
        for (int i = 0; i < 5; ++i) {
            Engine::GameObject* marker = MakeObject("Zone " + std::to_string(i), map->transform());
            marker->transform()->SetPosition({60.0f * static_cast<float>(i), 0, 0});
            marker->AddComponent<TarnwellKartPhysics::MapMarker>()->kind = "zone";
        }
        ObjectiveZonesSettings::FromMapMarkers(map);
        scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
        gameplay->InitializeControllers();
    }
    // Plays the round until the objectives end it; the seconds from round start to that end.
    double PlayUntilTheObjectivesEnd() {
        Connect(1);
        GameplaySceneLoaded();
        StartRound();
        double played = 0;
        // Looks at the round every half second, so the result can be up to that much late, which
        // the callers' tolerance of 1 second covers. The 2000 second cap ends the loop if the
        // objectives never do.
        while (gameplay->RoundStarted() && played < 2000) {
            Wait(0.5);
            played += 0.5;
        }
        return played;
    }
};

TEST_F(AutoShutdownPlayedTest, TheDefaultSequenceEndsThirtySecondsBeforeTheLimit) {
    PlayedScene();
    const double played = PlayUntilTheObjectivesEnd();
    EXPECT_NEAR(played, 273.0, 1.0) << "3 + 3 x (60 + 30)";
    EXPECT_FLOAT_EQ(shutdown->MaximumUptime(), 300.0f);
    EXPECT_FALSE(Quit()) << "the match ended first";
    // Brings the total to 299 seconds since the round start, whatever was played; the next wait
    // takes it to 300.5. The end of the match alone does not re-arm the countdown, as nobody
    // disconnects.
    Wait(300.0 - played - 1.0);
    EXPECT_FALSE(Quit());
    Wait(1.5);
    EXPECT_TRUE(Quit());
}

TEST_F(AutoShutdownPlayedTest, TheClassicSequenceEndsThirtySecondsBeforeTheLimit) {
    PlayedScene();
    auto* settings = ObjectiveZonesSettings::Instance();
    // Changed before the round starts, so that both the objectives and the limit follow the
    // classic values. The radii below have no part in either duration.
    settings->useClassicSettings = true;
    auto& classic = settings->classicSettings;
    classic.startDelay = 20;
    classic.shrinkDuration = 30;
    classic.shrinkCount = 3;
    classic.stableZoneDuration = 15;
    classic.finishDelay = 10;
    classic.minZoneRadius = 10;
    classic.maxZoneRadius = 90;
    const double played = PlayUntilTheObjectivesEnd();
    EXPECT_NEAR(played, 153.0, 1.0) << "3 + 20 + 3 x 30 + 2 x 15 + 10";
    EXPECT_FLOAT_EQ(shutdown->MaximumUptime(), 183.0f);
    EXPECT_FALSE(Quit());
    // With 153 seconds played this waits 30.5, half a second past the limit of 183.
    Wait(183.0 - played + 0.5);
    EXPECT_TRUE(Quit());
}

// A phone client or an in-app host: the component is gone after its first frame.
class AutoShutdownOffServerTest : public SceneTest::CoreSceneFixture {};

TEST_F(AutoShutdownOffServerTest, RemovesItselfOutsideTheMatchServer) {
    ASSERT_FALSE(Marvane::NetworkManager::IsMatchmakingServer());
    auto* object = MakeObject("AutoShutdown");
    // A Ref turns false once its component is destroyed, which a plain pointer could not show.
    Engine::Ref<AutoShutdown> shutdown = object->AddComponent<AutoShutdown>();
    Frame();
    EXPECT_FALSE(shutdown);
    scenes->SetCurrentScene(Marvane::SceneType::Gameplay);
    scenes->OnSceneChangeComplete.Raise();
    // Well past the 120 seconds a match server would allow, so a handler left behind after the
    // removal would have quit by now.
    Simulate(200);
    EXPECT_FALSE(Engine::Application::QuitRequested());
}

}  // namespace
