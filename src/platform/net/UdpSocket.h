#pragma once

#include <netinet/in.h>

#include "platform/net/Endpoint.h"

namespace Net {

// The plain IPv4 UDP socket under our own transports: non-blocking, closed on exec.

sockaddr_in ToSockaddr(const Endpoint& endpoint);
Endpoint FromSockaddr(const sockaddr_in& address);

// A socket bound to `local` (port 0: any free one), with send and receive buffers of
// `bufferBytes` each; -1 when it cannot be opened or bound.
int OpenUdpSocket(const Endpoint& local, int bufferBytes);

// Where the socket is bound; none when that cannot be read.
Endpoint BoundEndpoint(int socket);

}  // namespace Net
