#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/AgentAllocation.h"
#include "support/PeerProcess.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path PeerExecutable() { return fs::path(MARVANE_BINARY_DIR) / "marvane_matchpeer"; }

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A dedicated match server and its guests in separate processes over UDP on loopback, meeting
// through a stand-in's session directory, with every guest signed in to the stand-in. The host is
// a server registered with the stand-in's hosting agent and allocated the session, so the
// directory lists its session.
class MatchPeersStandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(PeerExecutable())) << "build the marvane_matchpeer target";
        standin = std::make_unique<StandinProcess>();
        ASSERT_TRUE(standin->Running()) << standin->Error();
        folder = standin->Folder() / "peers";
        fs::create_directories(folder);
        WriteConfig(folder / "guest.json", standin->Config(), "", "");
    }
    void TearDown() override {
        if (HasFailure() && host) std::cout << "host log:\n" << host->Text();
        peers.clear();
        host.reset();
        standin.reset();
    }

    // The secrets go in the settings file only (owner-only), never on a command line.
    static void WriteConfig(const fs::path& path, const Marvane::AppConfig& config, const std::string& credential,
                            const std::string& agentToken) {
        std::ofstream out(path);
        out << "{\"backendUri\": \"" << config.BackendUri << "\", \"localFunctionServer\": \""
            << config.LocalFunctionServer << "\", \"gameBackendUri\": \"" << config.GameBackendUri
            << "\", \"serverCredential\": \"" << credential << "\", \"hostingAgentToken\": \"" << agentToken
            << "\"}";
        out.close();
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    }

    void StartHost(const std::vector<std::string>& initialPlayers) {
        AgentAllocation allocation = AllocateByHand(*standin, session, initialPlayers);
        ASSERT_TRUE(allocation.Allocated()) << allocation.error;
        WriteConfig(folder / "server.json", standin->Config(), standin->ServerCredential(), allocation.agentToken);
        std::string ids;
        for (const auto& id : initialPlayers) ids += (ids.empty() ? "" : ",") + id;
        host = std::make_unique<PeerProcess>(
            folder / "host.log", std::vector<std::string>{PeerExecutable().string(), "--config",
                                                          (folder / "server.json").string(), "--session", session,
                                                          "--host", "--players", ids});
        ASSERT_TRUE(WaitFor([&] { return host->Has("randomSeed = "); }, 15)) << host->Text();
    }
    PeerProcess& Join(const std::string& customId, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--config", (folder / "guest.json").string(), "--session", session,
                                         "--join", "--custom-id", customId, "--ticket-out",
                                         (folder / (customId + ".ticket")).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.begin(), PeerExecutable().string());
        peers[customId] = std::make_unique<PeerProcess>(folder / (customId + ".log"), args);
        return *peers[customId];
    }

    // The session ticket that peer signed in with; empty when it wrote none.
    std::string TicketOf(const std::string& customId) const {
        std::ifstream in(folder / (customId + ".ticket"));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<StandinProcess> standin;
    fs::path folder;
    std::string session = "match-peers";
    std::unique_ptr<PeerProcess> host;
    std::map<std::string, std::unique_ptr<PeerProcess>> peers;
};

