/*
 * Runs damage, kills and wrecks through a hosted match and compares what the host and both clients
 * end up with. StartMatch builds the session and has to come first in a test, since the helpers
 * read the peer pointers and the bot index it sets. Damage then starts on a client, as a ram, a
 * thrown pizza or an event built by hand, and Pump runs the session until a condition holds or the
 * time is up. Results are read from each peer's own kart copies, from the player records and from
 * the host policy's count of rejected events per connection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karts/Kart.h"
#include "karts/KartEffectsController.h"
#include "match/DamageWireLimits.h"
#include "match/KartHealth.h"
#include "netschema/DamageEvent.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "support/LethalHits.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DamageParameters;
using Marvane::DamageReason;
using Marvane::DamageReasonId;
using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

// A dedicated host and two clients, A (player 0) and B (player 1), in a full match of 18 bots
// with the round running on every peer; the application root hosts the death timers. The match
// plays the classic rules, where a death ends in the wreck with no revive after it. A and B
// throw real pizzas, which their chef's perk makes lethal.
class DamageNetTest : public MatchFixture {
protected:
    Marvane::Enumerators::GameplayMode NetworkedMode() const override {
        return Marvane::Enumerators::GameplayMode::Classic;
    }
    bool UsesWeapons() const override { return true; }

    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;

    // An ASSERT leaves just the function it stands in, so this returns early after a failed step
    // and the caller has to test HasFatalFailure() before it touches host, a, b or bot.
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
        // Players 0 and 1 are the clients, so an index below 2 would make a client's kart the
        // victim instead of a bot.
        ASSERT_GE(bot, 2);
        // The spawn protection ends on every peer.
        ASSERT_TRUE(Pump([&] { return Unprotected(*host) && Unprotected(*a) && Unprotected(*b); }, 8.0));
        // A and B kill with one shot.
        MakeLethalThrower(Peers(), PlayerA);
        MakeLethalThrower(Peers(), PlayerB);
    }
    // The order host, A, B is also the order of the values in Healths. The pointers are null until
    // StartMatch has run.
    std::vector<MatchPeer*> Peers() const { return {host, a, b}; }

    // On `from`, the dealer's kart rams the target's copy as a ram is dealt (applied there first,
    // then sent to the others).
    void Ram(MatchPeer& from, int dealer, int target, int amount) {
        Use(from);
        Kart* dealerKart = from.KartOf(dealer);
        Kart* targetKart = from.KartOf(target);
        ASSERT_NE(dealerKart, nullptr);
        ASSERT_NE(targetKart, nullptr);
        DamageParameters hit(amount, DamageReason(DamageReasonId::RamKill));
        // Dealer and target both come from the sending peer's own karts. Each peer has its own
        // copies, so a kart pointer of one peer means nothing on another.
        hit.DamageDealer = dealerKart;
        hit.ProjectyleType = PowerupType::None;
        targetKart->Health->TakeDamage(hit);
        from.network->SendDamageEvent(targetKart, hit);
    }

    // The health of that player's kart on every peer (-1 where the peer has no such kart).
    std::vector<int> Healths(int player) const {
        // Tests compare this with std::vector<int>(3, x), which holds when host, A and B all show
        // x. The -1 keeps a missing kart from passing as a dead one, whose health is 0.
        std::vector<int> healths;
        for (MatchPeer* peer : Peers()) {
            Kart* kart = peer->KartOf(player);
            healths.push_back(kart != nullptr ? kart->Health->CurrentValue() : -1);
        }
        return healths;
    }

    // The id is taken from the client's end of its connection and serves as the key for
    // RejectionCount on the host, so rejections can be told apart by sender.
    Marvane::ConnectionId ConnectionOf(MatchPeer& client) { return client->ServerConnection()->Id(); }

    // The host parks its bot beside that player's kart, so that a ram between the two is one the
    // host can believe; every peer shows the bot there.
    void BotBeside(int player) {
        Use(*host);
        Kart* parked = host->KartOf(bot);
        const Engine::Vector3 place = host->KartOf(player)->transform()->position() + Engine::Vector3{3, 0, 0};
        parked->transform()->SetPosition(place);
        // The physics body is moved along with the transform and stopped, so that no leftover
        // speed carries the bot away from its place.
        if (Engine::Rigidbody* body = parked->rb.Get()) {
            body->SetPosition(place);
            body->SetVelocity(Engine::Vector3{});
        }
        // The host's position is read anew on each check, so the clients are compared with where
        // the bot is now, not with where it was put. This is a fatal assertion inside a helper, so
        // callers test HasFatalFailure() after the call.
        ASSERT_TRUE(Pump(
            [&] {
                const Engine::Vector3 at = host->KartOf(bot)->transform()->position();
                return Engine::Vector3::Distance(a->KartOf(bot)->transform()->position(), at) < 1.0f &&
                       Engine::Vector3::Distance(b->KartOf(bot)->transform()->position(), at) < 1.0f;
            },
            3.0));
    }

    Net::NetworkRuntime idle;
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    int bot = -1;
};

TEST_F(DamageNetTest, ARamOfAClientsKartOnABotLeavesTheSameHealthOnEveryPeer) {
    StartMatch();
    if (HasFatalFailure()) return;
    const int before = host->KartOf(bot)->Health->CurrentValue();
    // The peers must agree before the ram, otherwise a later match at before - 40 would not show
    // that the same hit arrived everywhere.
    ASSERT_EQ(Healths(bot), std::vector<int>(3, before));
    BotBeside(PlayerA);
    if (HasFatalFailure()) return;

    Ram(*a, PlayerA, bot, 40);
    ASSERT_TRUE(Pump([&] { return Healths(bot) == std::vector<int>(3, before - 40); }, 2.0));
    // The host's state of its bot keeps saying the same afterwards.
    Pump([] { return false; }, 1.0);
    // The pump before this line has a condition that is never true and so runs its full second. A
    // second application of the ram, giving before - 80, or a return to the old value would show
    // up here.
    EXPECT_EQ(Healths(bot), std::vector<int>(3, before - 40));
    EXPECT_EQ((*host)->Policy().RejectionCount(ConnectionOf(*a)), 0);
    // The dealer's peer applied the hit itself and then sent it, so 80 in place of 40 would mean
    // the hit was counted twice.
    for (MatchPeer* peer : Peers()) EXPECT_EQ(peer->KartOf(PlayerA)->Statistics.DamageDealt, 40) << peer->name;
}

TEST_F(DamageNetTest, AKillReachesEveryPeerCreditsOnlyTheKillerAndItsPointsComeFromTheHost) {
    StartMatch();
    if (HasFatalFailure()) return;
    // Both pizzas are taken in hand while the bot is alive and let go one after the other, which
    // makes the order of the two hits certain: A's kills, B's lands on a bot already dead.
    HeldPizza first, second;
    ASSERT_TRUE(HoldPizza(*a, PlayerA, bot, first));
    ASSERT_TRUE(HoldPizza(*b, PlayerB, bot, second));
    LetFly(first);
    // The host must see the bot dead before the second pizza flies. Without this wait B's hit
    // could be the one that kills.
    ASSERT_TRUE(Pump([&] { return !host->KartOf(bot)->Health->IsAlive(); }, 2.0));
    // A second fatal hit, arriving after the kill, counts no second kill anywhere.
    LetFly(second);
    ASSERT_TRUE(Pump([&] { return Landed(second); }, 2.0));
    ASSERT_TRUE(Pump(
        [&] {
            for (MatchPeer* peer : Peers())
                if (peer->KartOf(PlayerA)->Statistics.VehiclesDestroyed != 1) return false;
            return true;
        },
        2.0));
    // All three peers already count one kill; this half second gives a wrong second count time to
    // appear.
    Pump([] { return false; }, 0.5);

    Use(*host);
    const Marvane::PlayerStatistics& onHost = host->Registry().Get(PlayerA)->Data().PlayerStatistics;
    EXPECT_EQ(onHost.totalKills, 1);
    EXPECT_EQ(onHost.killsInRow, 1);
    const auto& hostEvents = host->KartOf(PlayerA)->Statistics.KartKillEvents;
    ASSERT_EQ(hostEvents.size(), 1u);
    // The points are taken from the host's kill event and not written as a constant, so the test
    // holds for other scoring values as long as every peer ends with the same total.
    const int points = hostEvents[0].Total();
    EXPECT_GT(points, 0);
    EXPECT_EQ(onHost.victoryPoints, points) << "first blood of a victim with no points";

    for (MatchPeer* peer : Peers()) {
        SCOPED_TRACE(peer->name);
        // Sums the kill events over all karts of the peer. The per-kart check alone would miss an
        // event registered on a kart that did not get the kill.
        int credited = 0;
        for (const auto& ref : peer->karts.Karts()) {
            if (!ref) continue;
            // Compared by address within one peer, because KartOf and Karts() give that peer's own
            // copies.
            const bool killer = ref.Get() == peer->KartOf(PlayerA);
            EXPECT_EQ(ref->Statistics.VehiclesDestroyed, killer ? 1 : 0) << ref->KartName();
            credited += static_cast<int>(ref->Statistics.KartKillEvents.size());
        }
        EXPECT_EQ(credited, 1) << "one kill, registered once, on the killer";
        ASSERT_EQ(peer->KartOf(PlayerA)->Statistics.KartKillEvents.size(), 1u);
        EXPECT_EQ(peer->KartOf(PlayerA)->Statistics.KartKillEvents[0].Total(), points);
    }
    // The clients' scores follow the host's state, not their own registration.
    ASSERT_TRUE(Pump(
        [&] {
            return a->Registry().Get(PlayerA)->Data().PlayerStatistics.victoryPoints == points &&
                   b->Registry().Get(PlayerA)->Data().PlayerStatistics.victoryPoints == points;
        },
        2.0));
    Use(*host);
    // Checked again after the clients have caught up: a host that also counted a client's
    // registration would now hold more than points.
    EXPECT_EQ(host->Registry().Get(PlayerA)->Data().PlayerStatistics.victoryPoints, points) << "counted once";
}

TEST_F(DamageNetTest, TheWreckIsFrozenAndInvincibleForSevenSecondsOnEveryPeerAndABotIsRemovedByItsOwnerOnly) {
    StartMatch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ThrowPizza(*a, PlayerA, PlayerB));
    ASSERT_TRUE(Pump([&] { return Healths(PlayerB) == std::vector<int>(3, 0); }, 2.0));
    // A peer without the kart counts as not frozen, so each EXPECT_TRUE below also requires the
    // kart to be there.
    auto frozen = [&](MatchPeer& peer) {
        const Kart* kart = peer.KartOf(PlayerB);
        return kart != nullptr && kart->VehicleStatus.Invincible && !kart->VehicleStatus.CanMove;
    };
    for (MatchPeer* peer : Peers()) EXPECT_TRUE(frozen(*peer)) << peer->name;
    // The two waits enclose the seven seconds: at about 6.5 s the wreck still holds, at about 7.5
    // s it has ended on its owner.
    Pump([] { return false; }, 6.5);
    for (MatchPeer* peer : Peers()) EXPECT_TRUE(frozen(*peer)) << peer->name << ", 6.5 s on";
    Pump([] { return false; }, 1.0);
    EXPECT_FALSE(frozen(*b)) << "the owner's wreck is back to the default status";
    // The end of the freeze restores the status but not the health; the wreck stays at 0 on each
    // peer.
    for (MatchPeer* peer : Peers()) EXPECT_EQ(peer->KartOf(PlayerB)->Health->CurrentValue(), 0) << peer->name;
    EXPECT_EQ(logs->Count("Destroying bot: "), 0) << "a player's kart is no bot";

    ASSERT_TRUE(ThrowPizza(*a, PlayerA, bot));
    ASSERT_TRUE(Pump([&] { return Healths(bot) == std::vector<int>(3, 0); }, 2.0));
    // The bot must still exist 0.8 s after its death and be gone within one more second, which
    // places the removal at the end of the kill animation.
    Pump([] { return false; }, 0.8);
    EXPECT_NE(host->KartOf(bot), nullptr) << "the kill animation still runs";
    ASSERT_TRUE(Pump([&] { return host->KartOf(bot) == nullptr; }, 1.0));
    // The count covers the log of the whole test, so a client that also destroyed its copy would
    // make it 2.
    EXPECT_EQ(logs->Count("Destroying bot: "), 1) << "by the host only";
    Use(*host);
    // The player record outlives the kart: KartOf(bot) is already null here, while the registry
    // still answers for the bot.
    EXPECT_TRUE(host->Registry().Get(bot)->Data().PlayerStatistics.isDefeated);
    ASSERT_TRUE(Pump([&] { return a->KartOf(bot) == nullptr && b->KartOf(bot) == nullptr; }, 2.0))
        << "the clients' copies leave with the host's entity";
}

TEST_F(DamageNetTest, AHitNamingAnotherClientsKartAndARamAboveTheFormulasLargestAreDropped) {
    StartMatch();
    if (HasFatalFailure()) return;
    const int before = host->KartOf(bot)->Health->CurrentValue();
    const Marvane::ConnectionId fromB = ConnectionOf(*b);
    Use(*b);
    struct Forged {
        int dealer;
        int amount;
        DamageReasonId reason;
    };
    // Both events are sent by B. The first names A's kart as the dealer with a modest amount, so
    // the dealer alone is wrong; the second names B's own kart with one point more than a ram can
    // give, so the amount alone is wrong.
    const Forged forged[] = {
        {PlayerA, 30, DamageReasonId::WeaponFromAnotherKart},
        {PlayerB, Marvane::DamageWireLimits::LargestRamDamage() + 1, DamageReasonId::RamKill},
    };
    for (const Forged& f : forged) {
        // The event is filled in field by field because Ram would also apply the damage to B's own
        // copy of the bot.
        Marvane::DamageEvent* evnt =
            Marvane::DamageEvent::Create(Marvane::EventTargets::Others, Marvane::EventReliability::ReliableOrdered);
        ASSERT_NE(evnt, nullptr);
        evnt->SetDamage(f.amount);
        evnt->SetReason(static_cast<int>(f.reason));
        evnt->SetProjectileType(f.reason == DamageReasonId::RamKill ? -1 : static_cast<int>(PowerupType::SodaLauncher));
        evnt->SetDamageDealerId(Marvane::NetworkId{b->KartOf(f.dealer)->NetworkId});
        evnt->SetTargetKartId(Marvane::NetworkId{b->KartOf(bot)->NetworkId});
        evnt->Send();
    }
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(host->KartOf(bot)->Health->CurrentValue(), before);
    EXPECT_EQ(a->KartOf(bot)->Health->CurrentValue(), before);
    // A dropped hit must not count as damage dealt either, neither for the named dealer nor for
    // the sender.
    EXPECT_EQ(host->KartOf(PlayerA)->Statistics.DamageDealt + host->KartOf(PlayerB)->Statistics.DamageDealt, 0);
    // One rejection for each forged event. The same number is expected after the real ram below,
    // which shows that the limit itself is still allowed.
    EXPECT_EQ((*host)->Policy().RejectionCount(fromB), 2);

    // The largest ram itself goes through.
    BotBeside(PlayerB);
    if (HasFatalFailure()) return;
    Ram(*b, PlayerB, bot, Marvane::DamageWireLimits::LargestRamDamage());
    ASSERT_TRUE(Pump([&] { return host->KartOf(bot)->Health->CurrentValue() < before; }, 2.0));
    EXPECT_EQ((*host)->Policy().RejectionCount(fromB), 2);
}

TEST_F(DamageNetTest, ADeadClientKartStaysAtZeroAndOnlyAFreshlyDeadKartsClientMaySendItsExplosion) {
    StartMatch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ThrowPizza(*a, PlayerA, PlayerB));
    ASSERT_TRUE(Pump([&] { return Healths(PlayerB) == std::vector<int>(3, 0); }, 2.0));
    Pump([] { return false; }, 0.5);
    EXPECT_EQ((*host)->Policy().RejectionCount(ConnectionOf(*b)), 0) << "B's own explosion, just after its death";

    Use(*b);
    // Heals the dead kart on its owner's peer and nowhere else. The result above 0 proves that B's
    // copy really changed, so the zeros read later on the host and A mean that the change did not
    // spread.
    EXPECT_GT(b->KartOf(PlayerB)->Health->Heal(100), 0);
    Pump([] { return false; }, 1.0);
    Use(*host);
    EXPECT_EQ(host->KartOf(PlayerB)->Health->CurrentValue(), 0);
    EXPECT_EQ(a->KartOf(PlayerB)->Health->CurrentValue(), 0);

    // The test looks at the increase, so rejections of A's earlier events would not disturb it.
    const int rejectedBefore = (*host)->Policy().RejectionCount(ConnectionOf(*a));
    Use(*a);
    Marvane::KartEffectsController::SendExplosionEvent(a->KartOf(PlayerA)->transform()->position());
    Pump([] { return false; }, 0.5);
    EXPECT_EQ((*host)->Policy().RejectionCount(ConnectionOf(*a)), rejectedBefore + 1) << "A's kart is alive";
}

}  // namespace
}  // namespace MarvaneTest
