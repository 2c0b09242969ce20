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

    static constexpr const char* kCustomId = "apple-acc-info-1";
    std::string playerId;
    Marvane::DataManager* data = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(AppleAccountInfo, TheSignedInPlayersLinkedAccountsReplaceTheRecord) {
    ASSERT_FALSE(Accounts().CustomIdAcc.has_value());
    ASSERT_TRUE(Refresh({playerId, {}, {}}));
    ASSERT_TRUE(Accounts().CustomIdAcc.has_value());
    EXPECT_EQ(Accounts().CustomIdAcc->CustomId, kCustomId);
    EXPECT_FALSE(Accounts().GoogleAcc.has_value());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AppleAccountInfo, AnAnswerForAnotherPlayerOrAFailureLeavesTheRecordAndStillEnds) {
    // A context of some other player: the session's answer is not theirs.
    ASSERT_TRUE(Refresh({"SOMEONE-ELSE", {}, {}}));
    EXPECT_FALSE(Accounts().CustomIdAcc.has_value());
    ASSERT_EQ(logLines.size(), 1u);

    ASSERT_TRUE(Refresh({playerId, {}, {}}));
    StopStandin();
    logLines.clear();
    EXPECT_TRUE(Refresh({playerId, {}, {}}));
    EXPECT_EQ(logLines.size(), 1u);
    ASSERT_TRUE(Accounts().CustomIdAcc.has_value());
    EXPECT_EQ(Accounts().CustomIdAcc->CustomId, kCustomId);
}

}  // namespace
}  // namespace MarvaneTest
