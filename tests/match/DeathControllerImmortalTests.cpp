/*
 * Checks the death rules of a mode with several lives: how many lives a player has, when a death
 * is final, and when and where a kart comes back. Each test gives karts a player record and
 * registers them with the controller, then either calls the rule directly or kills a kart and lets
 * simulated time run. A death changes the record at once, while the revive or the base class's
 * death event follows about a second later through a pending call. Who owns the kart decides which
 * of these a peer does itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/MatchPlayerData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/GameKartFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::DeathControllerImmortal;
using Marvane::PlayerStatistics;
using Marvane::Enumerators::KartId;
using TarnwellKartPhysics::Kart;

// Game karts of a single-player match on testground with the lives rules, each kart with a
// player record of its own, and a signed-in user whose squad the test sets. The map has no
// service station, so a revive happens where the kart died.
class DeathControllerImmortalTest : public GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        data = MakeObject("Data")->AddComponent<Marvane::DataManager>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::DataManager>(data);
        data->Init();
        // The controller is made after the DataManager is in the ServiceLocator, so the user's
        // squad can be found when lives are worked out.
        controller = std::make_unique<DeathControllerImmortal>();
        gameplay.StartRound();
    }
    void TearDown() override {
        // There is no null check, so a test that replaces the controller has to leave a new one in
        // its place. Disposing comes before the base TearDown so that no pending call meets karts
        // that are already gone.
        controller->Dispose();
        controller.reset();
        GameKartFixture::TearDown();
    }

    // The squad: every listed kart bought and favourite, plus one favourite not bought.
    void SetSquad(const std::vector<KartId>& favourites) {
        auto& karts = data->CurrentUser()->KartsDataContainer().Karts;
        // Clearing first lets one test set several squads in turn without the karts of an earlier
        // case adding lives.
        karts.clear();
        for (KartId id : favourites) {
            auto kart = std::make_shared<Model::UserKartData>(id);
            kart->bought = kart->favourite = true;
            karts.push_back(kart);
        }
        auto wished = std::make_shared<Model::UserKartData>(KartId::BattleKart3);
        wished->favourite = true;
        karts.push_back(wished);
    }

    Kart* AddPlayerKart(const GameKartSpec& spec, int lives = 3) {
        Kart* kart = AddKart(spec);
        // The kart gets a raw pointer to its record. Holding the records by unique_ptr keeps that
        // address valid when the vector grows with the next kart.
        records.push_back(std::make_unique<Marvane::MatchPlayerData>());
        records.back()->Name = spec.name;
        records.back()->PlayerStatistics.maxDeathCount = lives;
        kart->PlayerData = records.back().get();
        // Registration comes last, when the kart already has its PlayerData.
        controller->Register(kart);
        return kart;
    }
    static PlayerStatistics& Stats(Kart* kart) { return kart->PlayerData->PlayerStatistics; }
    static void Kill(Kart* kart) {
        // No dealer is set: the death comes from the zone, and the hit of 5000 is meant to kill in
        // one go.
        Marvane::DamageParameters hit(5000, Marvane::DamageReason(Marvane::DamageReasonId::OutOfZone));
        kart->Health->TakeDamage(hit);
    }

    Marvane::DataManager* data = nullptr;
    std::unique_ptr<DeathControllerImmortal> controller;
    std::vector<std::unique_ptr<Marvane::MatchPlayerData>> records;
};

TEST_F(DeathControllerImmortalTest, TheOwnLivesComeFromTheBoughtFavouritesWithAStickingExtraLifeForAnOtherKart) {
    // Lives are the bought favourites, plus one once a death happens in a kart outside them, with
    // 3 as the most. One favourite and a death outside give 1 + 1 = 2, and a later death inside
    // the squad keeps the 2. No favourite and a death in the unbought kart give 0 + 1 = 1. Four
    // favourites and a death outside stay at 3.
    struct Case {
        const char* name;
        std::vector<KartId> squad;
        // The karts the own player dies in, in order, and the lives after each death.
        std::vector<KartId> deaths;
        std::vector<int> lives;
    };
    const Case cases[] = {
        {"three favourites, death in one", {KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1},
         {KartId::SportKart1}, {3}},
        {"one favourite, then a death outside it sticks", {KartId::SportKart1},
         {KartId::OffTrackKart1, KartId::SportKart1}, {2, 2}},
        {"one favourite, death in it", {KartId::SportKart1}, {KartId::SportKart1}, {1}},
        {"no bought favourite: the unbought one does not count", {}, {KartId::BattleKart3}, {1}},
        {"two favourites and a death outside them", {KartId::SportKart1, KartId::SportKart2},
         {KartId::OffTrackKart1}, {3}},
        {"four favourites are capped", {KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1, KartId::BattleKart2},
         {KartId::OffTrackKart1}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->Dispose();
        // The extra life is remembered by the controller, so each case needs a fresh one;
        // otherwise a death outside the squad would raise the lives of the cases after it.
        controller = std::make_unique<DeathControllerImmortal>();
        SetSquad(c.squad);
        Kart* mine = AddPlayerKart({.myVehicle = true, .name = "Me"});
        for (std::size_t i = 0; i < c.deaths.size(); ++i) {
            // No kart dies here. The test sets the kart the player would have died in and calls
            // the rule itself, so deaths and lives must have the same length.
            mine->KartId = c.deaths[i];
            controller->UpdateMaxDeathCount(mine);
            EXPECT_EQ(Stats(mine).maxDeathCount, c.lives[i]) << "after death " << i + 1;
        }
    }
}

TEST_F(DeathControllerImmortalTest, AnotherHumansLivesStayAsItsPeerSentThem) {
    SetSquad({});
    Kart* other = AddPlayerKart({.offset = {6, 0, 0}, .name = "Other"}, 2);
    // The empty squad belongs to the signed-in user. Working out the other player's lives from it
    // would replace the 2 with another number.
    controller->UpdateMaxDeathCount(other);
    EXPECT_EQ(Stats(other).maxDeathCount, 2);
}

TEST_F(DeathControllerImmortalTest, TheLastVictimToastIsDueWithTwoStandingAndOneOnItsLastLife) {
    // Lives left are maxDeathCount minus deathCount: player(2, 3) has 3 - 2 = 1 left, and
    // player(0, 1) also has one left without having died.
    auto player = [](int deaths, int lives) {
        PlayerStatistics statistics;
        statistics.deathCount = deaths;
        statistics.maxDeathCount = lives;
        return statistics;
    };
    struct Case {
        const char* name;
        std::vector<PlayerStatistics> standing;
        bool due;
    };
    const Case cases[] = {
        {"two standing, one on its last life", {player(2, 3), player(0, 3)}, true},
        {"two standing, both with two lives", {player(1, 3), player(0, 3)}, false},
        {"two standing, one with a single life to begin with", {player(0, 1), player(0, 3)}, true},
        {"three standing, one on its last life", {player(2, 3), player(0, 3), player(0, 3)}, false},
        {"one standing", {player(2, 3)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const PlayerStatistics*> standing;
        // The loop variable has to be a reference, because the pointers must lead to the elements
        // of c.standing and not to a copy that ends with each round of the loop.
        for (const PlayerStatistics& s : c.standing) standing.push_back(&s);
        EXPECT_EQ(DeathControllerImmortal::LastVictimDue(standing), c.due);
    }
}

TEST_F(DeathControllerImmortalTest, AnOwnDeathWithALifeLeftIsCountedAndTheKartIsNeitherDefeatedNorRemoved) {
    SetSquad({KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1});
    Kart* mine = AddPlayerKart({.myVehicle = true, .name = "Me"});
    int ownDeaths = 0, baseDeaths = 0;
    controller->OnDeath.Subscribe([&](Kart*) { ++ownDeaths; });
    // The derived controller's OnDeath hides the base class's event of the same name. The cast
    // reaches the base event, so the two can be counted apart.
    static_cast<Marvane::DeathController&>(*controller).OnDeath.Subscribe([&](Kart*) { ++baseDeaths; });

    Kill(mine);
    EXPECT_EQ(Stats(mine).deathCount, 1);
    EXPECT_EQ(Stats(mine).maxDeathCount, 3);
    EXPECT_TRUE(Stats(mine).diedDuringObjective) << "a map without classic zone settings spares the next objective";
    EXPECT_FALSE(Stats(mine).isDefeated);
    EXPECT_EQ(controller->UsedKarts, std::vector<KartId>{KartId::SportKart1});
    // Longer than the death animation, so a base death that was wrongly scheduled would have been
    // told by now.
    Simulate(1.2);
    EXPECT_EQ(ownDeaths, 0);
    EXPECT_EQ(baseDeaths, 0) << "a kart with a life left ends nothing";
    EXPECT_TRUE(controller->IsRegistered(mine));
}

TEST_F(DeathControllerImmortalTest, TheLastDeathDefeatsAtOnceAndTheBaseDeathFollowsOneAnimationLater) {
    // The record starts with 3 lives, but the squad has one bought favourite and the player dies
    // in it, so the limit drops to 1. The first death then reaches the limit and defeats the
    // player.
    SetSquad({KartId::SportKart1});
    Kart* mine = AddPlayerKart({.myVehicle = true, .name = "Me"});
    std::vector<double> ownDeaths, baseDeaths;
    double now = 0;
    controller->OnDeath.Subscribe([&](Kart*) { ownDeaths.push_back(now); });
    static_cast<Marvane::DeathController&>(*controller).OnDeath.Subscribe([&](Kart*) { baseDeaths.push_back(now); });

    Kill(mine);
    EXPECT_EQ(Stats(mine).deathCount, 1);
    EXPECT_TRUE(Stats(mine).isDefeated);
    EXPECT_TRUE(controller->UsedKarts.empty()) << "only a death with a life left is a used kart";
    // No time has been simulated yet, so the controller's own event must have been raised inside
    // Kill.
    EXPECT_EQ(ownDeaths.size(), 1u);
    // now grows after each step, so a callback records the start of the step it ran in: a death
    // told 0.95 s in is stored as about 0.9. That is why the check below asks for more than 0.8
    // and not for a full second.
    for (; now < 1.2; now += 0.1) Simulate(0.1);
    ASSERT_EQ(baseDeaths.size(), 1u);
    EXPECT_GT(baseDeaths[0], 0.8);
}

TEST_F(DeathControllerImmortalTest, APeerCountsNoDeathOfAKartItDoesNotOwnAndRevivesItInPlaceWithoutAStation) {
    SetSquad({});
    Kart* remote = AddPlayerKart({.offset = {6, 0, 0}, .name = "Remote"}, 1);
    // The record has a single life, so counting this death here would defeat the player at once;
    // the zero count below shows that a peer without ownership leaves the record alone.
    remote->IsOwner = false;
    int revives = 0;
    controller->OnRevive.Subscribe([&](Kart* kart) { revives += kart == remote; });
    const Engine::Vector3 at = remote->transform()->position();

    Kill(remote);
    EXPECT_EQ(Stats(remote).deathCount, 0);
    EXPECT_FALSE(Stats(remote).isDefeated) << "its own peer decides its game over";
    // The revive is due one second after the death: nothing at 0.9 s, done at 1.0 s.
    Simulate(0.9);
    EXPECT_EQ(revives, 0);
    EXPECT_FALSE(remote->VehicleStatus.CanMove);
    Simulate(0.1);
    EXPECT_EQ(revives, 1);
    EXPECT_TRUE(remote->VehicleStatus.Invincible);
    EXPECT_TRUE(remote->VehicleStatus.CanMove);
    EXPECT_EQ(remote->Health->CurrentValue(), 0) << "a revive does not heal";
    EXPECT_LT(Engine::Vector3::Distance(remote->transform()->position(), at), 0.5f);
    EXPECT_TRUE(logs->Contains("Failed to find the closest revive station for: Remote"));
    // The five seconds start at the revive and not at the death, so this wait ends about 6.1 s
    // after the kill.
    Simulate(5.1);
    EXPECT_FALSE(remote->VehicleStatus.Invincible) << "the revive's invincibility lasts its five seconds";
}

TEST_F(DeathControllerImmortalTest, NoReviveRunsForADisposedControllerOrAfterTheRound) {
    SetSquad({});
    Kart* remote = AddPlayerKart({.offset = {6, 0, 0}, .name = "Remote"});
    remote->IsOwner = false;
    int revives = 0;
    controller->OnRevive.Subscribe([&](Kart*) { ++revives; });
    Kill(remote);
    // Makes sure a revive was really waiting, since without one the zero after Dispose would prove
    // nothing.
    EXPECT_EQ(controller->PendingCalls(), 1u);
    controller->Dispose();
    Simulate(1.5);
    EXPECT_EQ(revives, 0);

    controller = std::make_unique<DeathControllerImmortal>();
    // The subscription belonged to the old controller, so the new one needs its own; otherwise
    // revives would stay 0 whatever ForceRevive did.
    controller->OnRevive.Subscribe([&](Kart*) { ++revives; });
    gameplay.SetRoundStarted(false);
    controller->ForceRevive(remote);
    EXPECT_EQ(revives, 0);
}

TEST_F(DeathControllerImmortalTest, AKartGoneBeforeItsReviveIsLeftAloneAndTheOthersStillRevive) {
    SetSquad({});
    Kart* gone = AddPlayerKart({.offset = {6, 0, 0}, .name = "Gone"});
    Kart* stays = AddPlayerKart({.offset = {-6, 0, 0}, .name = "Stays"});
    gone->IsOwner = stays->IsOwner = false;
    std::vector<Kart*> revived;
    controller->OnRevive.Subscribe([&](Kart* kart) { revived.push_back(kart); });
    Kill(gone);
    Kill(stays);
    Simulate(0.5);
    // Destroyed halfway through the wait, so the pending revive comes due for a kart that no
    // longer exists.
    Engine::Object::Destroy(gone->gameObject());
    Simulate(1.0);
    EXPECT_EQ(revived, std::vector<Kart*>{stays});
    // The call for the missing kart must be used up as well, not just skipped and left waiting.
    EXPECT_EQ(controller->PendingCalls(), 0u);
}

}  // namespace
}  // namespace MarvaneTest
