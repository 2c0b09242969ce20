#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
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

#include "support/PeerProcess.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool WaitFor(const std::function<bool()>& done, double seconds, int stepMs = 50) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
    return true;
}

// The stand-in's hosting agent with two standby `marvane -server -batchmode -nographics`
// processes in NorthEurope, a guest signed in to the stand-in, and the operator calls a
// matchmaker would make.
class DedicatedServerAgentTest : public ::testing::Test {
protected:
    static constexpr const char* Region = "NorthEurope";

    void SetUp() override {
        const fs::path game = fs::path(MARVANE_BINARY_DIR) / "marvane";
        ASSERT_TRUE(fs::exists(game)) << "build the marvane target";
        standin = std::make_unique<StandinProcess>(StandinProcess::WithAgent(2, Region));
        ASSERT_TRUE(standin->Running()) << standin->Error();
        folder = standin->Folder() / "guest";
        standin->WriteGuestSettings(folder);
    }
    void TearDown() override {
        if (HasFailure()) {
            if (guest) std::cout << "guest:\n" << guest->Text();
            for (const auto& server : Servers())
                std::cout << "server " << server.dump() << ":\n"
                          << ReadText(fs::path(server.value("LogFolder", "")).parent_path() / "stdout.txt");
        }
        guest.reset();
        standin.reset();
    }

    json Call(const std::string& path, const json& body) {
        Http::HttpResponse response = standin->Post(path, body.dump());
        json envelope = json::parse(response.body, nullptr, false);
        return envelope.is_discarded() ? json::object() : envelope;
    }
    std::vector<json> Servers() {
        std::vector<json> servers;
        json envelope = Call("agent/operator/Servers", json::object());
        if (envelope.contains("data") && envelope["data"].contains("Servers"))
            for (const auto& server : envelope["data"]["Servers"]) servers.push_back(server);
        return servers;
    }
    std::optional<json> Server(const std::string& serverId) {
        for (const auto& server : Servers())
            if (server.value("ServerId", "") == serverId) return server;
        return std::nullopt;
    }
    std::size_t StandingBy() {
        std::size_t count = 0;
        for (const auto& server : Servers())
            if (server.value("Region", "") == Region && server.value("State", "") == "StandingBy") ++count;
        return count;
    }
    json Allocate(const std::vector<std::string>& initialPlayers) {
        json envelope = Call("agent/operator/Allocate", {{"Region", Region}, {"InitialPlayers", initialPlayers}});
        return envelope.value("data", json::object());
    }
    // The directory's session of that name in the runtime region, none when it is not listed.
    std::optional<json> ListedSession(const std::string& runtimeRegion, const std::string& name) {
        json envelope = Call("Sessions/List", {{"Region", runtimeRegion}});
        if (!envelope.contains("data") || !envelope["data"].contains("Sessions")) return std::nullopt;
        for (const auto& session : envelope["data"]["Sessions"])
            if (session.value("HostName", "") == name) return session;
        return std::nullopt;
    }
    bool Exited(const std::string& serverId) {
        auto server = Server(serverId);
        return server && server->value("State", "") == "Exited";
    }
    static fs::path MatchLog(const json& server) {
        for (const auto& entry : fs::directory_iterator(server.value("LogFolder", "")))
            if (entry.path().filename().string().rfind("Match_Log_SERVER_", 0) == 0) return entry.path();
        return {};
    }

    // Every line the process wrote to its console is in its match log, in order, and the
    // console's last line is the log's last.
    void ExpectTheLogHoldsEveryLine(const json& server, const std::string& ticket) {
        const fs::path log = MatchLog(server);
        ASSERT_FALSE(log.empty()) << "no match log in " << server.value("LogFolder", "");
        const std::vector<std::string> written = Lines(ReadText(log));
        const std::string console = ReadText(fs::path(server.value("LogFolder", "")).parent_path() / "stdout.txt");
        std::vector<std::string> logged;
        for (const std::string& line : Lines(console)) {
            // Console lines read "[Type] text".
            std::size_t close = line.find("] ");
            if (line.rfind("[", 0) == 0 && close != std::string::npos) logged.push_back(line.substr(close + 2));
        }
        ASSERT_FALSE(logged.empty()) << console;
        std::size_t at = 0;
        for (const std::string& line : logged) {
            while (at < written.size() && written[at] != line) ++at;
            ASSERT_LT(at, written.size()) << "not in the match log, or out of order: " << line;
            ++at;
        }
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), logged.back());
        ASSERT_FALSE(ticket.empty());
        EXPECT_EQ(ReadText(log).find(ticket), std::string::npos) << "a session ticket";
    }

    std::unique_ptr<StandinProcess> standin;
    fs::path folder;
    std::unique_ptr<PeerProcess> guest;
};