// Everything in one run: the load gate alone takes 40 s.
TEST_F(MatchPeersStandinTest, TheGatesDropTheLateAndTheUncheckedAndTheLastPeerStartsItsRound) {
    TestAccount good = standin->SignInTestAccount("peer-good");
    TestAccount loader = standin->SignInTestAccount("peer-noload");
    TestAccount unready = standin->SignInTestAccount("peer-noready");
    TestAccount other = standin->SignInTestAccount("peer-other");
    TestAccount stranger = standin->SignInTestAccount("peer-stranger");
    TestAccount legend = standin->SignInTestAccount("peer-legend");
    TestAccount perky = standin->SignInTestAccount("peer-perky");
    for (const TestAccount* account : {&good, &loader, &unready, &other, &stranger, &legend, &perky})
        ASSERT_TRUE(account->SignedIn()) << account->error;
    ASSERT_NO_FATAL_FAILURE(
        StartHost({good.playerId, loader.playerId, unready.playerId, legend.playerId, perky.playerId}));
    const auto seedText = host->After("LOG randomSeed = ");
    ASSERT_TRUE(seedText.has_value());

    // Its second ready report is sent once the start step (42 s) has dropped the unready peer, so
    // it lands before MatchStarted (44 s) however loaded the machine is.
    PeerProcess& goodPeer = Join("peer-good", {"--ready-again-on-signal"});
    PeerProcess& noLoad = Join("peer-noload", {"--no-load"});
    PeerProcess& noReady = Join("peer-noready", {"--no-ready"});
    // Each of these is turned away with reason 0 before any seat is given.
    PeerProcess& otherId = Join("peer-other", {"--token-id", good.playerId});
    PeerProcess& madeUp = Join("peer-madeup", {"--ticket", "MADEUPTICKET-0001"});
    PeerProcess& noToken = Join("peer-notoken", {"--no-token"});
    PeerProcess& notListed = Join("peer-stranger");
    // Listed players with a valid ticket whose token claims what their account does not hold.
    PeerProcess& unowned = Join("peer-legend", {"--token-kart", "SportKart7"});
    PeerProcess& unbought = Join("peer-perky", {"--token-perk", "1"});

    for (PeerProcess* bad : {&otherId, &madeUp, &noToken, &notListed, &unowned, &unbought}) {
        ASSERT_TRUE(WaitFor([&] { return bad->Has("DISCONNECTED"); }, 20)) << bad->Text() << host->Text();
        EXPECT_TRUE(bad->Has("DISCONNECTED reason=0")) << bad->Text();
    }
    EXPECT_TRUE(host->Has("its connect token claims the kart SportKart7 it does not own")) << host->Text();
    EXPECT_TRUE(host->Has("its connect token claims the perk 1 it did not buy for SportKart1")) << host->Text();
    EXPECT_FALSE(host->Has("SEAT ")) << "the bad peers went before control assignment";

    ASSERT_TRUE(WaitFor([&] { return host->Has(" with NotReady"); }, 70)) << host->Text();
    goodPeer.Signal(SIGUSR1);
    ASSERT_TRUE(WaitFor([&] { return goodPeer.Has("ROUND-STARTED"); }, 30)) << host->Text() << goodPeer.Text();
    const std::string hostLog = host->Text();

    // The load gate closes 40 s after the host's scene load: the registry step drops the peer
    // that never loaded; 2 s later the start step drops the one never ready; 2 s after that
    // MatchStarted reaches the last one.
    auto sceneLoaded = host->Find("ServerNetworkManager: scene load done");
    auto registry = host->Find("Loaded players count = ");
    auto notLoadedDrop = host->Find(" with NotLoaded");
    auto notReadyDrop = host->Find(" with NotReady");
    auto started = host->Find("MatchStarted sent");
    ASSERT_TRUE(sceneLoaded && registry && notLoadedDrop && notReadyDrop && started) << hostLog;
    EXPECT_NEAR(static_cast<double>(*registry - *sceneLoaded), 40000.0, 1500.0);
    EXPECT_LE(*notLoadedDrop, *registry);
    EXPECT_NEAR(static_cast<double>(*notReadyDrop - *registry), 2000.0, 1000.0);
    EXPECT_NEAR(static_cast<double>(*started - *notReadyDrop), 2000.0, 1000.0);
    EXPECT_TRUE(noLoad.Has("DISCONNECTED reason=4")) << noLoad.Text();
    EXPECT_TRUE(noReady.Has("DISCONNECTED reason=5")) << noReady.Text();
    EXPECT_TRUE(goodPeer.Has("MATCH-STARTED"));
    // The ready report after the start step changed nothing: MatchStarted still went out on time.
    auto lateReady = host->Find("after the match start; nothing changes");
    ASSERT_TRUE(lateReady.has_value()) << hostLog;
    EXPECT_GT(*lateReady, *notReadyDrop);
    EXPECT_LT(*lateReady, *started);
    EXPECT_FALSE(goodPeer.Has("DISCONNECTED"));

    // Only the good peer is seated, by its checked id.
    EXPECT_EQ(CountOf(hostLog, " SEAT "), 1u) << hostLog;
    auto seat = host->After("SEAT ");
    ASSERT_TRUE(seat.has_value());
    EXPECT_EQ(seat->substr(seat->find(' ') + 1), good.playerId);

    // Every peer that got as far as joining saw the host's seed.
    for (PeerProcess* peer : {&goodPeer, &noLoad, &noReady})
        EXPECT_EQ(peer->After("SEED "), seedText) << peer->Text();

    // The checked players the gates dropped are reported once each; the turned-away peers get no
    // record and no report, and the good peer is still playing.
    for (const TestAccount* account : {&loader, &unready}) {
        const std::string line = " REPORTED " + account->playerId + "\n";
        const std::size_t first = hostLog.find(line);
        EXPECT_NE(first, std::string::npos) << hostLog;
        EXPECT_EQ(hostLog.find(line, first + 1), std::string::npos) << "reported twice";
    }
    for (const TestAccount* account : {&other, &stranger})
        EXPECT_FALSE(host->Has("REPORTED " + account->playerId)) << hostLog;
    EXPECT_FALSE(host->Has("REPORTED " + good.playerId)) << "the good peer is still playing";
    EXPECT_EQ(CountOf(hostLog, " REPORTED "), 2u) << hostLog;

    // No session ticket reaches the host's log, the ones the backend refused included.
    int tickets = 0;
    for (const char* customId : {"peer-good", "peer-noload", "peer-noready", "peer-other", "peer-madeup",
                                 "peer-stranger"}) {
        const std::string ticket = TicketOf(customId);
        if (ticket.empty()) continue;
        ++tickets;
        EXPECT_EQ(hostLog.find(ticket), std::string::npos) << "the session ticket of " << customId;
    }
    EXPECT_EQ(tickets, 6);
    EXPECT_EQ(hostLog.find("MADEUPTICKET-0001"), std::string::npos);
}

}  // namespace
}  // namespace MarvaneTest
