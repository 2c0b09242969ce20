#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "karts/Kart.h"
#include "match/DamageWireLimits.h"
#include "match/KartHealth.h"
#include "match/KartMotionGuard.h"
#include "match/KartStateGuard.h"
#include "match/UnstuckController.h"
#include "netschema/DamageEvent.h"
#include "netschema/KartState.h"
#include "combat/ItemGiver.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DamageParameters;
using Marvane::DamageReason;
using Marvane::DamageReasonId;
using Marvane::KartMotionGuard;
using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;
using Engine::Vector3;

// A dedicated host and two clients, A (player 0, the cheat) and B (player 1), in a full match
// of 18 idle bots with the round running on every peer and the spawn protection over.
class HostAuthorityNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;

    void StartMatch() {
        TwoClientMatch match;
        StartTwoClientMatch(match);
        if (HasFatalFailure()) return;
        host = match.host;
        a = match.a;
        b = match.b;
        SendThroughIdleService(idle);
        if (HasFatalFailure()) return;
        bot = FirstBotOf(*host);
        ASSERT_GE(bot, 2);
        ASSERT_TRUE(Pump([&] { return Unprotected(*host) && Unprotected(*a) && Unprotected(*b); }, 8.0));
    }
    std::vector<MatchPeer*> Peers() const { return {host, a, b}; }
    Marvane::ConnectionId ConnectionOf(MatchPeer& client) { return client->ServerConnection()->Id(); }
    Marvane::KartStateGuard& Guard() { return *Marvane::KartStateGuard::Find(host->runtime.get()); }

    static void Place(Kart& kart, Vector3 position) {
        kart.transform()->SetPosition(position);
        if (Engine::Rigidbody* body = kart.rb.Get()) {
            body->SetPosition(position);
            body->SetVelocity(Vector3{});
        }
    }
    // The host drives its bot to `offset` from that player's kart as the host has it, and it
    // settles there; every client then shows it where it stands.
    void BotTo(int player, Vector3 offset) {
        Use(*host);
        Place(*host->KartOf(bot), host->KartOf(player)->transform()->position() + offset);
        Pump([] { return false; }, 0.3);
        ASSERT_TRUE(Pump(
            [&] {
                const Vector3 place = host->KartOf(bot)->transform()->position();
                return Vector3::Distance(a->KartOf(bot)->transform()->position(), place) < 1.0f &&
                       Vector3::Distance(b->KartOf(bot)->transform()->position(), place) < 1.0f;
            },
            3.0));
    }
    float HostApart(int one, int other) {
        return Vector3::Distance(host->KartOf(one)->transform()->position(), host->KartOf(other)->transform()->position());
    }
    // A ram the sender's peer decided, applied there and sent as the game sends it.
    void Ram(MatchPeer& from, int dealer, int target, int amount) {
        Use(from);
        DamageParameters hit(amount, DamageReason(DamageReasonId::RamKill));
        hit.DamageDealer = from.KartOf(dealer);
        hit.ProjectyleType = PowerupType::None;
        from.KartOf(target)->Health->TakeDamage(hit);
        from.network->SendDamageEvent(from.KartOf(target), hit);
    }
    std::vector<int> Healths(int player) const {
        std::vector<int> healths;
        for (MatchPeer* peer : Peers()) healths.push_back(peer->KartOf(player)->Health->CurrentValue());
        return healths;
    }
    // A point of the map `distance` away from `from`, across the map's middle.
    static Vector3 Across(Vector3 from, float distance) {
        Vector3 towards{-from.x, 0, -from.z};
        if (towards.Magnitude() < 1.0f) towards = Vector3{1, 0, 0};
        return from + towards.Normalized() * distance;
    }

    Net::NetworkRuntime idle;
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    int bot = -1;
};

