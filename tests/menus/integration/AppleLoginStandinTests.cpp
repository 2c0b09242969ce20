#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "menus/AppleLogin.h"
#include "platform/engine/GameObject.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

using UI::Contexts::AccountSettings::AppleLogin;

// A signed-in account of a stand-in and the data service holding its player's record.
class AppleAccountInfo : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        playerId = SignInNewAccount(kCustomId);
        ASSERT_FALSE(playerId.empty());
        auto* registry = Marvane::ServiceLocator::Instance();
        data = Engine::GameObject::CreateInScene("DataManager", engine->Scenes().PersistentScene())
                   ->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->InitServices();
        data->CurrentUser()->backendPlayerId = playerId;
    }

    // Runs the refresh for `context` to its end; whether `done` ran exactly once.
    bool Refresh(const ::Model::SessionContext& context) {
        int done = 0;
        AppleLogin().UpdateAccInfo(context, [this](const std::string& line) { logLines.push_back(line); },
                                   [&done] { ++done; });
        WaitForReplies();
        return done == 1;
    }
    const Marvane::Users::AccountsInfoContainer& Accounts() { return data->CurrentUser()->AccountsContainer(); }
    // The record as a sign-in long ago left it: a linked account of the platform's services.
    void Stale() {
        GameBackend::UserGoogleInfo google;
        google.GoogleId = "google-1";
        data->CurrentUser()->AccountsContainer().GoogleAcc = google;
    }

    static constexpr const char* kCustomId = "apple-acc-info-1";
    std::string playerId;
    Marvane::DataManager* data = nullptr;
    std::vector<std::string> logLines;
};

// The stand-in's accounts link nothing: a record that still names a linked account is replaced.
TEST_F(AppleAccountInfo, TheSignedInPlayersLinkedAccountsReplaceTheRecord) {
    Stale();
    ASSERT_TRUE(Refresh({playerId, {}, {}}));
    EXPECT_FALSE(Accounts().GoogleAcc.has_value());
    EXPECT_FALSE(Accounts().CustomIdAcc.has_value());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AppleAccountInfo, AnAnswerForAnotherPlayerOrAFailureLeavesTheRecordAndStillEnds) {
    Stale();
    // A context of some other player: the session's answer is not theirs.
    ASSERT_TRUE(Refresh({"SOMEONE-ELSE", {}, {}}));
    EXPECT_TRUE(Accounts().GoogleAcc.has_value());
    EXPECT_EQ(logLines.size(), 1u);

    StopStandin();
    logLines.clear();
    EXPECT_TRUE(Refresh({playerId, {}, {}}));
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(Accounts().GoogleAcc.has_value());
}

}  // namespace
}  // namespace MarvaneTest
