#include <gtest/gtest.h>

#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/MatchmakingHelper.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

// The match fixture with the real backend's ticket checks: a marvane-standin vouches for both
// clients before they are seated.
class MatchWithBackendTest : public MatchFixture {
protected:
    bool UsesStandin() const override { return true; }
};

TEST_F(MatchWithBackendTest, CheckedClientsAreSeatedAndTheHostSpawnsTheFirstRostersBots) {
    MatchPeer& host = StartDedicatedHost({"p1", "p2"});
    MatchPeer& first = JoinClient("p1", Roster(18));
    MatchPeer& second = JoinClient("p2", Roster(18, 5));
    ASSERT_TRUE(RunUntilSpawned());
    EXPECT_EQ(host.session->ticketChecks, 2);

    const auto roster = host.karts.MatchmakingHelper()->Parse(Roster(18));
    for (int i = 0; i < 18; ++i) {
        // The two clients hold player ids 0 and 1, so roster entry 0 is player 2 and entry 17 is
        // player 19, which makes the 20 karts counted below.
        auto* bot = host.KartOf(2 + i);
        ASSERT_NE(bot, nullptr) << i;
        EXPECT_TRUE(bot->IsBot);
        EXPECT_EQ(bot->KartName(), roster[static_cast<std::size_t>(i)].name.text);
    }
    for (MatchPeer* client : {&first, &second}) {
        ASSERT_NE(client->karts.MyKart(), nullptr) << client->name;
        ASSERT_NE(client->Registry().MyPlayer(), nullptr) << client->name;
        EXPECT_EQ(client->Registry().MyPlayer()->Data().PlayerId, client->karts.connectionId - 2) << client->name;
        EXPECT_EQ(client->karts.Karts().size(), 20u) << client->name;
    }
}

}  // namespace
}  // namespace MarvaneTest