TEST_F(HostAuthorityNetTest, ARamFromOutOfContactRangeIsRefusedChangesNothingAnywhereAndIsLoggedOnce) {
    StartMatch();
    if (HasFatalFailure()) return;
    const int before = host->KartOf(bot)->Health->CurrentValue();
    const int rejectedBefore = (*host)->Policy().RejectionCount(ConnectionOf(*a));
    // The first is just past the reach of two parked karts on a quick link.
    const float reach = Marvane::DamageWireLimits::ContactReach + Marvane::DamageWireLimits::RamMargin;
    int forged = 0;
    for (float apart : {reach + 5.0f, 31.0f, 200.0f}) {
        SCOPED_TRACE(apart);
        const Vector3 from = host->KartOf(PlayerA)->transform()->position();
        BotTo(PlayerA, Across(from, apart) - from);
        if (HasFatalFailure()) return;
        ASSERT_GT(HostApart(PlayerA, bot), reach + 2.0f);
        for (int i = 0; i < 3; ++i, ++forged) Ram(*a, PlayerA, bot, 60);
        Pump([] { return false; }, 0.5);
        // Only the cheat's own copy took the hits it made up.
        EXPECT_EQ(host->KartOf(bot)->Health->CurrentValue(), before);
        EXPECT_EQ(b->KartOf(bot)->Health->CurrentValue(), before);
    }
    EXPECT_EQ((*host)->Policy().RejectionCount(ConnectionOf(*a)), rejectedBefore + forged);
    EXPECT_EQ(logs->Count("Refused a ram of connection"), 1) << "once per kind and sender";
    for (MatchPeer* peer : {host, b}) {
        EXPECT_EQ(peer->KartOf(PlayerA)->Statistics.DamageDealt, 0) << peer->name;
        EXPECT_EQ(peer->KartOf(PlayerA)->Statistics.VehiclesDestroyed, 0) << peer->name;
    }
    Use(*host);
    const Marvane::PlayerStatistics& onHost = host->Registry().Get(PlayerA)->Data().PlayerStatistics;
    EXPECT_EQ(onHost.totalKills, 0) << "nine rams of 60 would have killed it";
    EXPECT_EQ(onHost.victoryPoints, 0);
}

TEST_F(HostAuthorityNetTest, ARamInContactCountsOnEveryPeerUpToAKillWithItsPoints) {
    StartMatch();
    if (HasFatalFailure()) return;
    BotTo(PlayerA, Vector3{3, 0, 0});
    if (HasFatalFailure()) return;
    const int before = host->KartOf(bot)->Health->CurrentValue();
    Ram(*a, PlayerA, bot, 40);
    ASSERT_TRUE(Pump([&] { return Healths(bot) == std::vector<int>(3, before - 40); }, 2.0));
    EXPECT_EQ((*host)->Policy().RejectionCount(ConnectionOf(*a)), 0);
    while (a->KartOf(bot)->Health->IsAlive()) Ram(*a, PlayerA, bot, Marvane::DamageWireLimits::LargestRamDamage());
    ASSERT_TRUE(Pump([&] { return !host->KartOf(bot)->Health->IsAlive(); }, 2.0));
    Pump([] { return false; }, 0.5);
    Use(*host);
    const Marvane::PlayerStatistics& onHost = host->Registry().Get(PlayerA)->Data().PlayerStatistics;
    EXPECT_EQ(onHost.totalKills, 1);
    EXPECT_GT(onHost.victoryPoints, 0);
    EXPECT_EQ((*host)->Policy().RejectionCount(ConnectionOf(*a)), 0);
}

TEST_F(HostAuthorityNetTest, ARamNamingAKartTheSenderDoesNotOwnOrNoKartIsRefused) {
    StartMatch();
    if (HasFatalFailure()) return;
    BotTo(PlayerB, Vector3{3, 0, 0});
    if (HasFatalFailure()) return;
    const int before = host->KartOf(bot)->Health->CurrentValue();
    Use(*a);
    struct Forged {
        std::uint64_t dealer;
        std::uint64_t target;
    };
    const Forged forged[] = {
        {a->KartOf(PlayerB)->NetworkId, a->KartOf(bot)->NetworkId},  // B's kart rams, A says
        {a->KartOf(PlayerA)->NetworkId, a->KartOf(PlayerA)->NetworkId},  // its own kart
        {a->KartOf(PlayerA)->NetworkId, 0x7fff00000002ull},              // no kart at all
    };
    for (const Forged& f : forged) {
        Marvane::DamageEvent* evnt =
            Marvane::DamageEvent::Create(Marvane::EventTargets::Others, Marvane::EventReliability::ReliableOrdered);
        ASSERT_NE(evnt, nullptr);
        evnt->SetDamage(60);
        evnt->SetReason(static_cast<int>(DamageReasonId::RamKill));
        evnt->SetProjectileType(-1);
        evnt->SetDamageDealerId(Marvane::NetworkId{f.dealer});
        evnt->SetTargetKartId(Marvane::NetworkId{f.target});
        evnt->Send();
    }
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(Healths(bot)[0], before);
    EXPECT_EQ(Healths(bot)[2], before);
    EXPECT_EQ(Healths(PlayerA)[0], Healths(PlayerA)[2]);
    EXPECT_EQ((*host)->Policy().RejectionCount(ConnectionOf(*a)), 3);
}

