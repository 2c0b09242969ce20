/*
 * Checks how quest and achievement counters in a player's match record grow: by single additions,
 * by the end-of-match checks, by trophies and by reaching a zone first. Counting happens only in
 * the match server's mode and outside the tutorial, so the fixtures hold the network and tutorial
 * services that open and close this gate. The fixtures build on each other: the first supplies the
 * services, the second switches to server mode and makes players with karts, and the third adds a
 * zone with three entrants. Most checks are static calls on a record, but the zone check keeps the
 * credited player between calls until it is reset.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/ServiceLocator.h"
#include "match/KartStatistics.h"
#include "match/LeaderboardsItemModel.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZone.h"
#include "netschema/WireEnums.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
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
using Marvane::PowerupType;
using KartType = Marvane::Enumerators::KartTypeId;
using Facts = QuestManager::KartFacts;

// A network service in a chosen mode and a tutorial service that may be running.
class MatchCountersTest : public EngineFixture {
protected:
    // The base goes first, since the objects and services made here need the engine it sets up.
    void SetUp() override {
        EngineFixture::SetUp();
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        tutorial = Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::TutorialManager>());
    }
    // Undoes the set-up in reverse: the mode is put back while the network object still exists,
    // then the services go, then the engine.
    void TearDown() override {
        network->SetModeId(Marvane::MultiplayerModeId::Unknown);
        Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    Marvane::NetworkManager* network = nullptr;
    // Owned by the service locator, so this pointer is dead once TearDown has disposed of it.
    Marvane::TutorialManager* tutorial = nullptr;
};

TEST_F(MatchCountersTest, TheCountersAddOnlyOnTheMatchServerOutsideTheTutorial) {
    struct Case {
        const char* name;
        Marvane::MultiplayerModeId mode;
        bool tutorial;
        bool counts;
    };
    // The two conditions are crossed in full, and only one of the four combinations counts.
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
        // Starting from 2 tells adding from overwriting: 2 + 3 gives 5, while a plain assignment
        // would leave 3.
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
    // The mode is the one that counts, so the missing player is the only reason for nothing to be
    // added.
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    QuestManager::AddQuestProgress(nullptr, Quest::LayMines, 1);
    AchievementManager::AddAchievementProgress(nullptr, Achievement::Kill, 1);
    // The message names the objective, which is all that is known when there is no player to name.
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
    // The log carries the new total and not the amount added: 2 + 3 = 5. For the achievement both
    // are 4, because it starts from 0.
    EXPECT_TRUE(logs->Contains("<color=red>AddQuestProgress: LayMines for Rosa -> 5</color>"));
    EXPECT_TRUE(logs->Contains("<color=gray>AddAchievementProgress: Kill for Rosa -> 4</color>"));
}

// A match server's record of one player who drove `karts` (road and off-road metres each).
class EndOfMatchTest : public MatchCountersTest {
protected:
    void SetUp() override {
        MatchCountersTest::SetUp();
        // Counting is on from the start in these tests; those that need another role or the
        // tutorial change it themselves.
        network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    }
    // The reference stays good when more players are made, because the vector holds pointers and
    // only those move as it grows. The kart statistics are handed over by address, so they are
    // stored in the fixture and not in a local.
    Marvane::MatchPlayerData& Player(std::vector<std::pair<float, float>> karts, int victoryPoints, bool defeated = false) {
        auto& player = *players.emplace_back(std::make_unique<Marvane::MatchPlayerData>());
        player.Name = "Rosa";
        player.PlayerStatistics.victoryPoints = victoryPoints;
        player.PlayerStatistics.isDefeated = defeated;
        for (auto [road, offroad] : karts) {
            auto& statistics = *statisticsKept.emplace_back(std::make_unique<Marvane::KartStatistics>());
            statistics.MetersDrivenHighway = road;
            statistics.MetersDrivenOffroad = offroad;
            player.AddKartStatistics(&statistics);
        }
        return player;
    }
    // Only the rank matters to the checks here; the other fields keep their defaults.
    static Marvane::LeaderboardsItemModel Row(int rank) {
        Marvane::LeaderboardsItemModel row;
        row.rank = rank;
        return row;
    }
    // Declared before the players, and so destroyed after them: no player record outlives the
    // statistics it was given.
    std::vector<std::unique_ptr<Marvane::KartStatistics>> statisticsKept;
    std::vector<std::unique_ptr<Marvane::MatchPlayerData>> players;
};

TEST_F(EndOfMatchTest, PlaceAndHeldWeaponDecideTheWinQuestsAndThePodiumAchievement) {
    struct Case {
        const char* name;
        int rank;
        bool defeated;
        PowerupType held;
        int firstPlaceQuest, sodaQuest, grillQuest, podiumAchievement;
    };
    // The table spells out three rules. The first-place quest needs rank 1 and no defeat. The
    // weapon quests need one of the first three places with that weapon held, and a defeat does
    // not matter. The podium achievement needs one of the first three places and no defeat.
    const Case cases[] = {
        {"first, undefeated, soda launcher", 1, false, PowerupType::SodaLauncher, 1, 1, 0, 1},
        {"first but defeated", 1, true, PowerupType::None, 0, 0, 0, 0},
        {"second with the roller grill", 2, false, PowerupType::RollerGrillArtillery, 0, 0, 1, 1},
        {"third with the soda launcher", 3, false, PowerupType::SodaLauncher, 0, 1, 0, 1},
        {"third, defeated, soda launcher", 3, true, PowerupType::SodaLauncher, 0, 1, 0, 0},
        {"fourth with the soda launcher", 4, false, PowerupType::SodaLauncher, 0, 0, 0, 0},
        {"first with mines", 1, false, PowerupType::DonutMinesDispenser, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No karts and no points, so place, defeat and weapon are all that can count.
        auto& player = Player({}, 0, c.defeated);
        const auto row = Row(c.rank);
        QuestManager::CheckEndMatchQuests(&player, Facts{KartType::Sport, c.held}, &row);
        AchievementManager::CheckEndMatchAchievements(&player, &row);
        // The quest and the achievement share a name but not a rule: second place gives 0 for the
        // quest and 1 for the achievement.
        EXPECT_EQ(player.QuestsProgress[Quest::WinAndTakeFirstPlace], c.firstPlaceQuest);
        EXPECT_EQ(player.QuestsProgress[Quest::WinSodaLauncher], c.sodaQuest);
        EXPECT_EQ(player.QuestsProgress[Quest::WinRollerGrill], c.grillQuest);
        EXPECT_EQ(player.AchievementsProgress[Achievement::WinAndTakeFirstPlace], c.podiumAchievement);
    }
}

TEST_F(EndOfMatchTest, MilesAreRoundedPartByPartBeforeTheSum) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> karts;
        int road, offroad;
    };
    // A mile is about 1609 m. 2600 m is 1.62 miles and rounds to 2, and 1000 m is 0.62 and rounds
    // to 1. In the second case the road parts add up to 2000 m, or 1.24 miles, giving 1; rounding
    // kart by kart would give 1 + 1 = 2. 804 m is just below 0.5 and gives 0.
    const Case cases[] = {
        // 3600 m in all would round to 2 miles; the parts give 2 + 1.
        {"2600 m road, 1000 m off-road", {{2600, 1000}}, 2, 1},
        {"two karts summed before rounding", {{1000, 500}, {1000, 500}}, 1, 1},
        {"nothing driven", {{0, 0}}, 0, 0},
        {"just under half a mile", {{804, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& player = Player(c.karts, 0);
        // Rank 5 is outside the places that count, so only the miles are at work.
        const auto row = Row(5);
        // A kart has to be given here, because the quest miles are skipped without one.
        QuestManager::CheckEndMatchQuests(&player, Facts{KartType::Offroad, PowerupType::None}, &row);
        AchievementManager::CheckEndMatchAchievements(&player, &row);
        EXPECT_EQ(player.QuestsProgress[Quest::DriveHighway], c.road);
        EXPECT_EQ(player.QuestsProgress[Quest::DriveOffroad], c.offroad);
        // The total is the sum of the rounded parts, so it always agrees with the two quests it is
        // made of.
        EXPECT_EQ(player.QuestsProgress[Quest::Drive], c.road + c.offroad);
        EXPECT_EQ(player.AchievementsProgress[Achievement::DriveHighway], c.road);
        EXPECT_EQ(player.AchievementsProgress[Achievement::DriveOffroad], c.offroad);
    }
}

TEST_F(EndOfMatchTest, VictoryPointsCountTwiceAndAPlayerWithoutAKartCountsNoWeaponOrQuestMiles) {
    // 3218 m is almost exactly 2 miles, so miles that are counted cannot be mistaken for 0.
    auto& player = Player({{3218, 0}}, 17);
    player.QuestsProgress[Quest::VictoryPoints] = 40;
    const auto row = Row(1);
    // An empty optional stands for a player without a kart. It switches off the weapon and mile
    // quests, while points and place still count.
    QuestManager::CheckEndMatchQuests(&player, std::nullopt, &row);
    AchievementManager::CheckEndMatchAchievements(&player, &row);
    EXPECT_EQ(player.QuestsProgress[Quest::VictoryPointsPerMatch], 17);
    // The running total grows from 40 to 57, while the per-match objective holds just this match's
    // 17.
    EXPECT_EQ(player.QuestsProgress[Quest::VictoryPoints], 57);
    EXPECT_EQ(player.QuestsProgress[Quest::WinAndTakeFirstPlace], 1);
    EXPECT_EQ(player.QuestsProgress[Quest::Drive], 0);
    EXPECT_EQ(player.QuestsProgress[Quest::DriveHighway], 0);
    // The achievement miles do not ask for a kart.
    EXPECT_EQ(player.AchievementsProgress[Achievement::DriveHighway], 2);
}

TEST_F(EndOfMatchTest, NothingCountsOnAPhoneInTheTutorialOrWithoutAPlayerOrRow) {
    // This player would score almost everywhere: first place, 9 points and about 3 miles on each
    // surface. A gate that let a call through would leave a trace.
    auto& player = Player({{5000, 5000}}, 9);
    const auto row = Row(1);
    QuestManager::CheckEndMatchQuests(&player, Facts{}, nullptr);
    AchievementManager::CheckEndMatchAchievements(&player, nullptr);
    // The cast gives the null its pointer type, so the call is resolved as it would be for a real
    // player record.
    QuestManager::CheckEndMatchQuests(static_cast<Marvane::MatchPlayerData*>(nullptr), Facts{}, &row);
    EXPECT_TRUE(logs->Contains("CheckEndMatchQuests: no match results for Rosa"));
    // From here on player and row are both valid, and the server mode is still set, so the
    // tutorial alone has to stop the calls.
    tutorial->SetIsTutorial(true);
    QuestManager::CheckEndMatchQuests(&player, Facts{}, &row);
    AchievementManager::CheckEndMatchAchievements(&player, &row);
    QuestManager::AddTrophiesProgress(&player, Facts{}, 4);
    // Switched off again before the mode changes, so that the client role is tested by itself.
    tutorial->SetIsTutorial(false);
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingClient);
    QuestManager::CheckEndMatchQuests(&player, Facts{}, &row);
    AchievementManager::CheckEndMatchAchievements(&player, &row);
    QuestManager::AddTrophiesProgress(&player, Facts{}, 4);
    // All the attempts share one player, so a single look at the end covers them: anything counted
    // on the way would still be in the maps.
    for (const auto& [objective, value] : player.QuestsProgress) EXPECT_EQ(value, 0) << Marvane::Enumerators::EnumName(objective);
    for (const auto& [objective, value] : player.AchievementsProgress)
        EXPECT_EQ(value, 0) << Marvane::Enumerators::EnumName(objective);
}

TEST_F(EndOfMatchTest, TrophiesCountByTheKartTypeDriven) {
    struct Case {
        const char* name;
        std::optional<Facts> kart;
        int sport, offroad, battle;
    };
    // The full amount goes to the objective of the kart's type and nothing to the other two. The
    // held weapon plays no part, and a type outside the three, or no kart, counts nowhere.
    const Case cases[] = {
        {"sport", Facts{KartType::Sport, PowerupType::None}, 6, 0, 0},
        {"off-road", Facts{KartType::Offroad, PowerupType::None}, 0, 6, 0},
        {"battle", Facts{KartType::Battle, PowerupType::SodaLauncher}, 0, 0, 6},
        {"another type", Facts{static_cast<KartType>(9), PowerupType::None}, 0, 0, 0},
        {"no kart", std::nullopt, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& player = Player({}, 0);
        QuestManager::AddTrophiesProgress(&player, c.kart, 6);
        EXPECT_EQ(player.QuestsProgress[Quest::TrophiesSportKart], c.sport);
        EXPECT_EQ(player.QuestsProgress[Quest::TrophiesOffroadKart], c.offroad);
        EXPECT_EQ(player.QuestsProgress[Quest::TrophiesBattleKart], c.battle);
    }
}

// A square zone from (0, 0) to (10, 10) and three players; the service is a bare quest service.
class FirstInZoneTest : public EndOfMatchTest {
protected:
    // The zone is put together on an inactive object and switched on only when its points and
    // highlight are in place, so it is never active with those fields unset.
    void SetUp() override {
        EndOfMatchTest::SetUp();
        Engine::GameObject* object = Engine::GameObject::Create("Zone");
        object->SetActive(false);
        zone = object->AddComponent<Marvane::ObjectiveZone>();
        Engine::GameObject* points = Engine::GameObject::Create("Points", object->transform());
        // The corners go round the square in order, so each one is joined to its neighbours; a
        // crossed order would describe another shape.
        for (Engine::Vector3 c : {Engine::Vector3{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}})
            Engine::GameObject::Create("P", points->transform())->transform()->SetPosition(c);
        zone->pointsContainer = points->transform();
        zone->highlightObject = Engine::GameObject::Create("Highlight", object->transform())->transform();
        object->SetActive(true);
        Frame();
        // All three start at (50, 50), well outside the square. Their order in the vector is the
        // registry order that decides ties.
        for (int i = 0; i < 3; ++i) entrants.push_back({&Player({}, 0), Engine::Vector3{50, 0, 50}});
    }
    // Reads the quest count, which outlives a reset; Flag reads the mark for the current zone,
    // which does not.
    int FirstCount(int i) { return entrants[i].data->QuestsProgress[Quest::GetToZoneFirst]; }
    bool Flag(int i) { return entrants[i].data->PlayerStatistics.isFirstReachedTrophyZone; }

    // Used directly and not through the service locator. It remembers who was first, so the calls
    // within a test build on each other.
    QuestManager quests;
    Marvane::ObjectiveZone* zone = nullptr;
    std::vector<QuestManager::ZoneEntrant> entrants;
};

TEST_F(FirstInZoneTest, OnlyTheFirstInRegistryOrderIsCreditedOncePerZone) {
    // The first argument asks for a reset; false makes this an ordinary check.
    quests.CheckFirstInTrophyZone(false, entrants, zone);
    EXPECT_EQ(quests.FirstInZone(), nullptr) << "nobody inside yet";

    // The second and the third arrive together: registry order picks the second, and the walk
    // stops there, so the third's flag is not looked at.
    entrants[1].kartPosition = Engine::Vector3{5, 0, 5};
    entrants[2].kartPosition = Engine::Vector3{6, 0, 6};
    quests.CheckFirstInTrophyZone(false, entrants, zone);
    // The credited player is remembered by the address of the match record, not by the index.
    EXPECT_EQ(quests.FirstInZone(), entrants[1].data);
    EXPECT_EQ(FirstCount(1), 1);
    EXPECT_EQ(FirstCount(2), 0);
    EXPECT_TRUE(Flag(1));
    EXPECT_FALSE(Flag(0));
    EXPECT_FALSE(Flag(2));

    // Later checks in the same zone credit nobody, the first included.
    entrants[0].kartPosition = Engine::Vector3{1, 0, 1};
    // Entrant 0 is now inside and comes before entrant 1 in the order, yet gets nothing: once
    // somebody is remembered, position and order no longer matter.
    for (int i = 0; i < 5; ++i) quests.CheckFirstInTrophyZone(false, entrants, zone);
    EXPECT_EQ(FirstCount(0), 0);
    EXPECT_EQ(FirstCount(1), 1);
}

TEST_F(FirstInZoneTest, AResetClearsTheFlagsAndTheNextZoneCreditsAgain) {
    entrants[0].kartPosition = Engine::Vector3{5, 0, 5};
    quests.CheckFirstInTrophyZone(false, entrants, zone);
    ASSERT_TRUE(Flag(0));

    // Entrant 0 is still inside during this call, so the null below also shows that a reset only
    // clears and does not credit anybody in the same step.
    quests.CheckFirstInTrophyZone(true, entrants, zone);
    EXPECT_EQ(quests.FirstInZone(), nullptr);
    EXPECT_FALSE(Flag(0));
    EXPECT_EQ(FirstCount(0), 1) << "a reset takes nothing back";

    // A player without a kart is skipped; the first with one inside is credited.
    entrants[0].kartPosition.reset();
    entrants[2].kartPosition = Engine::Vector3{2, 0, 2};
    quests.CheckFirstInTrophyZone(false, entrants, zone);
    // Still the 1 from the first zone. Without a kart position entrant 0 cannot be inside, so the
    // walk goes on to entrant 2.
    EXPECT_EQ(FirstCount(0), 1);
    EXPECT_EQ(FirstCount(2), 1);
}

TEST_F(FirstInZoneTest, OnAPhoneNobodyIsCredited) {
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingClient);
    entrants[0].kartPosition = Engine::Vector3{5, 0, 5};
    quests.CheckFirstInTrophyZone(false, entrants, zone);
    EXPECT_EQ(FirstCount(0), 0);
    // Nobody is remembered either, so the check on a client leaves the service as it was.
    EXPECT_EQ(quests.FirstInZone(), nullptr);
}

}  // namespace
}  // namespace MarvaneTest
