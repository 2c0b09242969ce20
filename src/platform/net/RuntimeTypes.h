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

// Why the runtime dropped an entity message that broke a sender rule. Counted per connection
// and logged once per connection and kind, like the receive policy's event drops.
enum class EntityRejection : std::uint8_t {
    StateFromNonOwner = 0,         // a state update for an entity the sender does not own
    DestroyFromNonOwner = 1,       // a destroy of an entity the sender does not own
    CommandFromNonController = 2,  // a command for an entity the sender does not control
    ControlFromClient = 3,         // control assignment or taking, which only the host does
    EntityIdNotSender = 4,         // a client's new entity whose id names another creator
    TemplateNotAllowed = 5,        // a client's new entity of a template only the host creates
    RefusedByGame = 6,             // the game's check of a client's new entity said no
    EntityEventFromNonOwner = 7,   // a client's entity event on an entity it does not own
};
inline constexpr int EntityRejectionCount = 8;
const char* EntityRejectionName(EntityRejection kind);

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
