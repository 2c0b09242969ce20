#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/ITransport.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace Net {

// The UDP transport, on ENet: ENet makes and keeps the links (connect, disconnect, liveness) and
// carries each runtime datagram as one unsequenced packet, so the runtime sees every arrival and
// does its own acknowledgement and ordering. Every received datagram is checked for ENet's
// framing before ENet reads it; datagrams that are not (random bytes, cut short, commands past
// the end, a peer slot that does not exist) are dropped and counted.
class EnetTransport final : public ITransport {
public:
    EnetTransport();
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    bool Open(const Endpoint& local, int maxIncoming) override;
    void Close() override;
    bool IsOpen() const override { return _host != nullptr; }
    Endpoint LocalEndpoint() const override;

    PeerHandle Connect(const Endpoint& remote) override;
    void Disconnect(PeerHandle peer) override;
    void Send(PeerHandle peer, std::span<const std::uint8_t> datagram) override;
    void Flush() override;
    void Poll(std::vector<TransportEvent>& events) override;

    const TransportStats& Stats() const override;
    std::string LastError() const override { return _error; }

    // True when the datagram is framed as ENet frames its datagrams and names a peer slot this
    // host has (the check every arriving datagram passes first).
    static bool IsWellFormed(const std::uint8_t* data, std::size_t size, std::size_t peerCount);
    // Counts a datagram the intercept refused; internal.
    void CountMalformed() { ++_stats.MalformedDropped; }

private:
    struct Link {
        _ENetPeer* Peer = nullptr;
        Endpoint Remote;
        bool Up = false;
    };

    void UpdateStats() const;
    // One event ENet gave: a link's change or a datagram, as the runtime hears it.
    void HandleEvent(_ENetEvent& event, std::vector<TransportEvent>& events);

    _ENetHost* _host = nullptr;
    PeerHandle _nextHandle = 0;
    std::map<PeerHandle, Link> _links;
    mutable TransportStats _stats;
    std::string _error;
};

}  // namespace Net
