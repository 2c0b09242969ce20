#include "support/AgentMatchFixture.h"

#include <iostream>

#include "ProjectPaths.h"
#include "support/ProcessWaits.h"

namespace MarvaneTest {

namespace fs = std::filesystem;
using json = nlohmann::json;

void AgentMatchFixture::SetUp() {
    // A missing binary ends the set-up here, before a process is launched, and the message names
    // the target to build.
    ASSERT_TRUE(fs::exists(fs::path(MARVANE_BINARY_DIR) / "marvane")) << "build the marvane target";
    ASSERT_TRUE(fs::exists(PeerExecutable())) << "build the marvane_matchpeer target";
    standin = std::make_unique<StandinProcess>(StandinOptions());
    ASSERT_TRUE(standin->Running()) << standin->Error();
    folder = standin->Folder() / "guests";
    standin->WriteGuestSettings(folder);
}

void AgentMatchFixture::TearDown() {
    if (HasFailure()) {
        for (std::size_t i = 0; i < peers.size(); ++i) std::cout << "peer " << i << ":\n" << peers[i]->Text();
        std::cout << "server:\n" << ServerLog();
    }
    peers.clear();
    standin.reset();
}

fs::path AgentMatchFixture::PeerExecutable() { return fs::path(MARVANE_BINARY_DIR) / "marvane_matchpeer"; }

json AgentMatchFixture::Call(const std::string& path, const json& body) {
    if (!standin) return json::object();
    json envelope = json::parse(standin->Post(path, body.dump()).body, nullptr, false);
    // The HTTP status and the envelope's code are not looked at: a refused call shows up as
    // missing fields in the result.
    return envelope.is_discarded() ? json::object() : envelope.value("data", json::object());
}

std::vector<json> AgentMatchFixture::Servers() {
    std::vector<json> servers;
    json data = Call("agent/operator/Servers", json::object());
    if (data.contains("Servers"))
        for (const auto& server : data["Servers"]) servers.push_back(server);
    return servers;
}

std::string AgentMatchFixture::ServerState() {
    for (const auto& server : Servers())
        if (server.value("ServerId", "") == serverId) return server.value("State", "");
    return {};
}

// The console file lies beside the log folder, not in it: a LogFolder of "/run/a/logs" leads to
// "/run/a/stdout.txt".
std::string AgentMatchFixture::ServerLog() {
    for (const auto& server : Servers())
        if (server.value("ServerId", "") == serverId)
            return ProcessWaits::ReadText(fs::path(server.value("LogFolder", "")).parent_path() / "stdout.txt");
    return {};
}

json AgentMatchFixture::Reports() { return Call("agent/operator/MatchReports", {{"SessionId", sessionId}}); }

std::vector<std::string> AgentMatchFixture::Allocate(const std::vector<std::string>& names) {
    EXPECT_TRUE(ProcessWaits::WaitFor(
        [&] {
            for (const auto& server : Servers())
                if (server.value("State", "") == "StandingBy") return true;
            return false;
        },
        30))
        << "the standby never stood by";
    std::vector<std::string> ids;
    // An id is added even when a sign-in failed, so the result keeps the order and length of
    // `names`.
    for (const auto& name : names) {
        TestAccount account = standin->SignInTestAccount(name);
        EXPECT_TRUE(account.SignedIn()) << name << ": " << account.error;
        ids.push_back(account.playerId);
    }
    // No session id is sent, so the session's name is taken from the answer.
    json allocation = Call("agent/operator/Allocate", {{"Region", Region}, {"InitialPlayers", ids}});
    sessionId = allocation.value("SessionId", "");
    serverId = allocation.value("ServerId", "");
    EXPECT_FALSE(sessionId.empty()) << allocation.dump();
    return ids;
}

PeerProcess& AgentMatchFixture::Join(const std::string& customId, const std::vector<std::string>& switches,
                                     int seconds) {
    // The custom id also names the log file, so guests of one test need different ids to keep
    // their logs apart.
    std::vector<std::string> args{PeerExecutable().string(), "--config", (folder / "guest.json").string(),
                                  "--session", sessionId, "--join", "--custom-id", customId, "--region", Region,
                                  "--seconds", std::to_string(seconds)};
    args.insert(args.end(), switches.begin(), switches.end());
    peers.push_back(std::make_unique<PeerProcess>(folder / (customId + ".log"), args));
    // The reference survives later joins, because a growing vector moves the pointers and not the
    // processes. It ends when TearDown clears the list.
    return *peers.back();
}

}  // namespace MarvaneTest
