#pragma once

#include <string>
#include <vector>

#include "support/StandinFixture.h"

namespace MarvaneTest {

// A match server started by hand (the test itself or a test peer) that a stand-in's hosting agent
// has activated for one session name, as the stand-in lists a session only for the server the
// agent activated for it.
struct AgentAllocation {
    std::string serverId;
    // The server's X-AgentToken, to publish the session with besides the credential.
    std::string agentToken;
    // Why the allocation failed; empty when it succeeded.
    std::string error;

    bool Allocated() const { return error.empty() && !agentToken.empty(); }
};

// Registers a server in `region`, starts it and declares it ready with its token, then allocates
// it the session id `sessionName` with `initialPlayers`.
AgentAllocation AllocateByHand(const StandinProcess& standin, const std::string& sessionName,
                               const std::vector<std::string>& initialPlayers = {},
                               const std::string& region = "NorthEurope");

// Checks a player's session ticket as the match server of `sessionName` does (credential and
// X-MatchSessionId), so the stand-in counts the player as one of that session. The error, empty
// when the ticket was taken.
std::string CheckInPlayer(const StandinProcess& standin, const std::string& sessionName,
                          const std::string& sessionTicket);

}  // namespace MarvaneTest
