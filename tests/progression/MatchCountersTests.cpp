#include <gtest/gtest.h>

#include <memory>

#include "app/ServiceLocator.h"
#include "match/MatchPlayerData.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkManager.h"
#include "progression/AchievementManager.h"
#include "progression/QuestManager.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::AchievementManager;
using Marvane::QuestManager;
using Quest = Marvane::Enumerators::QuestObjective;
using Achievement = Marvane::Enumerators::AchievementObjective;

// A network service in a chosen mode and a tutorial service that may be running.
class MatchCountersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        tutorial = Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::TutorialManager>());
    }
    void TearDown() override {
        network->SetModeId(Marvane::MultiplayerModeId::Unknown);
        Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    Marvane::NetworkManager* network = nullptr;
    Marvane::TutorialManager* tutorial = nullptr;
};

TEST_F(MatchCountersTest, TheCountersAddOnlyOnTheMatchServerOutsideTheTutorial) {
    struct Case {
        const char* name;
        Marvane::MultiplayerModeId mode;
        bool tutorial;
        bool counts;
    };
    const Case cases[] = {
        {"match server", Marvane::MultiplayerModeId::BackendMatchmakingServer, false, true},
        {"match server in the tutorial", Marvane::MultiplayerModeId::BackendMatchmakingServer, true, false},
        {"a client", Marvane::MultiplayerModeId::Unknown, false, false},
        {"a client in the tutorial", Marvane::MultiplayerModeId::Unknown, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network->SetModeId(c.mode);
        tutorial->SetIsTutorial(c.tutorial);
        Marvane::MatchPlayerData player;
        player.QuestsProgress[Quest::LayMines] = 2;

        QuestManager::AddQuestProgress(&player, Quest::LayMines, 3);
        QuestManager::AddQuestProgress(&player, Quest::RamKill, 1);
        AchievementManager::AddAchievementProgress(&player, Achievement::Kill, 4);

        EXPECT_EQ(player.QuestsProgress[Quest::LayMines], c.counts ? 5 : 2);
        EXPECT_EQ(player.QuestsProgress[Quest::RamKill], c.counts ? 1 : 0);
        EXPECT_EQ(player.AchievementsProgress[Achievement::Kill], c.counts ? 4 : 0);
        EXPECT_EQ(player.QuestsProgress[Quest::MineKill], 0) << "other objectives stay";
    }
}

TEST_F(MatchCountersTest, AMissingPlayerIsLoggedAndNothingBreaks) {
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    QuestManager::AddQuestProgress(nullptr, Quest::LayMines, 1);
    AchievementManager::AddAchievementProgress(nullptr, Achievement::Kill, 1);
    EXPECT_TRUE(logs->Contains("AddQuestProgress: playerData was null for: LayMines"));
    EXPECT_TRUE(logs->Contains("AddAchievementProgress: playerData was null for: Kill"));
}

TEST_F(MatchCountersTest, EachCountIsLoggedWithThePlayerAndTheNewTotal) {
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    Marvane::MatchPlayerData player;
    player.Name = "Rosa";
    player.QuestsProgress[Quest::LayMines] = 2;
    QuestManager::AddQuestProgress(&player, Quest::LayMines, 3);
    AchievementManager::AddAchievementProgress(&player, Achievement::Kill, 4);
    EXPECT_TRUE(logs->Contains("<color=red>AddQuestProgress: LayMines for Rosa -> 5</color>"));
    EXPECT_TRUE(logs->Contains("<color=gray>AddAchievementProgress: Kill for Rosa -> 4</color>"));
}

}  // namespace
}  // namespace MarvaneTest
