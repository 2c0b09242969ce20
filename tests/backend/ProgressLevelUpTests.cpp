/*
 * Tests how added XP turns into levels, coins and a player refresh. Add raises the XP and marks a
 * level-up when a border is crossed; ReceiveNewLevel then pays the coins, raises the notice, asks
 * the backend for the player and clears the mark. The XP at the last receipt is remembered, and it
 * decides which levels are still to be paid. The level table and the services are shared through
 * global access points, so the fixture fills them before a test and empties them after it.
 */
#include <gtest/gtest.h>

#include "BackendTestFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"

namespace MarvaneTest {
namespace {

using GameResourceId = Marvane::Enumerators::GameResourceId;
using Model::StaticDatas::LevelProgress::LevelProgressData;

// The data holder with its current player and a level table of three rows: level 2 from 100 XP
// (300 soft currency), level 3 from 250 XP (400).
class ProgressLevelUpTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        // Each row holds the level, the XP it starts at and its soft currency.
        staticData.levelProgressStaticData.LevelProgress.progressLevelDatas = {
            LevelProgressData(1, 0, 0), LevelProgressData(2, 100, 300), LevelProgressData(3, 250, 400)};
        Model::StaticDatas::StaticDataLoader::SetCurrent(&staticData);
        auto* registry = Marvane::ServiceLocator::Instance();
        // The registry gets the address of a fixture member, so it has to be disposed of before
        // the fixture goes away.
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->InitServices();
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        // The current static data points into this fixture and would dangle in the next test.
        Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
        BackendTestFixture::TearDown();
    }

    Model::StaticDatas::StaticData staticData;
    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
};

TEST_F(ProgressLevelUpTest, AnAdditionThatCrossesABorderIsALevelUp) {
    auto& progress = data->CurrentUser()->ProgressContainer();
    struct Step {
        int add;
        bool levelUp;
        int level;
    };
    // The total runs 50, 100, 100, 249, 749, 750. Reaching 100 exactly is level 2, and 249 is
    // still one short of level 3. The mark belongs to the latest addition only: adding 0 after a
    // level-up clears it.
    for (const Step& s : {Step{50, false, 1}, Step{50, true, 2}, Step{0, false, 2}, Step{149, false, 2},
                          Step{500, true, 3}, Step{1, false, 3}}) {
        progress.Add(s.add);
        EXPECT_EQ(progress.IsLevelUp, s.levelUp) << s.add;
        EXPECT_EQ(progress.GetCurrentLevelIndex(), s.level) << s.add;
    }
    // The addition of 0 is recorded too, and the newest entry is on top.
    EXPECT_EQ(progress.AddXpCommands.size(), 6u);
    EXPECT_EQ(progress.AddXpCommands.top(), 1);
}

TEST_F(ProgressLevelUpTest, ReceivingTheLevelCreditsItsCoinsAndRefreshesThePlayer) {
    auto& user = *data->CurrentUser();
    auto& progress = user.ProgressContainer();
    // 120 is above the 100 of level 2 and below the 250 of level 3, so one level is due.
    progress.Add(120);
    ASSERT_TRUE(progress.IsLevelUp);
    std::optional<int> received;
    progress.OnReceivedNewLevel.Subscribe([&](const LevelProgressData& level) { received = level.LevelIndex; });
    http->sent.clear();
    progress.ReceiveNewLevel();
    EXPECT_FALSE(progress.IsLevelUp);
    // The remembered XP moves up to the current total, which is what closes the level-up.
    EXPECT_EQ(progress.PreviousXP, 120);
    EXPECT_EQ(received, std::optional<int>(2));
    EXPECT_EQ(user.GameResourceContainer().GetCount(GameResourceId::SoftCurrency), 300);
    // One refresh is sent, although the coins are already credited before its reply.
    ASSERT_EQ(http->sent.size(), 1u);
    EXPECT_NE(http->sent[0].request.url.find("GetPlayerCombinedInfo"), std::string::npos);
}

TEST_F(ProgressLevelUpTest, AMatchCrossingTwoBordersCreditsTheCoinsOfBothLevelsInOrder) {
    auto& user = *data->CurrentUser();
    auto& progress = user.ProgressContainer();
    progress.Add(50);
    // No border lies between 0 and 50, so this pays nothing and only moves the remembered XP to
    // 50.
    progress.ReceiveNewLevel();
    ASSERT_EQ(user.GameResourceContainer().GetCount(GameResourceId::SoftCurrency), 0);
    // From level 1 straight to level 3.
    progress.Add(250);
    // The total is now 300, past the borders at 100 and 250 in a single step.
    ASSERT_TRUE(progress.IsLevelUp);
    std::vector<int> received;
    progress.OnReceivedNewLevel.Subscribe([&](const LevelProgressData& level) { received.push_back(level.LevelIndex); });
    http->sent.clear();
    // Both levels between the remembered 50 XP and the current 300 XP are paid, 300 and 400.
    // Paying only the level reached would give 400.
    progress.ReceiveNewLevel();
    EXPECT_EQ(user.GameResourceContainer().GetCount(GameResourceId::SoftCurrency), 300 + 400);
    // One new-level notice, for the level reached, and one refresh.
    EXPECT_EQ(received, std::vector<int>{3});
    EXPECT_EQ(http->sent.size(), 1u);
    // Receiving again at the same XP credits nothing: those levels are claimed.
    progress.ReceiveNewLevel();
    EXPECT_EQ(user.GameResourceContainer().GetCount(GameResourceId::SoftCurrency), 700);
}

}  // namespace
}  // namespace MarvaneTest
