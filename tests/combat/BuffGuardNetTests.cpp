#include <gtest/gtest.h>

#include <memory>

#include "combat/BloodlustBuff.h"
#include "combat/ContinuousKartHeal.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkEntity.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DamageParameters;
using Marvane::DamageReason;
using Marvane::DamageReasonId;
using Marvane::VehicleStat;
using TarnwellKartPhysics::Kart;
using Guard = Marvane::KartStateGuard;

// A dedicated host and client A (player 0) in a match of bots, past A's spawn window on the host.
// The host's copy of A gains health through a buff every peer runs for itself: the host opens the
// heal window that explains A's own report of the same gain.
class BuffGuardNetTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        host = &StartDedicatedHost({"p1"});
        a = &JoinClient("p1", Roster(19));
        ASSERT_TRUE(RunUntilSpawned());
        copyOfA = host->KartOf(0);
        ASSERT_NE(copyOfA, nullptr);
        idOfA = copyOfA->NetworkEntity->NetworkId();
        ASSERT_TRUE(Pump([&] { return !HostGuard().WindowOpen(idOfA, Guard::WindowKind::Spawn); }, 8.0));
        // A is hurt, and every copy of it shows so.
        Use(*a);
        Kart* ownA = a->KartOf(0);
        const int low = ownA->Health->CurrentValue() / 2;
        ownA->Health->UpdateFromNetwork(low);
        ASSERT_TRUE(Pump([&] { return copyOfA->Health->CurrentValue() == low; }, 2.0));
        Use(*host);
    }
    Guard& HostGuard() { return Guard::Of(*host->runtime); }
    bool HealWindow() { return HostGuard().WindowOpen(idOfA, Guard::WindowKind::Heal); }

    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    Kart* copyOfA = nullptr;
    Marvane::NetworkId idOfA;
};

TEST_F(BuffGuardNetTest, ABloodlustHealOnTheDealersHitOpensTheHostsHealWindow) {
    copyOfA->Buffs.Add(std::make_shared<Marvane::BloodlustBuff>(15.0f, 0.5f))->Apply(copyOfA, nullptr);
    EXPECT_FALSE(HealWindow());
    DamageParameters hit(20, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    hit.DamageDealer = copyOfA;
    hit.ProjectyleType = Marvane::PowerupType::SodaLauncher;
    host->KartOf(5)->Health->TakeDamage(hit);
    EXPECT_TRUE(HealWindow());
    Pump([] { return false; }, 1.5);
    EXPECT_FALSE(HealWindow()) << "the round trip and the margin, no longer";
}

TEST_F(BuffGuardNetTest, TheFirefightersHealAndALargerMaximumOpenTheHostsHealWindow) {
    Marvane::ContinuousKartHeal heal(copyOfA, 4.0f);
    Pump([] { return false; }, 4.8);
    EXPECT_FALSE(HealWindow());
    ASSERT_TRUE(Pump([&] { return HealWindow(); }, 0.5));
    heal.Dispose();
    Pump([] { return false; }, 1.5);
    ASSERT_FALSE(HealWindow());

    Marvane::BuffSettings tough;
    tough.buffId = "Tough";
    tough.effectDuration = 0;
    Marvane::BuffStatModifier more;
    more.affectedStat = VehicleStat::MaximumHealth;
    more.effectValue = 50;
    more.isPercentage = true;
    tough.SetModifiers({more});
    Use(*host);
    copyOfA->Buffs.Add(std::make_shared<Marvane::StatModifierBuff>(tough))->Apply(copyOfA, nullptr);
    EXPECT_TRUE(HealWindow());
}

}  // namespace
}  // namespace MarvaneTest
