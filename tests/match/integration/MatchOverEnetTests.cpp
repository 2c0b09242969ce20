#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/AgentMatchFixture.h"
#include "support/PeerProcess.h"
#include "support/ProcessWaits.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using ProcessWaits::CountOf;
using ProcessWaits::WaitFor;

struct Position {
    double x = 0, y = 0, z = 0;
};

// The positions a peer reported for a kart, in order: its own ("POS") or another person's
// ("PLAYER") of that player id.
std::vector<Position> PositionsOf(const std::string& output, const std::string& word, int playerId) {
    std::vector<Position> positions;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        long long stamp = 0;
        std::string tag;
        int id = -1;
        Position p;
        if (in >> stamp >> tag >> id >> p.x >> p.y >> p.z && tag == word && id == playerId) positions.push_back(p);
    }
    return positions;
}

// The farthest a kart got from where it was first reported.
double FarthestFromStart(const std::vector<Position>& positions) {
    double farthest = 0;
    for (const Position& p : positions)
        farthest = std::max(farthest, std::hypot(p.x - positions.front().x, p.y - positions.front().y,
                                                 p.z - positions.front().z));
    return positions.empty() ? 0.0 : farthest;
}

// The own player id a peer reports with its kart; -1 before it has one.
int OwnPlayerId(const PeerProcess& peer) {
    auto rest = peer.After("POS ");
    return rest ? std::atoi(rest->c_str()) : -1;
}

// Two test peers that join the match the stand-in's agent allocated.
class MatchOverEnetTest : public AgentMatchFixture {
protected:
    // Signs the two players in and allocates their match.
    void AllocateForTwo(const std::string& firstName, const std::string& secondName) {
        Allocate({firstName, secondName});
    }
    // A guest that drives unless told other switches.
    PeerProcess& Join(const std::string& customId, const std::vector<std::string>& switches = {"--drive"}) {
        return AgentMatchFixture::Join(customId, switches);
    }
};

TEST_F(MatchOverEnetTest, TwoDrivingClientsEachSeeTwentyKartsAndTheOtherOneMove) {
    AllocateForTwo("enet-first", "enet-second");
    ASSERT_FALSE(HasFailure());

    PeerProcess& a = Join("enet-first");
    PeerProcess& b = Join("enet-second");

    // Each sees the other's kart go more than 10 m from where it first saw it.
    auto sawOtherMove = [&](const PeerProcess& watcher, const PeerProcess& driver) {
        const int id = OwnPlayerId(driver);
        return id >= 0 && FarthestFromStart(PositionsOf(watcher.Text(), "PLAYER", id)) > 10.0;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            if (a.Has("DISCONNECTED") || b.Has("DISCONNECTED")) return true;
            return sawOtherMove(a, b) && sawOtherMove(b, a);
        },
        120))
        << "no peer saw the other move far enough";

    for (PeerProcess* peer : {&a, &b}) {
        const std::string text = peer->Text();
        EXPECT_TRUE(peer->Has("MATCH-STARTED")) << text;
        EXPECT_TRUE(peer->Has("KARTS 20")) << text;
        // No client leaves over a kart or a skin of a bot.
        EXPECT_FALSE(peer->Has("DISCONNECTED")) << text;
        EXPECT_FALSE(peer->Has("Kart Setup failed")) << text;
    }
    EXPECT_TRUE(sawOtherMove(a, b));
    EXPECT_TRUE(sawOtherMove(b, a));
    // Each drove its own kart, seated apart.
    EXPECT_GT(FarthestFromStart(PositionsOf(a.Text(), "POS", OwnPlayerId(a))), 10.0);
    EXPECT_NE(OwnPlayerId(a), OwnPlayerId(b));

    // The dedicated server spawned the 18 bots and no kart of its own.
    const std::string server = ServerLog();
    EXPECT_NE(server.find("Bot players: 18"), std::string::npos) << server;
    EXPECT_EQ(CountOf(server, " at point: "), 18u) << server;
    EXPECT_EQ(server.find("could be made for"), std::string::npos) << server;
    EXPECT_EQ(server.find("Spawning My Kart"), std::string::npos);
}

// The same, with the short objectives of the test data: 3 zones of a 6 s reach and a 3 s stay.
class ShortMatchOverEnetTest : public MatchOverEnetTest {
protected:
    StandinProcess::Options StandinOptions() const override {
        StandinProcess::Options options = MatchOverEnetTest::StandinOptions();
        options.extraArgs.push_back("--title-data");
        options.extraArgs.push_back((fs::path(MARVANE_SOURCE_DIR) / "tests" / "data" / "titledata-short").string());
        return options;
    }
};

