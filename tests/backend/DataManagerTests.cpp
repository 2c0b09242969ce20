#include <gtest/gtest.h>

#include "BackendTestFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"

namespace MarvaneTest {
namespace {

class DataManagerTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->InitServices();
    }

    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        BackendTestFixture::TearDown();
    }

    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
};

TEST_F(DataManagerTest, ALogoutLeavesABlankMirrorAndAShortRefreshFillsTheCurrentOne) {
    Model::User* first = data->CurrentUser();
    ASSERT_NE(first, nullptr);
    first->ChangeUserName("Old");
    data->ResetUser();
    EXPECT_NE(data->CurrentUser(), nullptr);
    EXPECT_TRUE(data->CurrentUser()->Name.empty());

    int shortUpdates = 0;
    data->CurrentUser()->OnShortUpdated.Subscribe([&](Model::User&) { ++shortUpdates; });
    bool done = false;
    data->UpdateUserData([&](const auto&) { done = true; });
    ASSERT_EQ(http->sent.size(), 1u);
    auto body = nlohmann::json::parse(Last().request.body)["InfoRequestParameters"];
    EXPECT_TRUE(body["GetUserData"].get<bool>());
    EXPECT_FALSE(body["GetTitleData"].get<bool>());
    http->ReplyEnvelope(0, 200, {{"PlayerId", "P1"},
                                 {"InfoResultPayload", {{"UserVirtualCurrency", {{"SC", 30}}}, {"UserInventory", {}}}}});
    Frame(0.01f);
    EXPECT_TRUE(done);
    EXPECT_EQ(shortUpdates, 1);
    EXPECT_EQ(data->CurrentUser()->GameResourceContainer().GetCount("SC"), 30);
}

TEST_F(DataManagerTest, TheLeaderboardRewardIsTakenFromTheInventoryAndKeptWhenAbsent) {
    Model::User::Payload info;
    GameBackend::ItemInstance reward;
    reward.ItemId = "LeaderboardsTop10";
    reward.ItemInstanceId = "I1";
    info.UserInventory = {reward};
    std::optional<GameBackend::ItemInstance> found;
    data->GetLeaderboardRewardInstance([&](const auto& item) { found = item; }, nullptr, &info);
    ASSERT_TRUE(found.has_value());
    ASSERT_TRUE(data->CurrentUser()->LastFetchedLeaderboardReward.has_value());

    Model::User::Payload empty;
    bool called = false;
    data->GetLeaderboardRewardInstance([&](const auto& item) { called = true; found = item; }, nullptr, &empty);
    EXPECT_TRUE(called);
    EXPECT_FALSE(found.has_value());
    EXPECT_EQ(data->CurrentUser()->LastFetchedLeaderboardReward->ItemInstanceId, "I1");
}

TEST_F(DataManagerTest, TheStaticDataItIsGivenIsTheOneInUseUntilItGoes) {
    EXPECT_EQ(data->CommonSprites(), nullptr);
    auto owned = std::make_unique<Model::StaticDatas::StaticData>();
    auto* raw = owned.get();
    data->UseStaticData(std::move(owned));
    EXPECT_EQ(Model::StaticDatas::StaticDataLoader::Current(), raw);
    EXPECT_EQ(data->StaticData(), raw);
    EXPECT_EQ(data->CommonSprites(), &raw->CommonSpritesData());
    Engine::Object::DestroyImmediate(data->gameObject());
    EXPECT_NE(Model::StaticDatas::StaticDataLoader::Current(), raw);
}

}  // namespace
}  // namespace MarvaneTest
