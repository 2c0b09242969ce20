#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/ITransport.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;
struct _ENetPacket;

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
        PeerHandle Handle = 0;
        Endpoint Remote;
        bool Up = false;
    };

    void UpdateStats() const;
    // One event ENet gave: a link's change or a datagram, as the runtime hears it.
    void HandleEvent(_ENetEvent& event, std::vector<TransportEvent>& events);

    // A datagram handed to ENet without a copy of its own: ENet sends from these bytes and
    // hands them back when it frees its packet, so they are reused rather than allocated per send.
    struct SendBuffer {
        EnetTransport* Owner = nullptr;
        std::size_t Index = 0;
        std::uint8_t Bytes[MaxDatagramBytes];
    };
    static void ReturnSendBuffer(_ENetPacket* packet);

    _ENetHost* _host = nullptr;
    PeerHandle _nextHandle = 0;
    // Each ENet peer's data points at its link here (the map's nodes stay put), so an arriving
    // datagram finds its link without a lookup.
    std::unordered_map<PeerHandle, Link> _links;
    std::vector<std::unique_ptr<SendBuffer>> _sendBuffers;
    std::vector<std::size_t> _freeSendBuffers;
    mutable TransportStats _stats;
    std::string _error;
};

}  // namespace Net