TEST_F(ShortMatchOverEnetTest, TheObjectivesEndTheMatchAndTheServerQuitsOnceBothPeersHaveLeft) {
    AllocateForTwo("short-first", "short-second");
    ASSERT_FALSE(sessionId.empty());
    PeerProcess& a = Join("short-first");
    PeerProcess& b = Join("short-second");
    ASSERT_TRUE(WaitFor([&] { return a.Has("MAIN-SCENE") && b.Has("MAIN-SCENE"); }, 120))
        << "both peers back in the main scene";

    for (PeerProcess* peer : {&a, &b}) {
        const std::string text = peer->Text();
        ASSERT_TRUE(peer->Find("MATCH-STARTED") && peer->Find("MATCH-ENDED")) << text;
        EXPECT_LE(*peer->Find("MATCH-ENDED"), *peer->Find("MAIN-SCENE")) << text;
        if (auto lost = peer->Find("DISCONNECTED")) {
            EXPECT_GE(*lost, *peer->Find("MATCH-ENDED")) << text;
        }
        // The host's six objectives, then its end of them.
        std::vector<std::string> durations;
        std::istringstream lines(text);
        const std::string mark = "<color=magenta>SetCurrentObjective: ";
        for (std::string line; std::getline(lines, line);) {
            auto at = line.find(mark);
            if (at == std::string::npos) continue;
            auto duration = line.find("duration: ", at);
            durations.push_back(line.substr(duration + 10, line.find(',', duration) - duration - 10));
        }
        EXPECT_EQ(durations, (std::vector<std::string>{"6", "3", "6", "3", "6", "3", "0"})) << text;
        EXPECT_TRUE(peer->Has("SetCurrentObjective: -1, duration: 0, isLast: True")) << text;
    }

    const std::string server = ServerLog();
    EXPECT_EQ(CountOf(server, "<color=magenta>Objectives:</color>"), 1u) << server;
    EXPECT_EQ(CountOf(server, "objective: "), 6u) << "three zones, reach and stay";
    EXPECT_EQ(CountOf(server, "LEAD: send server leaderbord: "), 1u);
    EXPECT_TRUE(WaitFor([&] { return ServerState() == "Exited"; }, 60)) << "the server quits once both have left";
}

// The numbers after `mark` on the first line of `text` that holds it: "(x, y, z)" and plain
// integers alike, in order.
std::vector<double> NumbersAfter(const std::string& text, const std::string& mark) {
    std::vector<double> numbers;
    auto at = text.find(mark);
    if (at == std::string::npos) return numbers;
    std::string line = text.substr(at + mark.size(), text.find('\n', at) - at - mark.size());
    for (char& c : line)
        if (c == '(' || c == ')' || c == ',' || c == ':' || c == ';') c = ' ';
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        char* end = nullptr;
        double value = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0') numbers.push_back(value);
    }
    return numbers;
}

// The health a peer last reported for a kart: the sixth field of its "<stamp> <tag> <id> x y z
// health" lines.
int LastHealthOf(const std::string& output, const std::string& word, int playerId) {
    int health = -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        long long stamp = 0;
        std::string tag;
        int id = -1, value = -1;
        double x, y, z;
        if (in >> stamp >> tag >> id >> x >> y >> z >> value && tag == word && id == playerId) health = value;
    }
    return health;
}

