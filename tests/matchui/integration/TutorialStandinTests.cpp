#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/TestAppRoot.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/BackendSession.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "matchui/tutorial/TutorialClosedController.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialReplayCounter.h"
#include "platform/engine/PlayerPrefs.h"
#include "support/StandinClientFixture.h"
#include "telemetry/AnalyticsManager.h"

namespace TutorialTest {
namespace {

using Marvane::TutorialClosedController;

// What the tutorial reports, as it would go out.
class RecordingAnalytics : public Marvane::AnalyticsManager {
public:
    // Names of the reported actions in order. Boot creates a new recorder, so the list covers the
    // current run only.
    std::vector<std::string> actions;
    // Does not call the base class, so the action is only noted here and goes no further.
    void TutorialAction(Marvane::TutorialAnalyticsAction action) override {
        actions.emplace_back(Marvane::Enumerators::EnumName(action));
    }
};

// The tutorial service against a stand-in, on a registry built anew for every "run" of the
// program: data, shop, sign-in, analytics and tutorial services, with the application root.
class TutorialStandinTest : public MarvaneTest::StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        Engine::PlayerPrefs::ResetForTests();
        auto* rootObject = MakeObject("AppModel");
        root = rootObject->AddComponent<MarvaneTest::TestAppRoot>();
    }
    void TearDown() override {
        StandinClientFixture::TearDown();
        Engine::PlayerPrefs::ResetForTests();
    }

    // A fresh process: a new registry and player mirror, the device preferences read again.
    void Boot() {
        // The registry goes first, because its services may still refer to the DataManager that
        // the next line destroys. On the first Boot of a test dataObject is null and there is
        // nothing to destroy.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        if (dataObject) Engine::Object::DestroyImmediate(dataObject);
        Marvane::BackendSession::ForgetAllCredentials();
        Engine::PlayerPrefs::Reload();
        auto* registry = Marvane::ServiceLocator::Instance();
        dataObject = MakeObject("DataManager");
        // The game object owns this component, so it is registered with Add and not AddOwned. That
        // is also why Boot has to destroy the object itself.
        registry->Add<Marvane::DataManager>(dataObject->AddComponent<Marvane::DataManager>());
        registry->AddOwned(std::make_unique<Core::Managers::ShopManager>());
        auth = registry->AddOwned(std::make_unique<Marvane::UserAuthenticationManager>());
        // Registered under the base type, so services that look up AnalyticsManager get the
        // recorder. The cast back holds because the object was created on the same line.
        analytics = static_cast<RecordingAnalytics*>(
            registry->AddOwned<Marvane::AnalyticsManager>(std::make_unique<RecordingAnalytics>()));
        tutorial = registry->AddOwned(std::make_unique<Marvane::TutorialManager>());
        // Runs after all services are registered, so that one may look up another while it
        // initialises.
        registry->InitServices();
    }

    // The game's sign-in of a guest account after the backend answered: the whole player loaded.
    void SignIn(const std::string& customId) {
        // The same custom id leads to the same player on a later Boot, which is what lets a test
        // return as the same guest.
        MarvaneTest::TestAccount account = standin->SignInTestAccount(customId);
        ASSERT_TRUE(account.SignedIn()) << account.error;
        account.UseAsSession();
        GameBackend::LoginResult login;
        login.PlayerId = account.playerId;
        login.SessionTicket = account.sessionTicket;
        bool loaded = false;
        auth->UpdateUserAfterLogin(login, [&] { loaded = true; });
        WaitForReplies();
        ASSERT_TRUE(loaded);
    }

    // Looks the player up on each call, because Boot replaces the DataManager and a kept reference
    // would dangle.
    Model::User& Player() { return *Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser(); }
    // Reads the device preferences, which belong to the device and not to the player who is signed
    // in.
    static bool HasClosedRecord() { return Engine::PlayerPrefs::HasKey(TutorialClosedController::CLOSED_TUTORIAL_DATA_KEY); }

    MarvaneTest::TestAppRoot* root = nullptr;
    Engine::GameObject* dataObject = nullptr;
    Marvane::UserAuthenticationManager* auth = nullptr;
    RecordingAnalytics* analytics = nullptr;
    Marvane::TutorialManager* tutorial = nullptr;
};

// The count goes from -1 for a player without a saved one to 0 after the first start. The pause
// has to save that 0, and the second run has to load it; a lost save would show up as -1 again.
TEST_F(TutorialStandinTest, TheReplayCountSavedAtAPauseIsReadBackAtTheNextSignIn) {
    const std::string guest = "tutorial-count-" + std::to_string(::getpid());
    Boot();
    ASSERT_NO_FATAL_FAILURE(SignIn(guest));
    EXPECT_EQ(tutorial->ReplayCounter()->ReplaysCounter, -1);
    tutorial->Start();
    engine->SendApplicationPause(true);
    WaitForReplies();

    Boot();
    // Cleared after Boot, so the missing-key check below sees only lines written by the second
    // sign-in.
    logs->Clear();
    ASSERT_NO_FATAL_FAILURE(SignIn(guest));
    EXPECT_EQ(Player().TutorialDataContainer().GetTutorialUserData().ReplaysCounter, 0);
    EXPECT_EQ(tutorial->ReplayCounter()->ReplaysCounter, 0);
    EXPECT_FALSE(logs->Contains("UserData doesn't contain tutorial_perks key"));
}

// Four runs on one device: the guest is cut off, another player signs in, the guest returns, and
// the guest returns once more. Only the third run may report the closed lesson.
TEST_F(TutorialStandinTest, ALessonKilledInTheBackgroundIsReportedOnceAtTheSamePlayersNextSignIn) {
    const std::string guest = "tutorial-closed-" + std::to_string(::getpid());
    const std::string other = "tutorial-other-" + std::to_string(::getpid());
    Boot();
    ASSERT_NO_FATAL_FAILURE(SignIn(guest));
    // Copied into a string, since the next Boot destroys the player it comes from.
    const std::string playerId = Player().backendPlayerId;
    tutorial->Start();
    engine->SendApplicationPause(true);  // and the process is killed there
    // The record must exist right after the pause, because a killed process gets no later chance
    // to write it.
    ASSERT_TRUE(HasClosedRecord());

    Boot();
    ASSERT_NO_FATAL_FAILURE(SignIn(other));
    EXPECT_TRUE(analytics->actions.empty()) << "another player's sign-in reports nothing";
    // The record has to survive the other player's sign-in, or its owner's next run would have
    // nothing to report.
    EXPECT_TRUE(HasClosedRecord());
    EXPECT_TRUE(logs->Contains("Dont have data about canceled tutorial"));

    Boot();
    ASSERT_NO_FATAL_FAILURE(SignIn(guest));
    EXPECT_EQ(Player().backendPlayerId, playerId);
    EXPECT_EQ(analytics->actions, std::vector<std::string>{"Closed"});
    // Removing the record along with the report is what keeps the fourth run silent.
    EXPECT_FALSE(HasClosedRecord());

    Boot();
    ASSERT_NO_FATAL_FAILURE(SignIn(guest));
    EXPECT_TRUE(analytics->actions.empty()) << "reported once";
}

}  // namespace
}  // namespace TutorialTest
