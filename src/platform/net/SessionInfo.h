#pragma once

#include <cstdint>
#include <string>

#include "platform/net/Endpoint.h"
#include "platform/net/SessionProperties.h"

namespace Net {

// Where a listed session comes from; the game lists only the directory's.
enum class SessionSource : std::uint8_t { Directory, Lan };

// One session as the directory lists it.
struct SessionInfo {
    std::string Id;        // GUID text, made by the host at creation
    std::string HostName;  // the session's name, by which clients find it
    std::string Region;
    Endpoint HostEndpoint;  // where clients connect: the forced external endpoint when one is set
    int ConnectionsCurrent = 0;
    int ConnectionsMax = 0;  // fixed when the session is created
    SessionSource Source = SessionSource::Directory;
    SessionProperties Properties;

    bool IsFull() const { return ConnectionsCurrent >= ConnectionsMax; }
    bool operator==(const SessionInfo& other) const = default;
};

}  // namespace Net