// Match B: one of two peers dies mid-round (SIGKILL). The server reports it once, a bot drives
// on in a copy of its kart (where it stood, its health, its weapon with one charge), and the end
// report holds only the peer that stayed: the one that left alive gets no record.
TEST_F(ShortMatchOverEnetTest, AKilledPeersKartIsDrivenOnByABotAndOnlyThePeerThatStayedIsReported) {
    AllocateForTwo("takeover-gone", "takeover-stays");
    ASSERT_FALSE(sessionId.empty());
    const TestAccount gone = standin->SignInTestAccount("takeover-gone");
    const TestAccount stays = standin->SignInTestAccount("takeover-stays");
    // Neither drives, so the kart that is left behind stands still.
    PeerProcess& a = Join("takeover-gone", {"--arm"});
    PeerProcess& b = Join("takeover-stays", {});
    ASSERT_TRUE(WaitFor([&] { return a.Has("ARMED") || a.Has("DISCONNECTED"); }, 90)) << "A never armed";
    ASSERT_TRUE(a.Has("ARMED")) << a.Text();
    const std::vector<double> armed = NumbersAfter(a.Text(), "ARMED ");
    ASSERT_EQ(armed.size(), 2u);
    ASSERT_GT(static_cast<int>(armed[0]), 0);
    const int weapon = static_cast<int>(armed[1]);
    const int id = OwnPlayerId(a);
    ASSERT_GE(id, 0);
    // Two reports more: the host's copy has A's health and weapon by then. The host's bots may
    // have hit A meanwhile, so its health is the last one A reported.
    const std::size_t reports = PositionsOf(a.Text(), "POS", id).size();
    ASSERT_TRUE(WaitFor([&] { return PositionsOf(a.Text(), "POS", id).size() >= reports + 2; }, 10));
    const int health = LastHealthOf(a.Text(), "POS", id);
    if (health <= 0) GTEST_SKIP() << "the host's bots brought A down before it could leave alive";
    const Position stood = PositionsOf(a.Text(), "POS", id).back();
    a.Kill();

    const std::string took = "Bot kart of player " + std::to_string(id) + " at (";
    const std::string armedBot = "Bot kart of player " + std::to_string(id) + " armed: ";
    // The host's bots may have brought A's kart down on the host before its peer went: then the
    // bot revives it rather than driving on with its health and weapon.
    const std::string revived = "Bot kart of player " + std::to_string(id) + " revived: ";
    ASSERT_TRUE(WaitFor([&] {
        const std::string log = ServerLog();
        return log.find(armedBot) != std::string::npos || log.find(revived) != std::string::npos;
    }, 30)) << "no bot took over";
    std::string server = ServerLog();
    EXPECT_EQ(CountOf(server, "Disconnected player: "), 1u) << server;
    EXPECT_EQ(CountOf(server, "Spawning bot kart for "), 0u) << "a copy of the kart, not one of the token";
    const bool downed = server.find(revived) != std::string::npos;
    if (!downed) {
        EXPECT_NE(server.find(", weapon: " + std::to_string(weapon) + ", booster: -1"), std::string::npos) << server;
        // The copy's place and health, then the lost kart's as the host had it: a kart parked outside
        // the zone keeps losing health on the host after its peer died, so that health is at most A's.
        const std::vector<double> copy = NumbersAfter(server, took);
        ASSERT_EQ(copy.size(), 8u) << server;
        EXPECT_LT(std::hypot(copy[0] - stood.x, copy[1] - stood.y, copy[2] - stood.z), 2.0) << "where A's kart stood";
        EXPECT_LT(std::hypot(copy[4] - stood.x, copy[5] - stood.y, copy[6] - stood.z), 2.0);
        EXPECT_EQ(copy[3], copy[7]) << "its health";
        EXPECT_LE(static_cast<int>(copy[7]), health);
        EXPECT_GT(static_cast<int>(copy[7]), 0);
        const std::vector<double> arms = NumbersAfter(server, armedBot);
        ASSERT_EQ(arms.size(), 3u) << server;  // weapon, charges, booster
        EXPECT_EQ(static_cast<int>(arms[0]), weapon);
        EXPECT_EQ(static_cast<int>(arms[1]), 1) << "one charge";
        EXPECT_EQ(static_cast<int>(arms[2]), -1);

        // B sees a bot drive A's place from there. The bot's brain drives off from its second frame,
        // so B's first sight of it can already be a few metres on; the copy's own place is checked above.
        ASSERT_TRUE(WaitFor([&] { return !PositionsOf(b.Text(), "BOT", id).empty(); }, 10)) << b.Text();
        const Position seen = PositionsOf(b.Text(), "BOT", id).front();
        EXPECT_LT(std::hypot(seen.x - stood.x, seen.y - stood.y, seen.z - stood.z), 15.0);
        EXPECT_LE(LastHealthOf(b.Text(), "BOT", id), static_cast<int>(copy[7]));
    }

    ASSERT_TRUE(WaitFor([&] { return b.Has("MATCH-ENDED") || b.Has("DISCONNECTED"); }, 90)) << b.Text();
    ASSERT_TRUE(b.Has("MATCH-ENDED")) << b.Text();
    const std::string report = "EndMatchCommand: ";
    ASSERT_TRUE(WaitFor([&] { return ServerLog().find(report) != std::string::npos; }, 30)) << "no end report";
    server = ServerLog();
    EXPECT_EQ(CountOf(server, report), 1u) << server;
    const std::string records = server.substr(server.find(report), server.find('\n', server.find(report)) - server.find(report));
    EXPECT_NE(records.find(stays.playerId), std::string::npos) << records;
    EXPECT_EQ(server.find(gone.playerId + "\",\"GrantTrophies"), std::string::npos) << "A left alive: no record";
    EXPECT_EQ(CountOf(standin->Log(), "PlayerDisconnected: " + gone.playerId + " left"), 1u) << standin->Log();
}

}  // namespace
}  // namespace MarvaneTest
