/*
 * Feeds single damage and explosion events straight into a receive policy and checks which ones
 * the host's limits let in, with no session running. SetUp registers the limits on the policy, the
 * helpers build an event as a client would send it, and Accepted asks the policy for its verdict.
 * Ram limits depend on the amount and on karts known to the host runtime; explosion limits depend
 * on the deaths recorded in the KartStateGuard that belongs to the same runtime.
 */
#include <gtest/gtest.h>

#include <memory>

#include "karts/Kart.h"
#include "match/DamageWireLimits.h"
#include "match/KartStateGuard.h"
#include "netschema/DamageEvent.h"
#include "netschema/FakeNetworkRuntime.h"
#include "netschema/KartExplosionEvent.h"
#include "netschema/ReceiveRules.h"
#include "platform/net/NetworkRuntime.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using namespace Marvane;

// Events come from their descriptor through Take() and go back through Release(), so the holder
// must not use the default deleter, which would call delete.
struct Released {
    void operator()(NetObject* object) const { object->Release(); }
};
using EventHolder = std::unique_ptr<NetworkEvent, Released>;

// A host whose policy carries the damage limits, with clients 2 and 3 driving karts of their own.
class DamageWireLimitsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ownKart = fake.AddEntity(2, 1);
        otherKart = fake.AddEntity(3, 1);
        DamageWireLimits::Register(policy, host);
    }
    void TearDown() override {
        // The guard is looked up by runtime, so it is let go while host still exists; a guard left
        // behind could carry its recorded deaths into another test.
        KartStateGuard::Release(host);
        EngineFixture::TearDown();
    }
    EventHolder Damage(int amount, DamageReasonId reason) {
        auto* evnt = static_cast<DamageEvent*>(DamageEvent::StaticDescriptor().Take());
        evnt->SetRouting(static_cast<int>(EventTargets::Others), ConnectionId{}, EventReliability::ReliableOrdered,
                         NetworkId{});
        evnt->SetDamage(amount);
        evnt->SetReason(static_cast<int>(reason));
        evnt->SetProjectileType(reason == DamageReasonId::RamKill ? -1 : static_cast<int>(PowerupType::SodaLauncher));
        // The dealer is fixed to client 2's kart and the target to client 3's. An event checked as
        // coming from client 2 therefore names a dealer of its own.
        evnt->SetDamageDealerId(ownKart);
        evnt->SetTargetKartId(otherKart);
        return EventHolder(evnt);
    }
    EventHolder Explosion() {
        auto* evnt = static_cast<KartExplosionEvent*>(KartExplosionEvent::StaticDescriptor().Take());
        evnt->SetRouting(static_cast<int>(EventTargets::Everyone), ConnectionId{}, EventReliability::ReliableOrdered,
                         NetworkId{});
        return EventHolder(evnt);
    }
    bool Accepted(const EventHolder& evnt, std::uint32_t client) {
        // Check returns a value when it rejects and an empty optional when it accepts. The time
        // passed is 0.0 on every call.
        return !policy.Check(*evnt, EventOrigin::FromClient(ConnectionId{client}), 0.0).has_value();
    }

    // The policy keeps to the declaration order: it is built from fake, so fake has to stand
    // before it. The kart ids are known to fake, while host, the runtime the limits were
    // registered with, holds no karts.
    FakeNetworkRuntime fake{PeerRole::Host};
    ReceivePolicy policy{fake, ReceiveRules::All()};
    Net::NetworkRuntime host;
    NetworkId ownKart, otherKart;
};

TEST_F(DamageWireLimitsTest, ARamCarriesAtMostWhatTheRamFormulaCanGiveAndNeedsKartsTheHostKnows) {
    const int largest = DamageWireLimits::LargestRamDamage();
    EXPECT_EQ(largest, 84) << "35 km/h-points at most, times 2.4 at most";
    // The limit is derived from the ram formula, so both must change together: 35 x 2.4 = 84, the
    // same value that RamDamage gives for these inputs.
    EXPECT_EQ(largest, TarnwellKartPhysics::Kart::RamDamage(400.0f, 40));
    struct Case {
        int amount;
        DamageReasonId reason;
        bool accepted;
    };
    // The host's runtime holds neither kart: no ram can have happened between them, whatever
    // its amount. A weapon hit is judged by the combat limits, not here.
    const Case cases[] = {
        {largest, DamageReasonId::RamKill, false},
        {12, DamageReasonId::RamKill, false},
        {largest + 1, DamageReasonId::RamKill, false},
        {1000, DamageReasonId::RamKill, false},
        {largest + 1, DamageReasonId::WeaponFromAnotherKart, true},
    };
    // The weapon hit of 85 passes although a ram of 85 does not, so a check on the amount that
    // ignored the reason would fail here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(Accepted(Damage(c.amount, c.reason), 2), c.accepted);
    }
}

TEST_F(DamageWireLimitsTest, AnExplosionComesOnlyFromAClientWhoseKartJustDiedOnTheHost) {
    EXPECT_FALSE(Accepted(Explosion(), 2)) << "no guard, no death";
    KartStateGuard& guard = KartStateGuard::Of(host);
    // Each client is tied to its own kart. The explosion built here names no kart, so the sender
    // is what decides whose death is looked up.
    ASSERT_TRUE(guard.AdmitKart(ConnectionId{2}, ownKart));
    ASSERT_TRUE(guard.AdmitKart(ConnectionId{3}, otherKart));
    EXPECT_FALSE(Accepted(Explosion(), 2)) << "the kart is alive";

    guard.KartDied(ownKart);
    EXPECT_TRUE(Accepted(Explosion(), 2));
    EXPECT_FALSE(Accepted(Explosion(), 3)) << "another client's kart is alive";
    // The time given to Check stays at 0.0, so the age of the death is measured by the simulated
    // clock. After 2.5 s the same event that was accepted above is refused.
    Simulate(2.5);
    EXPECT_FALSE(Accepted(Explosion(), 2)) << "too long after the death";
}

}  // namespace
}  // namespace MarvaneTest
