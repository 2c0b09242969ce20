#pragma once

#include <cstddef>

namespace Standin {

// Limits of the stand-in's HTTP serving.
struct HttpServingLimits {
    // A request's head must be complete this long after its first byte (or after the connection
    // was accepted), in seconds.
    double headerSeconds = 10.0;
    // Its body must be complete this long after the head, in seconds.
    double bodySeconds = 20.0;
    // A kept-alive connection with no new request is closed after this long, in seconds.
    double idleSeconds = 5.0;
    // Open connections from one peer address at once; more are closed as they come.
    std::size_t connectionsPerPeer = 256;
    // Largest request head taken, in bytes; a longer one closes the connection.
    std::size_t maxHeadBytes = 64 * 1024;
};

}  // namespace Standin
