#include <gtest/gtest.h>

#include <map>

#include "match/KartManager.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "support/EngineFixture.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

using TarnwellKartPhysics::Kart;

class KartListNetTest : public MatchFixture {};

// A kart switch replaces a player's kart on every peer: the peers' lists hold the new kart and no
// longer the one that left, without waiting for a later spawn or zone check to sweep it.
TEST_F(KartListNetTest, AKartThatLeavesIsDroppedFromEveryPeersListAtOnce) {
    TwoClientMatch match;
    StartTwoClientMatch(match);
    if (HasFatalFailure()) return;
    MatchPeer& host = *match.host;
    const int bot = FirstBotOf(host);
    ASSERT_GE(bot, 0);
    std::map<MatchPeer*, Kart*> before;
    for (MatchPeer* peer : {match.a, match.b}) before[peer] = peer->KartOf(bot);
    Use(host);
    ASSERT_NE(host.karts.SwitchBotKart(host.KartOf(bot)), nullptr);
    ASSERT_TRUE(Pump(
        [&] {
            for (MatchPeer* peer : {match.a, match.b})
                if (peer->KartOf(bot) == nullptr || peer->KartOf(bot) == before[peer]) return false;
            return true;
        },
        3.0));
    // Well inside the zone check's one-second sweep.
    Pump([] { return false; }, 0.2);
    for (MatchPeer* peer : {&host, match.a, match.b}) {
        SCOPED_TRACE(peer->name);
        std::size_t live = 0;
        for (const auto& kart : peer->karts.Karts())
            if (kart) ++live;
        EXPECT_EQ(peer->karts.Karts().size(), live) << "a kart that left is still listed";
        EXPECT_EQ(live, 20u);
    }
    EXPECT_FALSE(logs->Contains("Kart is null, index: "));
}

}  // namespace
}  // namespace MarvaneTest
