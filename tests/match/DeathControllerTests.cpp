/*
 * Checks what the classic rules do with a wreck: freeze and hide it at once, tell the death after
 * the animation, and thaw it later. A kart must be registered with the controller for its death to
 * be handled, so the tests register, kill and then step simulated time past each deadline.
 * Disposing the controller cancels what is still pending, even when it happens inside one of its
 * own callbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/DeathController.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "platform/engine/GameObject.h"
#include "support/GameKartFixture.h"

namespace MarvaneTest {
namespace {

using Kart = TarnwellKartPhysics::Kart;

// Game karts of a single-player match (this peer owns them all) with the classic death rules.
class DeathControllerTest : public GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        gameplay.StartRound();
    }
    void TearDown() override {
        // One test has already disposed the controller by the time this runs, so a second Dispose
        // must do no harm.
        controller.Dispose();
        GameKartFixture::TearDown();
    }
    static void Kill(Kart* kart) {
        Marvane::DamageParameters hit(5000, Marvane::DamageReason(Marvane::DamageReasonId::OutOfZone));
        kart->Health->TakeDamage(hit);
    }

    Marvane::DeathControllerClassic controller;
};

TEST_F(DeathControllerTest, TheWreckIsFrozenInvincibleAndHiddenAndItsDeathIsToldOneAnimationLater) {
    Kart* kart = AddKart({.name = "Wreck"});
    Kart* other = AddKart({.offset = {6, 0, 0}, .name = "Other"});
    controller.Register(kart);
    std::vector<Kart*> deaths;
    controller.OnDeath.Subscribe([&](Kart* dead) { deaths.push_back(dead); });

    // The unregistered kart dies too, so the handling seen on the other one comes from its
    // registration and not from dying alone.
    Kill(other);
    Kill(kart);
    EXPECT_TRUE(kart->VehicleStatus.Invincible);
    EXPECT_FALSE(kart->VehicleStatus.CanMove);
    EXPECT_FALSE(kart->gameObject()->activeSelf()) << "this peer owns the kart and hides it";
    EXPECT_TRUE(other->gameObject()->activeSelf()) << "an unregistered kart has no death handling";

    Simulate(0.9);
    EXPECT_TRUE(deaths.empty());
    Simulate(0.2);
    EXPECT_EQ(deaths, std::vector<Kart*>{kart});

    // Adds up to 0.9 + 0.2 + 5.7 = 6.8 s since the death, with the wreck still frozen. The next
    // 0.4 s leads to 7.2 s, past the seven seconds it holds.
    Simulate(5.7);
    EXPECT_TRUE(kart->VehicleStatus.Invincible) << "the wreck holds for the respawn time and a second";
    Simulate(0.4);
    EXPECT_FALSE(kart->VehicleStatus.Invincible);
    EXPECT_TRUE(kart->VehicleStatus.CanMove);
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(DeathControllerTest, ADeathEmptiesTheWeaponAndBoosterSlotsSoNothingHeldOutlivesIt) {
    Kart* kart = AddKart({.name = "Armed"});
    controller.Register(kart);
    ASSERT_NE(kart->Weapon, nullptr);
    ASSERT_NE(kart->Booster, nullptr);
    // The slots are filled directly, without a pickup. No time is simulated after the kill, so
    // they must be emptied as part of the death itself.
    kart->Weapon->UpdateLocally(static_cast<int>(Marvane::PowerupType::SodaLauncher), nullptr);
    kart->Booster->UpdateLocally(static_cast<int>(Marvane::PowerupType::Nitro), nullptr);

    Kill(kart);
    EXPECT_EQ(kart->Weapon->Type, Marvane::PowerupType::None);
    EXPECT_EQ(kart->Booster->Type, Marvane::PowerupType::None);
}

TEST_F(DeathControllerTest, ADisposedControllerNeverEndsAPendingAnimation) {
    Kart* kart = AddKart({.name = "Wreck"});
    controller.Register(kart);
    int deaths = 0;
    controller.OnDeath.Subscribe([&](Kart*) { ++deaths; });
    Kill(kart);
    // Stops midway through the animation, when the end of the death is scheduled but not yet told.
    Simulate(0.5);
    controller.Dispose();
    Simulate(2.0);
    EXPECT_EQ(deaths, 0);
    EXPECT_FALSE(controller.IsRegistered(kart));
}

// A listener of a death's end may end the match (the last player's death, a spectator with
// nobody left): the kart service lets its controller go while that controller's handler still
// runs. The rest of that handler and every other pending animation belong to a match that is over.
TEST_F(DeathControllerTest, AMatchEndedByADeathsEndDuringItsHandlerEndsNothingMoreAndLeavesNoPendingAnimation) {
    Marvane::KartManager karts;
    karts.ModeChangedHandler(Marvane::Enumerators::GameplayMode::Classic);
    // The KartManager owns this controller and gives it up in Dispose, so the pointer must not be
    // used after the first death has been told; later checks ask karts again.
    Marvane::DeathController* deaths = karts.DeathController();
    ASSERT_NE(deaths, nullptr);
    Kart* first = AddKart({.name = "First"});
    Kart* second = AddKart({.offset = {6, 0, 0}, .name = "Second"});
    deaths->Register(first);
    deaths->Register(second);
    int ended = 0;
    int lastPlayer = 0;
    deaths->OnDeath.Subscribe([&](Kart*) {
        ++ended;
        karts.Dispose();
    });
    // Stays at 0 only if the handler stops after its listener has ended the match and does not go
    // on to report the last player.
    deaths->OnLastPlayerDied.Subscribe([&] { ++lastPlayer; });
    Kill(first);
    // The gap makes the first death due at 1.0 s and the second at 1.2 s. After 0.9 s more the
    // clock stands at 1.1 s, so just the first has ended when the match is torn down.
    Simulate(0.2);
    Kill(second);

    Simulate(0.9);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(karts.DeathController(), nullptr) << "the match's end let its controller go";
    Simulate(2.0);
    EXPECT_EQ(ended, 1) << "the second kart's animation belonged to the finished match";
    EXPECT_EQ(lastPlayer, 0);
    // The next match's controller starts afresh.
    karts.ModeChangedHandler(Marvane::Enumerators::GameplayMode::Classic);
    ASSERT_NE(karts.DeathController(), nullptr);
    // The controller let go was disposed in the middle of its handler; the new match must not be
    // given one in that state.
    EXPECT_FALSE(karts.DeathController()->Disposed());
}

TEST_F(DeathControllerTest, OnlyABotThisPeerOwnsIsDestroyed) {
    struct Case {
        const char* name;
        bool bot;
        bool owner;
        bool destroyed;
    };
    const Case cases[] = {
        {"own bot", true, true, true},
        {"a bot of the host, seen on a client", true, false, false},
        {"a player's kart", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kart* kart = AddKart({.name = "Bot"});
        kart->IsBot = c.bot;
        kart->IsOwner = c.owner;
        controller.Register(kart);
        // The Ref turns null once the kart is destroyed, which the raw pointer cannot show.
        Engine::Ref<Kart> ref(kart);
        controller.DestroyBot(kart);
        // The destruction takes effect with the frame, so the result is read after one step.
        Frame(kStep);
        EXPECT_EQ(ref.Get() == nullptr, c.destroyed);
        // For a destroyed bot this asks about a null kart, which must count as not registered. The
        // karts that were spared must still be registered.
        EXPECT_EQ(controller.IsRegistered(ref.Get()), !c.destroyed);
    }
}

}  // namespace
}  // namespace MarvaneTest
