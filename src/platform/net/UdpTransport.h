#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/ITransport.h"

struct sockaddr_in;

namespace Net {

// The UDP transport of our own: a link is a handshake and a secret number, and each runtime
// datagram travels with a seven-byte header. What ENet adds that the runtime does not need (its
// own pings and acknowledgements, a packet allocated per datagram, a service pass over every
// peer) is left out, and datagrams go to and from the socket in batches: every Send of a frame
// leaves in one system call at Flush, and a Poll reads what has come in one call per 32.
//
// A link: the connecting side sends Connect (repeated until answered) with a random nonce; the
// listener answers Accept with the nonce and the link's random token, or Reject when it is full.
// Every later datagram names the token. A datagram from an address with no link, with the wrong
// token, not framed as one of these, or larger than the transport takes, is dropped and counted.
// A link with nothing heard for LinkTimeoutSeconds is lost (Disconnected, timed out); one with
// nothing sent for KeepAliveSeconds sends a keep-alive.
class UdpTransport final : public ITransport {
public:
    static constexpr double ConnectRetrySeconds = 0.25;
    static constexpr double ConnectGiveUpSeconds = 5.0;
    static constexpr double KeepAliveSeconds = 1.0;
    static constexpr double LinkTimeoutSeconds = 15.0;
    // The header before a runtime datagram: the kind, the link's token, the datagram's length
    // (so a datagram cut short is the transport's to drop, as ENet's framing drops one).
    static constexpr std::size_t HeaderBytes = 7;

    enum class Kind : std::uint8_t {
        Connect = 0xA1,    // + magic (4), nonce (4)
        Accept = 0xA2,     // + nonce (4), token (4)
        Reject = 0xA3,     // + nonce (4)
        Data = 0xA4,       // + token (4), length (2), the runtime's datagram
        Close = 0xA5,      // + token (4)
        KeepAlive = 0xA6,  // + token (4)
    };
    static constexpr std::uint32_t Magic = 0x4D565544u;  // "MVUD": this transport, version 1

    UdpTransport();
    ~UdpTransport() override;
    UdpTransport(const UdpTransport&) = delete;
    UdpTransport& operator=(const UdpTransport&) = delete;

    bool Open(const Endpoint& local, int maxIncoming) override;
    void Close() override;
    bool IsOpen() const override { return _socket >= 0; }
    Endpoint LocalEndpoint() const override;

    PeerHandle Connect(const Endpoint& remote) override;
    void Disconnect(PeerHandle peer) override;
    void Send(PeerHandle peer, std::span<const std::uint8_t> datagram) override;
    void Flush() override;
    void Poll(std::vector<TransportEvent>& events) override;

    const TransportStats& Stats() const override { return _stats; }
    std::string LastError() const override { return _error; }

private:
    enum class LinkState : std::uint8_t { Connecting, Up };
    struct Link {
        PeerHandle Handle = 0;
        Endpoint Remote;
        LinkState State = LinkState::Connecting;
        bool Incoming = false;  // made by the other side's Connect
        std::uint32_t Nonce = 0;
        std::uint32_t Token = 0;
        double StartedAt = 0.0;
        double LastHeard = 0.0;
        double LastSent = 0.0;
    };
    // One datagram waiting for Flush: its bytes and where it goes.
    struct Outgoing {
        Endpoint To;
        std::size_t Size = 0;
        std::array<std::uint8_t, HeaderBytes + MaxDatagramBytes> Bytes;
    };
    static constexpr std::size_t Batch = 32;
    static constexpr std::size_t ReceiveBytes = 2048;

    static double Now();
    Link* Find(PeerHandle peer);
    Link* FindByRemote(const Endpoint& remote);
    PeerHandle AddLink(const Endpoint& remote, LinkState state);
    void RemoveLink(PeerHandle peer);
    void Report(std::vector<TransportEvent>& events, TransportEvent::Kind kind, const Link& link, bool timedOut);
    // A control datagram: the kind, then up to two numbers.
    void QueueControl(const Endpoint& to, Kind kind, std::uint32_t first, std::uint32_t second, int numbers);
    Outgoing& NextOutgoing(const Endpoint& to);
    void Arrived(const std::uint8_t* data, std::size_t size, const Endpoint& from, std::vector<TransportEvent>& events);
    void CheckLinks(double now, std::vector<TransportEvent>& events);

    int _socket = -1;
    int _maxIncoming = 0;
    PeerHandle _nextHandle = 0;
    std::unordered_map<PeerHandle, Link> _links;
    std::map<Endpoint, PeerHandle> _byRemote;
    // Links this side closed: reported at the next poll, as Disconnect promises.
    std::vector<TransportEvent> _closed;
    std::vector<Outgoing> _outgoing;
    std::size_t _queued = 0;
    std::vector<std::array<std::uint8_t, ReceiveBytes>> _receive;
    TransportStats _stats;
    std::string _error;
};

}  // namespace Net