// What A's own kart is made to claim, and the refusal the host counts for it.
struct ForgedMove {
    const char* what;
    KartMotionGuard::Refusal refusal;
    const char* logged;
};

class HostAuthorityMoveTest : public HostAuthorityNetTest, public testing::WithParamInterface<ForgedMove> {};

TEST_P(HostAuthorityMoveTest, AForgedPositionKeepsTheHostsLastGoodOneWhichTheOtherClientShows) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*a);
    Kart* mine = a->KartOf(PlayerA);
    const Vector3 start = mine->transform()->position();
    ASSERT_LT(Vector3::Distance(host->KartOf(PlayerA)->transform()->position(), start), 0.5f);
    const std::string what = GetParam().what;
    Vector3 forged = start;
    if (what == "teleport") forged = Across(start, 200.0f);
    if (what == "under ground") forged = start + Vector3{0, -266.0f, 0};
    if (what == "off the map") forged = Vector3{568.0f, start.y, start.z};
    Place(*mine, forged);
    Pump([] { return false; }, 0.6);
    for (MatchPeer* peer : {host, b})
        EXPECT_LT(Vector3::Distance(peer->KartOf(PlayerA)->transform()->position(), start), 1.0f)
            << peer->name << " shows the host's last good place";
    EXPECT_GT(Guard().Motion().Refusals(ConnectionOf(*a), GetParam().refusal), 0);
    EXPECT_EQ(logs->Count(GetParam().logged), 1) << "once per kind and sender";

    // Back where it was, it drives on from there as before.
    Use(*a);
    Place(*mine, start + Vector3{0, 0, 2});
    ASSERT_TRUE(Pump(
        [&] {
            return Vector3::Distance(host->KartOf(PlayerA)->transform()->position(), start + Vector3{0, 0, 2}) < 0.5f &&
                   Vector3::Distance(b->KartOf(PlayerA)->transform()->position(), start + Vector3{0, 0, 2}) < 0.5f;
        },
        2.0));
}

INSTANTIATE_TEST_SUITE_P(Forged, HostAuthorityMoveTest,
                         testing::Values(ForgedMove{"teleport", KartMotionGuard::Refusal::TooFar, "a move farther"},
                                         ForgedMove{"under ground", KartMotionGuard::Refusal::UnderGround,
                                                    "a position under the ground"},
                                         ForgedMove{"off the map", KartMotionGuard::Refusal::OutOfBounds,
                                                    "a position outside the map"}),
                         [](const testing::TestParamInfo<ForgedMove>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c)
                                 if (*c != ' ') name += *c;
                             return name;
                         });

TEST_F(HostAuthorityNetTest, AClaimedSpeedAboveTheKartsTopSpeedReachesNoPeer) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*host);
    const float limit = KartMotionGuard::SpeedLimit(host->KartOf(PlayerA));
    ASSERT_GT(limit, 20.0f);
    Use(*a);
    // The owner writes its body's speed every fixed step: a body flung at 500 m/s says so.
    Kart* mine = a->KartOf(PlayerA);
    const Vector3 heading = (Across(mine->transform()->position(), 10.0f) - mine->transform()->position()).Normalized();
    auto fling = [&] {
        if (Engine::Rigidbody* body = mine->rb.Get()) body->SetVelocity(heading * 500.0f);
    };
    ASSERT_TRUE(Pump(
        [&] {
            fling();
            return Guard().Motion().Refusals(ConnectionOf(*a), KartMotionGuard::Refusal::TooFast) > 0;
        },
        1.0));
    Pump(
        [&] {
            fling();
            return false;
        },
        0.3);
    EXPECT_LE(host->KartOf(PlayerA)->velMag, limit + 0.01f);
    EXPECT_LE(b->KartOf(PlayerA)->velMag, limit + 0.01f);
}

