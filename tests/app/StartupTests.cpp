/*
 * Boots the core scene under chosen command lines and checks what start-up leaves behind: the
 * service registry, the login and match-server role, the root object's events and the timed data
 * re-fetch. The fixture supplies the engine, the captured log and a controllable clock; tests call
 * Boot first, then drive frames or engine messages and read the log or the registry. The last two
 * tests use no engine and exercise the locator directly. The registry is reached through static
 * calls, so state left by one test would be visible to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppFocusHandler.h"
#include "app/AppModel.h"
#include "app/CoreScene.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "support/EngineFixture.h"
#include "telemetry/AnalyticsManager.h"

using Marvane::ServiceLocator;
using Marvane::Model::AppModel;

namespace {

// Expected names in exact sequence. The same list is compared with registration, initialisation
// and disposal, so a new service must be inserted at the position where it is registered, not
// appended by habit.
const std::vector<std::string> kRegistryOrder = {
    "Marvane.AssetsManager", "Marvane.NetworkManager", "Marvane.DataManager", "Marvane.LocalizationManager",
    "Marvane.SoundManager", "Marvane.QualityManager", "Marvane.VibrationManager", "Marvane.SceneManager",
    "Marvane.Dialogs.DialogManager", "UI.BattleNotification.BattleNotificationManager", "Marvane.GameplayManager",
    "Marvane.DisconnectManager", "Marvane.KartManager", "Marvane.PopUpManager", "Tools.WzRandom",
    "Marvane.DeviceManager", "Marvane.ResourcePanelManager", "Core.Managers.ShopManager",
    "Marvane.UserAuthenticationManager", "Marvane.TitleDataManager", "Marvane.PerksManager",
    "Marvane.CalendarEventsManager", "Core.Managers.GameConfigManager", "Core.Managers.FadeManager",
    "Marvane.DailyRewardsManager", "Marvane.NotificationManager", "Marvane.TutorialManager", "Marvane.QuestManager",
    "Marvane.AchievementManager", "Marvane.LobbyPopupManager", "Core.Managers.CatalogKartsDataManager",
    "Core.Managers.CatalogDriverDataManager", "Marvane.PushMessagingController",
    "Marvane.LocalNotificationsManager", "Marvane.SupportDeskManager", "Marvane.AttributionManager",
    "Marvane.AnalyticsManager"};

// Boots the core scene under a given command line, the way the program does.
class StartupTest : public MarvaneTest::EngineFixture {
protected:
    // Takes the arguments by value because it puts a program name in front of them. The command
    // line is set before the scene loads, since the role is read from it. A failed ASSERT here
    // leaves only Boot, not the calling test.
    void Boot(std::vector<std::string> args) {
        args.insert(args.begin(), "marvane");
        Engine::Application::SetCommandLine(args);
        Marvane::CoreScene::Register(engine->Scenes());
        ASSERT_NE(engine->Scenes().LoadScene(Marvane::CoreScene::Name), nullptr);
        Frame();
    }
    // Keeps the lines that begin with the prefix and returns the rest of each, in log order; a
    // match further into a line does not count.
    std::vector<std::string> ServiceLines(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const std::string& line : logs->Lines())
            if (line.rfind(prefix, 0) == 0) names.push_back(line.substr(prefix.size()));
        return names;
    }
};

TEST_F(StartupTest, RegistryInitialisesAndDisposesTheServicesInRegistrationOrder) {
    Boot({"-server", "-batchmode", "-nographics"});
    ASSERT_TRUE(ServiceLocator::Exists());
    EXPECT_EQ(ServiceLocator::Instance()->RegisteredNames(), kRegistryOrder);
    EXPECT_EQ(ServiceLines("Service initialised: "), kRegistryOrder);
    engine.reset();  // the root goes with the engine and disposes the registry
    // Disposal runs in the same direction as initialisation, not in reverse. The log outlives the
    // engine, so it can still be read here.
    EXPECT_EQ(ServiceLines("Service disposed: "), kRegistryOrder);
    EXPECT_FALSE(ServiceLocator::Exists());
    EXPECT_EQ(ServiceLocator::Get<Marvane::Dialogs::DialogManager>(), nullptr);
}

TEST_F(StartupTest, RoleComesFromTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool signIn;
        bool matchServer;
    };
    // Sign-in is skipped wherever the text "-server" occurs, even inside another argument. The
    // match-server role needs more: "-server" alone does not give it, and neither do the two batch
    // flags without it.
    const std::vector<Case> cases = {
        {{"-server", "-batchmode", "-nographics"}, false, true},
        {{"-server"}, false, false},
        {{"--role=-serverish"}, false, false},  // the role test looks at the whole command-line text
        {{"-batchmode", "-nographics"}, true, false},
        {{"--unknown", "x"}, true, false},
    };
    for (const Case& c : cases) {
        // Each case needs a new engine and an empty log, otherwise a TryLogin line from an earlier
        // case would still be found. The framework's own TearDown pairs with the last SetUp.
        TearDown();
        SetUp();
        Boot(c.args);
        EXPECT_EQ(logs->Contains("CONDITIONS->TryLogin"), c.signIn) << c.args.front();
        EXPECT_EQ(Marvane::NetworkManager::IsMatchmakingServer(), c.matchServer) << c.args.front();
    }
}

TEST_F(StartupTest, ExactTypeLookupAndItsError) {
    Boot({"-server"});
    EXPECT_NE(ServiceLocator::Get<Marvane::SceneManager>(), nullptr);
    try {
        // With a registry present, an unregistered type throws; with no registry, Get returns null
        // instead. Lookup goes by the exact type, so asking for a base interface finds nothing.
        ServiceLocator::Get<Marvane::IService>();
        FAIL() << "an interface is not a registered type";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Service Marvane.IService is not registered!");
    }
}

TEST_F(StartupTest, ASecondInitRaisesOnTheDuplicateRegistration) {
    Boot({"-server"});
    EXPECT_THROW(ServiceLocator::Instance()->Init(), std::logic_error);
}

TEST_F(StartupTest, InitializedSubscribersAddedLaterAreNeverCalled) {
    Boot({"-server"});
    int calls = 0;
    // The event was already raised during Boot and is not replayed for late subscribers. The
    // handler refers to a local variable, so it is unsubscribed before the test returns.
    auto token = ServiceLocator::Initialized().Subscribe([&] { ++calls; });
    Frames(3);
    ServiceLocator::Initialized().Unsubscribe(token);
    EXPECT_EQ(calls, 0);
}

TEST_F(StartupTest, RootRaisesItsEventsAndIsKeptAcrossSceneLoads) {
    Boot({"-server"});
    AppModel* root = AppModel::InstanceIfAny();
    ASSERT_NE(root, nullptr);
    int updates = 0, quits = 0, destroys = 0;
    std::vector<bool> focus;
    root->OnUpdate.Subscribe([&] { ++updates; });
    root->OnApplicationFocusEvent.Subscribe([&](bool f) { focus.push_back(f); });
    root->OnApplicationQuitEvent.Subscribe([&] { ++quits; });
    root->OnApplicationDestroyEvent.Subscribe([&] { ++destroys; });
    Frames(2);
    engine->SendApplicationFocus(false);
    engine->Scenes().RegisterBuilder("Other", [](Engine::Scene&) {});
    engine->Scenes().LoadScene("Other");
    EXPECT_EQ(AppModel::InstanceIfAny(), root);
    engine->SendApplicationQuit();
    // Only the two explicit frames count: the frame inside Boot ran before the subscription, and
    // the focus, scene load and quit steps add no update.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_EQ(quits, 1);
    // Destroying the engine here raises the destroy event while the captured counters are still
    // alive. The root pointer must not be used afterwards.
    engine.reset();
    EXPECT_EQ(destroys, 1);
}

TEST_F(StartupTest, FocusRefetchWaitsFiveMinutesAndOnlyOnFocusGainedOrPause) {
    Boot({"-server"});
    const std::string fetch = "Fetching All Data!";
    engine->SendApplicationFocus(true);
    EXPECT_EQ(logs->Count(fetch), 0) << "the first re-fetch is possible only five minutes after start";
    // 4 * 60 + 59 is 299 seconds, one short of the limit; the next step reaches exactly 300, which
    // is enough. The refused attempt at 299 does not restart the interval.
    AdvanceClock(4 * 60 + 59);
    engine->SendApplicationFocus(true);
    EXPECT_EQ(logs->Count(fetch), 0);
    AdvanceClock(1);
    engine->SendApplicationFocus(false);
    engine->SendApplicationPause(false);
    EXPECT_EQ(logs->Count(fetch), 0) << "focus lost and resume never re-fetch";
    engine->SendApplicationPause(true);
    EXPECT_EQ(logs->Count(fetch), 1);
    engine->SendApplicationFocus(true);
    EXPECT_EQ(logs->Count(fetch), 1) << "the interval restarted";
}

TEST_F(StartupTest, FocusRefetchNeverRunsInTheGameplayScene) {
    Boot({"-server"});
    ServiceLocator::Get<Marvane::SceneManager>()->SetCurrentScene(Marvane::SceneType::Gameplay);
    // An hour is far beyond the five-minute interval, so only the current scene can be what holds
    // the fetch back. Calling FetchAllData directly shows that the check does not depend on a
    // focus event.
    AdvanceClock(3600);
    AppModel::InstanceIfAny()->AppFocusHandler()->FetchAllData();
    EXPECT_FALSE(logs->Contains("Fetching All Data!"));
}

TEST(ServiceLocatorTest, GetBeforeAnyRegistryReturnsNone) {
    ASSERT_FALSE(ServiceLocator::Exists());
    EXPECT_EQ(ServiceLocator::Get<Marvane::Dialogs::DialogManager>(), nullptr);
}

TEST(ServiceLocatorTest, AddRefusesNoneAndWrongTypes) {
    Marvane::ServiceLocatorBase registry;
    MarvaneTest::LogCapture logs;
    // A null service is logged and skipped without an exception, whereas a service of the wrong
    // type throws. The mismatch compiles, so it is caught only at run time.
    registry.Add<Marvane::SceneManager>(nullptr);
    EXPECT_TRUE(logs.Contains("Attempting to add NULL service!"));
    EXPECT_EQ(registry.Count(), 0u);
    Marvane::AnalyticsManager analytics;
    try {
        registry.Add<Marvane::SceneManager>(&analytics);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("has not implemented the interface: Marvane.SceneManager"), std::string::npos);
    }
}

}  // namespace
