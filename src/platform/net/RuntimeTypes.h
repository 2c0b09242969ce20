#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Net {

// Why a connection, or the whole runtime, came down.
enum class DisconnectReason : std::uint8_t {
    Unknown = 0,
    Timeout = 1,       // the peer went silent
    Error = 2,         // the transport failed, or the runtime shut down after an error
    Disconnected = 3,  // closed on purpose: a drop by the host, a leave, a shutdown
};
const char* DisconnectReasonName(DisconnectReason reason);

// Why a start failed.
enum class StartFailReason : std::uint8_t {
    Unknown = 0,
    TransportFailed = 1,  // the UDP port could not be opened
};
const char* StartFailReasonName(StartFailReason reason);

// Why the host turned a connecting client away.
enum class RefuseReason : std::uint8_t {
    Unknown = 0,
    SessionFull = 1,       // the session's capacity is taken
    ProtocolMismatch = 2,  // the client speaks another runtime protocol
    BadConnectToken = 3,   // the connect token is of no registered class or does not read
};
const char* RefuseReasonName(RefuseReason reason);

// Why joining a session failed.
enum class SessionConnectFailReason : std::uint8_t {
    Unknown = 0,
    Refused = 1,      // the host refused (the refuse reason says why)
    Unreachable = 2,  // no answer from the session's endpoint
    NotRunning = 3,   // the runtime is not running as a client
};
const char* SessionConnectFailReasonName(SessionConnectFailReason reason);

// Handed to the shutdown-begun callbacks: actions registered here run once the runtime has shut
// down, in the order registered.
class ShutdownCompletion {
public:
    void Add(std::function<void()> action) {
        if (action) _actions.push_back(std::move(action));
    }
    std::vector<std::function<void()>> Take() { return std::move(_actions); }

private:
    std::vector<std::function<void()>> _actions;
};

}  // namespace Net