TEST_F(DedicatedServerAgentTest, AnAllocatedServerHostsTheMatchFollowsItsPlayersAndQuitsWhenItsWorkIsDone) {
    ASSERT_TRUE(WaitFor([&] { return StandingBy() == 2; }, 30)) << "the pool never stood by";
    std::vector<std::string> logFolders;
    for (const auto& server : Servers()) logFolders.push_back(server.value("LogFolder", ""));
    ASSERT_EQ(logFolders.size(), 2u);
    EXPECT_NE(logFolders[0], logFolders[1]);

    TestAccount account = standin->SignInTestAccount("agent-guest");
    ASSERT_TRUE(account.SignedIn()) << account.error;

    // The allocation activates one standby; within a second its session is in the directory
    // under the allocation's session id, in the runtime region of NorthEurope.
    const long long allocatedAt = NowMs();
    json allocation = Allocate({account.playerId});
    const std::string sessionId = allocation.value("SessionId", "");
    const std::string serverId = allocation.value("ServerId", "");
    ASSERT_FALSE(sessionId.empty()) << allocation.dump();
    std::optional<json> listed;
    ASSERT_TRUE(WaitFor([&] { return (listed = ListedSession("EU", sessionId)).has_value(); }, 5, 10));
    const long long listedAt = NowMs();
    EXPECT_LT(listedAt - allocatedAt, 1000) << "the session took " << listedAt - allocatedAt << " ms";
    EXPECT_EQ(listed->value("Port", 0), allocation.value("Port", -1));

    // The guest forces the allocation's region, joins by the session id and starts its round.
    guest = std::make_unique<PeerProcess>(
        folder / "guest.log",
        std::vector<std::string>{(fs::path(MARVANE_BINARY_DIR) / "marvane_matchpeer").string(), "--config", (folder / "guest.json").string(), "--session", sessionId, "--join",
                                         "--custom-id", "agent-guest", "--region", Region, "--leave-after", "3"});
    ASSERT_TRUE(WaitFor([&] { return guest->Has("MATCH-STARTED"); }, 30)) << guest->Text();
    auto connected = Server(serverId);
    ASSERT_TRUE(connected.has_value());
    ASSERT_EQ((*connected)["ConnectedPlayers"].size(), 1u) << connected->dump();
    EXPECT_EQ((*connected)["ConnectedPlayers"][0].get<std::string>().rfind("127.0.0.1:", 0), 0u);

    // It leaves during the round: the list empties and the server quits 30 s later.
    ASSERT_TRUE(WaitFor([&] { return guest->Has("LEAVING"); }, 10));
    const long long leftAt = *guest->Find("LEAVING");
    ASSERT_TRUE(WaitFor([&] { auto s = Server(serverId); return s && (*s)["ConnectedPlayers"].empty(); }, 10));
    ASSERT_TRUE(WaitFor([&] { return Exited(serverId); }, 40, 100));
    EXPECT_NEAR(static_cast<double>(NowMs() - leftAt), 30000.0, 1000.0);

    // A second allocation's server gets a shutdown notice and quits 5 s later.
    ASSERT_TRUE(WaitFor([&] { return StandingBy() == 2; }, 30));
    json second = Allocate({});
    const std::string secondId = second.value("ServerId", "");
    ASSERT_FALSE(secondId.empty()) << second.dump();
    ASSERT_TRUE(WaitFor([&] { return ListedSession("EU", second.value("SessionId", "")).has_value(); }, 5, 10));
    const long long shutdownAt = NowMs();
    Call("agent/operator/Shutdown", {{"ServerId", secondId}});
    ASSERT_TRUE(WaitFor([&] { return Exited(secondId); }, 15, 100));
    EXPECT_NEAR(static_cast<double>(NowMs() - shutdownAt), 5000.0, 1000.0);
    // Each exiting server took its session out of the directory before it went.
    EXPECT_FALSE(ListedSession("EU", second.value("SessionId", "")).has_value());
    EXPECT_FALSE(ListedSession("EU", sessionId).has_value());
    const std::string standinLog = standin->Log();
    std::size_t unpublished = 0;
    for (std::size_t at = standinLog.find("POST /Sessions/Unpublish -> 200"); at != std::string::npos;
         at = standinLog.find("POST /Sessions/Unpublish -> 200", at + 1))
        ++unpublished;
    EXPECT_EQ(unpublished, 2u) << standinLog;

    // The pool is back to two standby servers, and each exited one left a complete log.
    EXPECT_TRUE(WaitFor([&] { return StandingBy() == 2; }, 30));
    for (const std::string& id : {serverId, secondId}) {
        auto server = Server(id);
        ASSERT_TRUE(server.has_value()) << id;
        ExpectTheLogHoldsEveryLine(*server, account.sessionTicket);
    }
}

