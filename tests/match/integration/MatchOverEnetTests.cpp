#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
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

#include "support/PeerProcess.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

constexpr const char* Region = "NorthEurope";

bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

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

// The stand-in's hosting agent with one standby `marvane -server -batchmode -nographics`, and
// two test peers that join its allocated match as game clients over UDP on loopback.
class MatchOverEnetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path game = fs::path(MARVANE_BINARY_DIR) / "marvane";
        ASSERT_TRUE(fs::exists(game)) << "build the marvane target";
        ASSERT_TRUE(fs::exists(PeerExecutable())) << "build the marvane_matchpeer target";
        standin = std::make_unique<StandinProcess>(StandinOptions());
        ASSERT_TRUE(standin->Running()) << standin->Error();
        folder = standin->Folder() / "guests";
        standin->WriteGuestSettings(folder);
    }
    void TearDown() override {
        if (HasFailure()) {
            for (std::size_t i = 0; i < peers.size(); ++i) std::cout << "peer " << i << ":\n" << peers[i]->Text();
            std::cout << "server:\n" << ServerLog();
        }
        peers.clear();
        standin.reset();
    }

    static fs::path PeerExecutable() { return fs::path(MARVANE_BINARY_DIR) / "marvane_matchpeer"; }
    virtual StandinProcess::Options StandinOptions() const { return StandinProcess::WithAgent(1, Region); }

    // Waits for the standby, signs the two players in and allocates their match; its session id.
    std::string AllocateForTwo(const std::string& firstName, const std::string& secondName) {
        EXPECT_TRUE(WaitFor(
            [&] {
                for (const auto& server : Servers())
                    if (server.value("State", "") == "StandingBy") return true;
                return false;
            },
            30))
            << "the standby never stood by";
        TestAccount first = standin->SignInTestAccount(firstName);
        TestAccount second = standin->SignInTestAccount(secondName);
        EXPECT_TRUE(first.SignedIn() && second.SignedIn()) << first.error << second.error;
        json allocation =
            Call("agent/operator/Allocate", {{"Region", Region}, {"InitialPlayers", {first.playerId, second.playerId}}});
        serverId = allocation.value("ServerId", "");
        return allocation.value("SessionId", "");
    }
    std::string ServerState() {
        for (const auto& server : Servers())
            if (server.value("ServerId", "") == serverId) return server.value("State", "");
        return {};
    }

    json Call(const std::string& path, const json& body) {
        json envelope = json::parse(standin->Post(path, body.dump()).body, nullptr, false);
        return envelope.is_discarded() ? json::object() : envelope.value("data", json::object());
    }
    std::vector<json> Servers() {
        std::vector<json> servers;
        json data = Call("agent/operator/Servers", json::object());
        if (data.contains("Servers"))
            for (const auto& server : data["Servers"]) servers.push_back(server);
        return servers;
    }
    // The allocated server's console, or empty before there is one.
    std::string ServerLog() {
        for (const auto& server : Servers())
            if (server.value("ServerId", "") == serverId)
                return ReadText(fs::path(server.value("LogFolder", "")).parent_path() / "stdout.txt");
        return {};
    }

    PeerProcess& Join(const std::string& customId, const std::string& sessionId) {
        peers.push_back(std::make_unique<PeerProcess>(
            folder / (customId + ".log"),
            std::vector<std::string>{PeerExecutable().string(), "--config", (folder / "guest.json").string(), "--session",
                                     sessionId, "--join", "--custom-id", customId, "--region", Region, "--drive",
                                     "--seconds", "150"}));
        return *peers.back();
    }

    std::unique_ptr<StandinProcess> standin;
    fs::path folder;
    std::string serverId;
    std::vector<std::unique_ptr<PeerProcess>> peers;
};

TEST_F(MatchOverEnetTest, TwoDrivingClientsEachSeeTwentyKartsAndTheOtherOneMove) {
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const auto& server : Servers())
                if (server.value("State", "") == "StandingBy") return true;
            return false;
        },
        30))
        << "the standby never stood by";
    TestAccount first = standin->SignInTestAccount("enet-first");
    TestAccount second = standin->SignInTestAccount("enet-second");
    ASSERT_TRUE(first.SignedIn() && second.SignedIn()) << first.error << second.error;
    json allocation = Call("agent/operator/Allocate", {{"Region", Region}, {"InitialPlayers", {first.playerId, second.playerId}}});
    const std::string sessionId = allocation.value("SessionId", "");
    serverId = allocation.value("ServerId", "");
    ASSERT_FALSE(sessionId.empty()) << allocation.dump();

    PeerProcess& a = Join("enet-first", sessionId);
    PeerProcess& b = Join("enet-second", sessionId);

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
    const std::string sessionId = AllocateForTwo("short-first", "short-second");
    ASSERT_FALSE(sessionId.empty());
    PeerProcess& a = Join("short-first", sessionId);
    PeerProcess& b = Join("short-second", sessionId);
    ASSERT_TRUE(WaitFor([&] { return a.Has("MAIN-SCENE") && b.Has("MAIN-SCENE"); }, 120))
        << "both peers back in the main scene";

    for (PeerProcess* peer : {&a, &b}) {
        const std::string text = peer->Text();
        ASSERT_TRUE(peer->Find("MATCH-STARTED") && peer->Find("MATCH-ENDED")) << text;
        EXPECT_LE(*peer->Find("MATCH-ENDED"), *peer->Find("MAIN-SCENE")) << text;
        if (auto lost = peer->Find("DISCONNECTED")) EXPECT_GE(*lost, *peer->Find("MATCH-ENDED")) << text;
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

}  // namespace
}  // namespace MarvaneTest
