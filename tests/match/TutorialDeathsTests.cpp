/*
 * Plays the tutorial match with the own kart and one scripted opponent, and checks what its death
 * controller does when either dies. Kills go through the normal damage path, except in the last
 * test, which calls the death handler directly. Timings are checked from both sides: nothing may
 * have happened shortly before the expected moment, and it must have happened shortly after.
 */
#include <gtest/gtest.h>

#include "karts/Kart.h"
#include "match/DeathControllerTutorial.h"
#include "match/KartHealth.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DeathControllerTutorial;
using TarnwellKartPhysics::Kart;

// The tutorial match in single player with its scripted opponent, every kart's spawn protection
// over and the opponent's own set-up step done.
class TutorialDeathsTest : public MatchFixture {
protected:
    void StartTutorial() {
        solo = &StartSinglePlayer(Marvane::Enumerators::GameplayMode::Tutorial);
        Use(*solo);
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        ASSERT_NE(solo->karts.MyKart(), nullptr);
        opponent = solo->karts.SpawnTutorialBot();
        ASSERT_NE(opponent, nullptr);
        // Lets the opponent's own set-up run first; done the other way round, it could overwrite
        // the status given to the opponent below.
        Pump([] { return false; }, 1.2);
        ASSERT_TRUE(Pump([&] { return solo->karts.MyKart()->VehicleStatus.IsDefault(); }, 8.0));
        opponent->SetVehicleStatus(TarnwellKartPhysics::Kart::Status::GetDefault(), 0);
    }
    // Gives null when the match runs another kind of death controller.
    DeathControllerTutorial* deaths() { return dynamic_cast<DeathControllerTutorial*>(solo->karts.DeathController()); }
    static void Kill(Kart* kart) {
        // The damage has to exceed any health a kart can have here, since the tests count on one
        // hit being enough. No dealer is set, so the death has no killer.
        Marvane::DamageParameters hit(5000, Marvane::DamageReason(Marvane::DamageReasonId::OutOfZone));
        kart->Health->TakeDamage(hit);
    }

    MatchPeer* solo = nullptr;
    Kart* opponent = nullptr;
};

TEST_F(TutorialDeathsTest, TheOwnKartComesBackRepairedAboveTheSecondSpawnPointWithNoPointsAndHeldForASecond) {
    StartTutorial();
    if (HasFatalFailure()) return;
    ASSERT_NE(deaths(), nullptr);
    Kart* mine = solo->karts.MyKart();
    Marvane::MatchPlayerData* me = solo->Registry().MyPlayerData();
    ASSERT_NE(me, nullptr);
    // A value other than zero, so that the reset on death can be seen.
    me->PlayerStatistics.victoryPoints = 150;
    int revives = 0;
    // The comparison adds 1 for the own kart and 0 for any other.
    deaths()->OnRevive.Subscribe([&](Kart* kart) { revives += kart == mine; });
    const Marvane::VehicleSpawnPoint* spawn = solo->karts.GetSpawnPoint(DeathControllerTutorial::REVIVE_SPAWN_POINT);
    ASSERT_NE(spawn, nullptr);

    Kill(mine);
    EXPECT_EQ(me->PlayerStatistics.victoryPoints, 0);
    EXPECT_FALSE(mine->gameObject()->activeSelf());
    // No revive by 0.9 s and exactly one within a further 0.1 s puts it at one second after the
    // death.
    Pump([] { return false; }, 0.9);
    EXPECT_EQ(revives, 0);
    ASSERT_TRUE(Pump([&] { return revives == 1; }, 0.1));
    EXPECT_TRUE(mine->gameObject()->activeSelf());
    EXPECT_EQ(mine->Health->CurrentValue(), mine->Health->MaxValue());
    const Engine::Vector3 above = spawn->point->position() + Engine::Vector3::Up();
    // The tolerance leaves room for the kart to settle a little in the frames since it was placed.
    EXPECT_LT(Engine::Vector3::Distance(mine->transform()->position(), above), 0.2f);
    EXPECT_LT(Engine::Quaternion::Angle(mine->rotator->rotation(), spawn->point->rotation()), 1.0f);
    EXPECT_TRUE(mine->VehicleStatus.Invincible);
    EXPECT_FALSE(mine->VehicleStatus.CanMove);
    // The hold is measured from the revive: still unable to move after 0.9 s, free again by 1.1 s.
    Pump([] { return false; }, 0.9);
    EXPECT_FALSE(mine->VehicleStatus.CanMove);
    ASSERT_TRUE(Pump([&] { return mine->VehicleStatus.CanMove; }, 0.2));
    EXPECT_FALSE(me->PlayerStatistics.isDefeated) << "the tutorial has no lives";
    EXPECT_TRUE(solo->gameplay.RoundStarted());
}

TEST_F(TutorialDeathsTest, TheOpponentIsRemovedOneSecondAfterItsDeathAndTheMatchGoesOn) {
    StartTutorial();
    if (HasFatalFailure()) return;
    // Turns null when the kart is destroyed, whereas `opponent` would be left dangling.
    Engine::Ref<Kart> bot(opponent);
    int told = 0;
    // The cast picks the base class's OnDeath. It is raised with the removal and not at the moment
    // of the kill, hence the zero at 0.9 s.
    static_cast<Marvane::DeathController*>(deaths())->OnDeath.Subscribe([&](Kart*) { ++told; });
    Kill(opponent);
    Pump([] { return false; }, 0.9);
    EXPECT_NE(bot.Get(), nullptr);
    EXPECT_EQ(told, 0);
    ASSERT_TRUE(Pump([&] { return bot.Get() == nullptr; }, 0.3));
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(solo->gameplay.RoundStarted()) << "no last-player rule in the tutorial";
}

TEST_F(TutorialDeathsTest, ADeathAfterTheRoundIsNotRevivedAndKeepsThePoints) {
    StartTutorial();
    if (HasFatalFailure()) return;
    Kart* mine = solo->karts.MyKart();
    Marvane::MatchPlayerData* me = solo->Registry().MyPlayerData();
    me->PlayerStatistics.victoryPoints = 150;
    int revives = 0;
    deaths()->OnRevive.Subscribe([&](Kart*) { ++revives; });
    solo->gameplay.SetRoundStarted(false);
    // Outside the round the pipeline takes no damage; the death handler is what is judged here.
    deaths()->OnKartDiedHandler(mine, nullptr);
    // Longer than the one-second revive delay, so a revive would have shown by now.
    Pump([] { return false; }, 1.5);
    EXPECT_EQ(revives, 0);
    EXPECT_EQ(me->PlayerStatistics.victoryPoints, 150);
}

}  // namespace
}  // namespace MarvaneTest
