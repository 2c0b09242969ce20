/*
 * Checks the developer dialog's kill-all-bots action on a simulated network with a dedicated host
 * and two clients. StartMatch brings the three peers to a running round with spawn protection
 * over, and it has to finish before a test reads karts. The tests then pick a peer with Use, act
 * through the dialog or a raw DamageEvent, and pump the network while comparing the peers' copies.
 * Karts are matched between peers by network id, since each peer holds its own Kart objects.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/devtools/DevDialogContext.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netschema/DamageEvent.h"
#include "netschema/ReceiveRules.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkEntity.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::DevDialogContext;
using Marvane::NetworkId;
using TarnwellKartPhysics::Kart;

// A dedicated host built with the developer tools, clients A and B and 18 bots, on the
// simulated network.
class DevCheatsNet : public MatchFixture {
protected:
    // Its ASSERT macros return from this helper alone, so each test checks HasFatalFailure()
    // straight after the call and stops before it uses a peer that was not set.
    void StartMatch() {
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        host = &StartDedicatedHost({"p1", "p2"});
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2", Roster(18, 7));
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        // Past every kart's spawn protection.
        ASSERT_TRUE(Pump([&] {
            // One kart with a status other than the default keeps the wait going, because a
            // protected kart could survive the damage under test. Empty refs are skipped.
            for (MatchPeer* peer : {host, a, b})
                for (const auto& ref : peer->karts.Karts())
                    if (ref && !ref->VehicleStatus.IsDefault()) return false;
            return true;
        }, 8.0));
    }
    // The bots' network ids, from the host's karts.
    std::vector<NetworkId> BotIds() const {
        // Ids rather than pointers, so that the same bot can be looked up on the host and on both
        // clients.
        std::vector<NetworkId> ids;
        for (const auto& ref : host->karts.Karts())
            if (ref && ref->Player != nullptr && ref->Player->IsBot) ids.push_back(ref->NetworkEntity->NetworkId());
        return ids;
    }
    // Null when the peer has no such kart, which the kill test later reads as a death.
    static Kart* KartById(MatchPeer& peer, NetworkId id) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && ref->NetworkEntity != nullptr && ref->NetworkEntity->NetworkId() == id) return ref.Get();
        return nullptr;
    }

    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
};

TEST_F(DevCheatsNet, ADevToolsHostKillsAllBotsAndEveryPeerSeesThemDie) {
    StartMatch();
    if (HasFatalFailure()) return;
    const std::vector<NetworkId> bots = BotIds();
    ASSERT_EQ(bots.size(), 18u);
    // Each peer must know each bot before the kill. Otherwise a kart that never arrived would
    // count below as one that died.
    for (MatchPeer* peer : {host, a, b})
        for (NetworkId id : bots) ASSERT_NE(KartById(*peer, id), nullptr) << peer->name;

    // Build takes no peer, so the host has to be picked before the dialog is made.
    Use(*host);
    DevDialogContext* dialog = DevDialogContext::Build();
    dialog->gameObject()->SetActive(true);
    dialog->KillAllBots();
    // A peer "sees" a bot die when its copy runs out of health (or is gone with its death).
    std::set<std::pair<std::string, std::uint64_t>> seen;
    // The set keeps a death once seen, even if the kart later disappears, and repeated sightings
    // add nothing. With 18 bots the goal is 3 x 18 = 54 pairs of peer and id.
    const bool all = Pump([&] {
        for (MatchPeer* peer : {host, a, b}) {
            for (NetworkId id : bots) {
                const Kart* kart = KartById(*peer, id);
                if (kart == nullptr || !kart->Health->IsAlive()) seen.insert({peer->name, id.Value});
            }
        }
        // The time allowed covers 20 list places, 18 bots and two humans, plus 2 s for the last
        // deaths to reach the clients.
        return seen.size() == 3 * bots.size();
    }, 20 * DevDialogContext::KillBotInterval + 2.0);
    EXPECT_TRUE(all) << seen.size() << " of " << 3 * bots.size() << " deaths seen";
    for (MatchPeer* peer : {a, b}) {
        EXPECT_TRUE(peer->KartOf(0) != nullptr && peer->KartOf(0)->Health->IsAlive()) << "the humans live";
        EXPECT_TRUE(peer->KartOf(1) != nullptr && peer->KartOf(1)->Health->IsAlive()) << "the humans live";
    }
}

// A client's copy of the cheat is forged: the host drops it, logs it, and nobody's bot is hurt.
TEST_F(DevCheatsNet, AClientsForgedKillAllHitIsDroppedByTheHostAndLogged) {
    StartMatch();
    if (HasFatalFailure()) return;
    const NetworkId bot = BotIds().front();
    const NetworkId own = a->KartOf(0)->NetworkEntity->NetworkId();
    const Marvane::ConnectionId fromA = (*a)->ServerConnection()->Id();
    // Taken as a baseline, so that rejections from earlier in the match do not disturb the count.
    const int before = (*host)->Policy().RejectionCount(fromA, Marvane::RejectionKind::CauseMismatch);
    const int healthOnHost = KartById(*host, bot)->Health->CurrentValue();
    const int healthOnB = KartById(*b, bot)->Health->CurrentValue();

    Use(*a);
    // The damage and projectile type are the ones the receive rules reserve for the kill-all
    // cheat, but the sender is a client naming its own kart. Post itself succeeds; the refusal
    // comes on the host.
    ASSERT_TRUE(Marvane::DamageEvent::Post(
        Marvane::EventTargets::Others, Marvane::EventReliability::ReliableOrdered, bot, own,
        Marvane::ReceiveRules::KillAllBotsDamage, false, Marvane::ReceiveRules::KillAllBotsProjectileType, true,
        static_cast<int>(Marvane::DamageReasonId::WeaponFromAnotherKart)));
    // The condition is never true, so the pump runs its full time and gives the event a chance to
    // arrive.
    Pump([] { return false; }, 0.5);

    // Exactly one more rejection, charged to the connection of client A.
    EXPECT_EQ((*host)->Policy().RejectionCount(fromA, Marvane::RejectionKind::CauseMismatch), before + 1);
    EXPECT_TRUE(logs->Contains("Dropped DamageEvent from connection"));
    EXPECT_EQ(KartById(*host, bot)->Health->CurrentValue(), healthOnHost);
    EXPECT_EQ(KartById(*b, bot)->Health->CurrentValue(), healthOnB) << "not relayed";

    // A client's dialog does not try: the bots are the host's.
    DevDialogContext* dialog = DevDialogContext::Build();
    dialog->gameObject()->SetActive(true);
    // Client A is still the peer in use, so this press comes from a client.
    dialog->KillAllBots();
    Pump([] { return false; }, 0.5);
    EXPECT_TRUE(logs->Contains("Only the match's host can kill the bots"));
    EXPECT_EQ(KartById(*a, bot)->Health->CurrentValue(), KartById(*host, bot)->Health->CurrentValue());
    // Unchanged since the forged event: the refused press led to no further rejection on the host.
    EXPECT_EQ((*host)->Policy().RejectionCount(fromA, Marvane::RejectionKind::CauseMismatch), before + 1);
}

}  // namespace
}  // namespace MarvaneTest
