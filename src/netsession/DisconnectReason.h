#pragma once

#include <cstdint>

namespace Marvane {

// Why the host dropped a client; carried by DisconnectProtocolToken and shown by the client's
// disconnect dialog. The numbers travel on the wire and must not change.
enum class DisconnectReason : std::int32_t {
    Unknown = 0,          // a connection refused before it got a seat (failed ticket check and the like)
    VersionMismatch = 1,  // build number or environment differs while version enforcement is on
    HighPing = 2,         // dropped by the host's ping watchdog
    MatchStarted = 3,     // connected after the players registry was set up, or ready after the round started
    NotLoaded = 4,        // had not loaded the gameplay scene when the players registry was set up
    NotReady = 5,         // had not reported ready when the match was started
};

// The enumerator's name ("NotLoaded"); "Unknown" for a number outside the list.
const char* DisconnectReasonName(DisconnectReason reason);

}  // namespace Marvane
