#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PeerProcess.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {

// A stand-in whose hosting agent keeps one standby `marvane -server -batchmode -nographics`, and
// test peers (marvane_matchpeer) that join the match it allocates as game clients over UDP on
// loopback. On a failure the peers' and the server's consoles are printed.
class AgentMatchFixture : public ::testing::Test {
protected:
    static constexpr const char* Region = "NorthEurope";

    void SetUp() override;
    void TearDown() override;

    static std::filesystem::path PeerExecutable();
    // The stand-in's switches; a test with other title data adds its own.
    virtual StandinProcess::Options StandinOptions() const { return StandinProcess::WithAgent(1, Region); }

    // The `data` of an operator or API answer, or an empty object.
    nlohmann::json Call(const std::string& path, const nlohmann::json& body);
    std::vector<nlohmann::json> Servers();
    // The allocated server's state and console; empty before there is one.
    std::string ServerState();
    std::string ServerLog();
    nlohmann::json Reports();

    // Waits for the standby, signs the named guests in and allocates their match. Their backend
    // ids, in order; `sessionId` and `serverId` are set. Fails the test (not fatally) on the way.
    std::vector<std::string> Allocate(const std::vector<std::string>& names);

    // A guest that joins `sessionId` for at most `seconds`, with the peer's own switches.
    PeerProcess& Join(const std::string& customId, const std::vector<std::string>& switches, int seconds = 150);

    std::unique_ptr<StandinProcess> standin;
    std::filesystem::path folder;
    std::string serverId;
    std::string sessionId;
    std::vector<std::unique_ptr<PeerProcess>> peers;
};

}  // namespace MarvaneTest