// A fresh kart may come with a kind its owner gave it as it was made, but only a kind of the
// catalogue that fits the slot.
TEST_F(HostAuthorityNetTest, AFreshKartsWeaponAndBoosterMustBeKindsOfTheirSlots) {
    host = &StartDedicatedHost({"p1", "p2"});
    a = &JoinClient("p1", Roster(18));
    b = &JoinClient("p2", Roster(18, 7));
    ASSERT_TRUE(RunUntilSpawned());
    struct Case {
        int weapon;
        int booster;
        int weaponSeen;
        int boosterSeen;
    };
    const Case cases[] = {
        {200, static_cast<int>(PowerupType::SodaLauncher), -1, -1},  // no such weapon; a weapon in the booster slot
        {static_cast<int>(PowerupType::SodaLauncher), static_cast<int>(PowerupType::Nitro),
         static_cast<int>(PowerupType::SodaLauncher), static_cast<int>(PowerupType::Nitro)},
    };
    auto stateOn = [](MatchPeer& peer) {
        return peer.KartOf(PlayerA)->NetworkEntity->GetState<Marvane::KartState>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        Use(*a);
        a->KartOf(PlayerA)->Weapon->Id = c.weapon;
        a->KartOf(PlayerA)->Booster->Id = c.booster;
        ASSERT_TRUE(Pump([&] { return stateOn(*a)->Weapon() == c.weapon; }, 1.0));
        Pump([] { return false; }, 0.3);
        ASSERT_TRUE(Guard().WindowOpen(Marvane::NetworkId{host->KartOf(PlayerA)->NetworkId},
                                       Marvane::KartStateGuard::WindowKind::Spawn))
            << "still inside the spawn window";
        for (MatchPeer* peer : {host, b}) {
            EXPECT_EQ(stateOn(*peer)->Weapon(), c.weaponSeen) << peer->name;
            EXPECT_EQ(stateOn(*peer)->Booster(), c.boosterSeen) << peer->name;
        }
    }
}

// The unstuck puts a kart that stood still through its wait onto the nearest free road point:
// the host takes the jump, and the other client shows the kart there.
TEST_F(HostAuthorityNetTest, AnUnstuckKartsJumpToARoadPointIsTakenByTheHost) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*a);
    Kart* mine = a->KartOf(PlayerA);
    const Vector3 stuck = mine->transform()->position();
    Marvane::UnstuckController unstuck(mine, &a->karts, &a->gameplay);
    unstuck.Unstuck();
    ASSERT_TRUE(Pump([&] { return Vector3::Distance(mine->transform()->position(), stuck) > 3.0f; }, 10.0))
        << "the unstuck moved the kart";
    const Vector3 landed = mine->transform()->position();
    ASSERT_TRUE(Pump(
        [&] {
            return Vector3::Distance(host->KartOf(PlayerA)->transform()->position(), landed) < 1.5f &&
                   Vector3::Distance(b->KartOf(PlayerA)->transform()->position(), landed) < 1.5f;
        },
        1.0))
        << Vector3::Distance(stuck, landed) << " m away";
    EXPECT_EQ(Guard().Motion().Refusals(ConnectionOf(*a), KartMotionGuard::Refusal::TooFar), 0);
}

// An honest kart that drives fast, stops, and drives again is never held.
TEST_F(HostAuthorityNetTest, AKartDrivenAtItsTopSpeedWithABoostIsNeverHeld) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*host);
    const float top = 1.1f * (host->KartOf(PlayerA)->maxSpeed + host->KartOf(PlayerA)->boostSpeedAdd);
    Use(*a);
    Kart* mine = a->KartOf(PlayerA);
    Vector3 at = mine->transform()->position();
    const Vector3 heading = (Across(at, 10.0f) - at).Normalized();
    // Two seconds at full speed, one frame a step, then a halt and a second of it again.
    for (int leg = 0; leg < 2; ++leg) {
        for (int step = 0; step < (leg == 0 ? 100 : 50); ++step) {
            at = at + heading * (top * kStep);
            Place(*mine, at);
            Pump([] { return false; }, kStep);
        }
        Pump([] { return false; }, 0.5);
    }
    ASSERT_TRUE(Pump([&] { return Vector3::Distance(host->KartOf(PlayerA)->transform()->position(), at) < 1.0f; }, 2.0));
    for (auto why : {KartMotionGuard::Refusal::TooFar, KartMotionGuard::Refusal::TooFast,
                     KartMotionGuard::Refusal::OutOfBounds, KartMotionGuard::Refusal::UnderGround})
        EXPECT_EQ(Guard().Motion().Refusals(ConnectionOf(*a), why), 0);
}

// The same match with the game's weapons, so the cheat's kart can fire real shots.
class HostAuthorityWeaponsNetTest : public HostAuthorityNetTest {
protected:
    bool UsesWeapons() const override { return true; }

