#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/Endpoint.h"

namespace Net {

// A transport's number for one peer link; 0 is none.
using PeerHandle = std::uint32_t;

// What a transport reports when polled.
struct TransportEvent {
    enum class Kind : std::uint8_t {
        Connected,      // a link is up (an incoming one on a listener, or the answer to Connect)
        ConnectFailed,  // Connect found nobody, or gave up
        Disconnected,   // the link closed: the peer left, timed out, or we closed it
        Received,       // one datagram from the peer
    };
    Kind Type = Kind::Received;
    PeerHandle Peer = 0;
    Endpoint Remote;
    bool TimedOut = false;  // Disconnected: by silence rather than by the peer's goodbye
    std::vector<std::uint8_t> Data;
};

// Counters a transport keeps for everything that reached its socket.
struct TransportStats {
    std::uint64_t DatagramsSent = 0;
    std::uint64_t DatagramsReceived = 0;
    std::uint64_t BytesSent = 0;      // UDP payload, transport headers included
    std::uint64_t BytesReceived = 0;
    // Datagrams dropped before they reached the runtime: not the transport's framing, from no
    // known peer, or larger than the transport takes.
    std::uint64_t MalformedDropped = 0;
};

// The seam between the match runtime and the network: links to peers that carry unreliable,
// unordered datagrams of at most MaxDatagramBytes. Acknowledgement, ordering, sequencing and
// round-trip timing are the runtime's own, above this seam, so the same code runs over UDP and
// over the simulated network. Everything is polled on the main thread and never blocks.
class ITransport {
public:
    // The largest datagram the runtime hands to Send.
    static constexpr std::size_t MaxDatagramBytes = 1200;

    virtual ~ITransport() = default;

    // Opens the transport: bound to `local` (port 0 takes any free port) and accepting up to
    // `maxIncoming` links (0: a client that only connects out). False, with the reason in
    // LastError, when it cannot open.
    virtual bool Open(const Endpoint& local, int maxIncoming) = 0;
    // Closes every link at once (each peer is told when the transport can) and the socket.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The bound endpoint (with the port taken when 0 was asked).
    virtual Endpoint LocalEndpoint() const = 0;

    // Starts a link; the result comes as Connected or ConnectFailed. 0 when it cannot even start.
    virtual PeerHandle Connect(const Endpoint& remote) = 0;
    // Closes a link gracefully; Disconnected follows.
    virtual void Disconnect(PeerHandle peer) = 0;
    // Queues one datagram for the link; unknown peers and oversized datagrams are ignored.
    virtual void Send(PeerHandle peer, std::span<const std::uint8_t> datagram) = 0;
    // Sends what Send queued.
    virtual void Flush() = 0;
    // Appends what happened since the last poll, in order.
    virtual void Poll(std::vector<TransportEvent>& events) = 0;

    virtual const TransportStats& Stats() const = 0;
    virtual std::string LastError() const = 0;
};

}  // namespace Net