// Matchmaking's no-show: the allocation names two players and only one comes, a guest that
// reports ready as soon as it has loaded. The load gate closes at its limit, the player entities
// are made for the one who is there, and the guest is seated and starts its round.
TEST_F(DedicatedServerAgentTest, AMatchedPlayerWhoNeverComesLeavesTheMatchToThePlayerWhoDid) {
    ASSERT_TRUE(WaitFor([&] { return StandingBy() >= 1; }, 30)) << "no server stood by";
    TestAccount account = standin->SignInTestAccount("noshow-guest");
    TestAccount absent = standin->SignInTestAccount("noshow-absent");
    ASSERT_TRUE(account.SignedIn() && absent.SignedIn()) << account.error << absent.error;
    json allocation = Allocate({account.playerId, absent.playerId});
    const std::string sessionId = allocation.value("SessionId", "");
    const std::string serverId = allocation.value("ServerId", "");
    ASSERT_FALSE(sessionId.empty()) << allocation.dump();
    ASSERT_TRUE(WaitFor([&] { return ListedSession("EU", sessionId).has_value(); }, 5, 10));

    guest = std::make_unique<PeerProcess>(
        folder / "guest.log",
        std::vector<std::string>{(fs::path(MARVANE_BINARY_DIR) / "marvane_matchpeer").string(), "--config",
                                 (folder / "guest.json").string(), "--session", sessionId, "--join", "--custom-id",
                                 "noshow-guest", "--region", Region, "--leave-after", "3"});
    ASSERT_TRUE(WaitFor([&] { return guest->Has("MATCH-STARTED") || guest->Has("DISCONNECTED"); }, 75))
        << guest->Text();
    EXPECT_TRUE(guest->Has("MATCH-STARTED")) << guest->Text();
    EXPECT_TRUE(guest->Has("CONTROL MatchPlayerEntity")) << "the guest was given no seat\n" << guest->Text();
    ASSERT_TRUE(WaitFor([&] { return guest->Has("LEAVING") || guest->Has("DISCONNECTED"); }, 10));
    // Seated, the guest plays until it leaves on its own (its going prints its own loss after).
    const std::string guestText = guest->Text();
    EXPECT_LT(guestText.find("LEAVING"), guestText.find("DISCONNECTED")) << guestText;

    auto server = Server(serverId);
    ASSERT_TRUE(server.has_value());
    const std::string log = ReadText(fs::path(server->value("LogFolder", "")).parent_path() / "stdout.txt");
    EXPECT_NE(log.find("Loaded players count = 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("Received Unexpected index"), std::string::npos) << log;
}

// The stand-in dies without a word to its standby servers. Each quits on its own, its agent
// having been quiet for a minute (the wait allows a loaded machine twice that), and none leaves
// its settings file (the server credential and its agent token) on disk: it removed the file as
// soon as it had read it.
TEST_F(DedicatedServerAgentTest, AStandbyWhoseStandinDiedQuitsOnItsOwnLeavingNoSecretOnDisk) {
    // The orphaned servers come to this process, so it can tell when they are gone.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_TRUE(WaitFor([&] { return StandingBy() == 2; }, 30)) << "the pool never stood by";
    struct Standby {
        int pid = 0;
        fs::path folder;
        bool gone = false;
    };
    std::vector<Standby> standbys;
    for (const auto& server : Servers())
        standbys.push_back({server.value("Pid", 0), fs::path(server.value("LogFolder", "")).parent_path()});
    ASSERT_EQ(standbys.size(), 2u);
    for (const Standby& standby : standbys) {
        ASSERT_GT(standby.pid, 0);
        EXPECT_FALSE(fs::exists(standby.folder / "settings.json")) << "the settings file outlived its reading";
    }

    standin->Kill();
    auto allGone = [&] {
        bool all = true;
        for (Standby& standby : standbys) {
            if (!standby.gone) {
                int status = 0;
                standby.gone = ::waitpid(standby.pid, &status, WNOHANG) == standby.pid ||
                               (::kill(standby.pid, 0) != 0 && errno == ESRCH);
            }
            all = all && standby.gone;
        }
        return all;
    };
    const bool quit = WaitFor(allGone, 120, 200);
    for (const Standby& standby : standbys) {
        if (!standby.gone) ::kill(standby.pid, SIGKILL);
        EXPECT_FALSE(fs::exists(standby.folder / "settings.json"));
        const std::string output = ReadText(standby.folder / "stdout.txt");
        EXPECT_NE(output.find("no match is hosted: quitting"), std::string::npos) << output;
    }
    ASSERT_TRUE(quit) << "a standby outlived its stand-in";
}

}  // namespace
}  // namespace MarvaneTest