    // A's peer sends a weapon hit of its own kart on the bot that no shot of its decided.
    void ForgeHit(PowerupType type, int amount) {
        Use(*a);
        Marvane::DamageEvent* evnt =
            Marvane::DamageEvent::Create(Marvane::EventTargets::Others, Marvane::EventReliability::ReliableOrdered);
        ASSERT_NE(evnt, nullptr);
        evnt->SetDamage(amount);
        evnt->SetReason(static_cast<int>(DamageReasonId::WeaponFromAnotherKart));
        evnt->SetProjectileType(static_cast<int>(type));
        evnt->SetDamageDealerId(Marvane::NetworkId{a->KartOf(PlayerA)->NetworkId});
        evnt->SetTargetKartId(Marvane::NetworkId{a->KartOf(bot)->NetworkId});
        evnt->Send();
    }
    std::vector<int> HealthsOfBot() const {
        std::vector<int> healths;
        for (MatchPeer* peer : Peers()) healths.push_back(peer->KartOf(bot)->Health->CurrentValue());
        return healths;
    }
};

// A weapon hit needs a shot of its dealer behind it that could reach its target: hits of weapons
// A never fired, and a soda hit while A's only can flies 200 m from the bot, change nothing on
// any peer and are logged once per reason; a real pizza from beside the bot lands.
TEST_F(HostAuthorityWeaponsNetTest, AWeaponHitWithoutAShotThatCouldReachItsTargetIsRefusedEverywhere) {
    StartMatch();
    if (HasFatalFailure()) return;
    const std::vector<int> before = HealthsOfBot();
    const Marvane::ConnectionId fromA = ConnectionOf(*a);
    const int rejected = (*host)->Policy().RejectionCount(fromA);
    for (PowerupType type : {PowerupType::SodaLauncher, PowerupType::PizzaShield, PowerupType::RollerGrillArtillery,
                             PowerupType::DonutMinesDispenser, PowerupType::MachineGum, PowerupType::PopcornShotgun,
                             PowerupType::IceCannon}) {
        ForgeHit(type, 5);
        if (HasFatalFailure()) return;
    }
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(HealthsOfBot()[0], before[0]);
    EXPECT_EQ(HealthsOfBot()[2], before[2]) << "B never took them";
    EXPECT_EQ((*host)->Policy().RejectionCount(fromA), rejected + 7);
    EXPECT_EQ(logs->Count("Refused a weapon hit of connection"), 1) << "once per kind and sender";

    // A real can, thrown far from the bot: a hit it names as if it had met the bot is refused.
    const Vector3 from = host->KartOf(PlayerA)->transform()->position();
    BotTo(PlayerA, Across(from, 200.0f) - from);
    if (HasFatalFailure()) return;
    const std::vector<int> parked = HealthsOfBot();
    Use(*host);
    ASSERT_TRUE(Marvane::ItemGiver::Give(host->KartOf(PlayerA), PowerupType::SodaLauncher, 1));
    ASSERT_TRUE(Pump([&] { return a->KartOf(PlayerA)->Weapon->Type == PowerupType::SodaLauncher; }, 3.0));
    Use(*a);
    a->KartOf(PlayerA)->Weapon->Shoot();
    Pump([] { return false; }, 0.1);
    ForgeHit(PowerupType::SodaLauncher, 8);
    if (HasFatalFailure()) return;
    Pump([] { return false; }, 0.5);
    EXPECT_EQ(HealthsOfBot()[0], parked[0]);
    EXPECT_EQ(HealthsOfBot()[2], parked[2]);
    EXPECT_EQ((*host)->Policy().RejectionCount(fromA), rejected + 8);
    EXPECT_EQ(logs->Count("its shot could not reach the target"), 1);

    // An honest throw from just in front of the bot lands on every peer.
    BotTo(PlayerA, Vector3{0, 0, 8});
    if (HasFatalFailure()) return;
    const int start = host->KartOf(bot)->Health->CurrentValue();
    ASSERT_TRUE(ThrowPizza(*a, PlayerA, bot));
    EXPECT_TRUE(Pump([&] { return host->KartOf(bot)->Health->CurrentValue() < start; }, 2.0));
    EXPECT_EQ((*host)->Policy().RejectionCount(fromA), rejected + 8);
}

}  // namespace
}  // namespace MarvaneTest
