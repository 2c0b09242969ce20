/*
 * Checks the analytics service at login and through a session: first the static tags and platform
 * names, then the session state as the events of other services drive it. The fixture registers a
 * sign-in service, a data service and the analytics service, and runs InitServices before a test
 * raises anything. From there a login event starts the session, an update of the current user
 * completes the sign-in, and a logout takes the user handler off. Results are read from the
 * service's accessors, handler counts and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ApplicationExtensions.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/UserAuthenticationManager.h"
#include "support/EngineFixture.h"
#include "telemetry/AnalyticsManager.h"

namespace MarvaneTest {
namespace {

using Marvane::AnalyticsManager;
using Platform = Engine::RuntimePlatform;

TEST(AnalyticsLoginTagsTest, PlatformBuildAndEnvironment) {
    const AnalyticsManager::Tags& tags = AnalyticsManager::LoginCustomTags();
    std::vector<std::string> keys;
    for (const auto& [key, value] : tags) keys.push_back(key);
    // Compares the whole list in iteration order, so an added, missing or reordered tag fails
    // here.
    EXPECT_EQ(keys, (std::vector<std::string>{"BuildVersion", "Environment", "Platform"}));
    EXPECT_EQ(tags.at("Environment"), "PROD1");
    EXPECT_EQ(tags.at("BuildVersion"), std::to_string(Marvane::ApplicationExtensions::BuildNumber()));
    EXPECT_EQ(tags.at("Platform"), AnalyticsManager::PlatformName(Engine::Application::Platform()));
    EXPECT_EQ(&AnalyticsManager::LoginCustomTags(), &tags) << "built once";

    for (auto [platform, name] : {std::pair{Platform::Android, "Android"}, std::pair{Platform::IPhonePlayer, "IPhonePlayer"},
                                  std::pair{Platform::LinuxPlayer, "LinuxPlayer"}, std::pair{Platform::LinuxServer, "LinuxServer"},
                                  std::pair{Platform::WindowsPlayer, "WindowsPlayer"}, std::pair{Platform::OSXPlayer, "OSXPlayer"}}) {
        EXPECT_EQ(AnalyticsManager::PlatformName(platform), name);
    }
}

// The analytics service in a registry with the sign-in and data services.
class AnalyticsSessionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->Add<AnalyticsManager>(&analytics);
        registry->InitServices();
    }
    void TearDown() override {
        // Runs before the base teardown and while the member services are still alive, since gtest
        // destroys the fixture object after TearDown. The registry was given their addresses.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
    AnalyticsManager analytics;
};

TEST_F(AnalyticsSessionTest, ASessionRunsFromTheSignInToTheForcedClose) {
    analytics.LastSessionFinished(true);
    EXPECT_FALSE(analytics.LastReportedSessionSeconds().has_value()) << "no sign-in, no session";

    authentication.OnLoginSucceded.Raise();
    ASSERT_TRUE(analytics.SessionStart().has_value());
    EXPECT_FALSE(analytics.IsSignedIn()) << "signed in only once the player has been loaded";
    data->CurrentUser()->OnUpdated.Raise(*data->CurrentUser());
    EXPECT_TRUE(analytics.IsSignedIn());

    AdvanceClock(125.5);
    analytics.LastSessionFinished(true);
    EXPECT_EQ(analytics.LastReportedSessionSeconds(), 126);
    EXPECT_TRUE(logs->Contains("Session finished. Duration: 126 s"));
    // A report does not move the session start: the next duration is again measured from the
    // login, 125.5 + 1.0 = 126.5 s. Rounding halves up would give 127 here, while 125.5 gives 126
    // either way.
    AdvanceClock(1.0);
    analytics.LastSessionFinished(true);
    EXPECT_EQ(analytics.LastReportedSessionSeconds(), 126) << "126.5 rounds to even";

    logs->Clear();
    analytics.LastSessionFinished(false);
    EXPECT_TRUE(logs->Contains("Dont have data about last session to send"));
}

TEST_F(AnalyticsSessionTest, SignOutAndResetEndTheSignedInState) {
    authentication.OnLoginSucceded.Raise();
    authentication.OnLoginSucceded.Raise();
    EXPECT_EQ(data->CurrentUser()->OnUpdated.Count(), 1u) << "one handler however often the player signs in";
    data->CurrentUser()->OnUpdated.Raise(*data->CurrentUser());
    ASSERT_TRUE(analytics.IsSignedIn());

    authentication.OnLogout.Raise();
    // A handler left on after the logout would let later updates of the user reach the service.
    EXPECT_EQ(data->CurrentUser()->OnUpdated.Count(), 0u);
    analytics.Reset();
    EXPECT_FALSE(analytics.IsSignedIn());
    EXPECT_TRUE(logs->Contains("Dont have data about last session to send"));
}

}  // namespace
}  // namespace MarvaneTest
