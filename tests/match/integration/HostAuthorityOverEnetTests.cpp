#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/AgentMatchFixture.h"
#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"

namespace MarvaneTest {
namespace {

using ProcessWaits::CountOf;
using ProcessWaits::WaitFor;

// The heights a peer reported for another person's kart ("PLAYER <id> x y z health").
std::vector<double> HeightsOf(const std::string& output, int playerId) {
    std::vector<double> heights;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        long long stamp = 0;
        std::string tag;
        int id = -1;
        double x = 0, y = 0, z = 0;
        if (in >> stamp >> tag >> id >> x >> y >> z && tag == "PLAYER" && id == playerId) heights.push_back(y);
    }
    return heights;
}

int OwnPlayerId(const PeerProcess& peer) {
    auto rest = peer.After("POS ");
    return rest ? std::atoi(rest->c_str()) : -1;
}

// A real `marvane -server` under the stand-in's agent, a cheat built on the game's library and an
// honest peer that drives, over UDP on loopback.
class HostAuthorityOverEnetTest : public AgentMatchFixture {};

TEST_F(HostAuthorityOverEnetTest, ACheatsRamsFromAfarAndItsKartUnderTheGroundReachNeitherTheServerNorTheOtherPeer) {
    Allocate({"cheat-rams", "honest-driver"});
    ASSERT_FALSE(HasFailure());
    PeerProcess& cheat = Join("cheat-rams", {"--forge-rams", "--under-ground"});
    PeerProcess& honest = Join("honest-driver", {"--drive"});
    ASSERT_TRUE(WaitFor(
        [&] {
            return (cheat.Has("FORGED-MOVE") && cheat.Has("FORGED-RAM")) || cheat.Has("DISCONNECTED") ||
                   honest.Has("DISCONNECTED");
        },
        120))
        << cheat.Text();
    ASSERT_TRUE(cheat.Has("FORGED-RAM")) << cheat.Text();
    // Five more of the honest peer's reports, each a second apart.
    const std::size_t reported = CountOf(honest.Text(), " KARTS ");
    ASSERT_TRUE(WaitFor([&] { return CountOf(honest.Text(), " KARTS ") >= reported + 5 || honest.Has("DISCONNECTED"); }, 30));

    const int cheatId = OwnPlayerId(cheat);
    ASSERT_GE(cheatId, 0);
    const std::vector<double> heights = HeightsOf(honest.Text(), cheatId);
    ASSERT_FALSE(heights.empty()) << honest.Text();
    for (double y : heights) EXPECT_GT(y, -10.0) << "the honest peer showed the cheat's kart under the ground";

    const std::string server = ServerLog();
    EXPECT_EQ(CountOf(server, "Refused a ram of connection"), 1u) << "logged once, however many: " << server;
    EXPECT_EQ(CountOf(server, "out of contact range"), 1u) << server;
    EXPECT_EQ(CountOf(server, "claimed a position under the ground"), 1u) << server;
    EXPECT_FALSE(honest.Has("DISCONNECTED")) << honest.Text();
    // The honest driver is never held.
    EXPECT_EQ(CountOf(server, "claimed a move farther"), 0u) << server;
}

}  // namespace
}  // namespace MarvaneTest
