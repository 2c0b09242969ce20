#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/NetworkId.h"
#include "platform/net/Endpoint.h"
#include "platform/net/EntityStateChannel.h"
#include "platform/net/ITransport.h"
#include "platform/net/PacketConnection.h"
#include "platform/net/ProtocolToken.h"
#include "platform/net/ReliableChannel.h"
#include "platform/net/RuntimeTypes.h"
#include "platform/net/UnreliableChannel.h"

namespace Net {

class NetworkRuntime;

// Counters of one connection beyond its packets.
struct ConnectionStats {
    std::uint64_t MessagesReceived = 0;
    std::uint64_t MalformedMessages = 0;  // well-formed packets carrying a message that does not read
};

// One peer link as game code sees it: on the host one per client (numbered from 2, the lowest
// number no live connection holds); on a client its one link to the host, carrying the client's
// own number. Kept by the runtime while it lives; game code that keeps a connection past its loss
// keeps a shared_ptr (shared_from_this) and finds IsConnected false.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    enum class State : std::uint8_t {
        Connecting,  // transport link up or coming, handshake not done
        Connected,
        Closing,     // a drop or leave is under way: the goodbye is out, the link closes next
        Closed,
    };

    Connection(NetworkRuntime& runtime, PeerHandle peer, const Endpoint& remote, bool isHostSide);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The connection's number: on the host the client's, on a client its own (none until the
    // host has accepted it).
    Marvane::ConnectionId Id() const { return _id; }
    State CurrentState() const { return _state; }
    bool IsConnected() const { return _state == State::Connected; }
    // The far end's address and port, "a.b.c.d:port".
    std::string RemoteEndPointText() const { return _remote.ToString(); }
    const Endpoint& RemoteEndPoint() const { return _remote; }

    // On the host: the token the client joined with; on a client: the token it sent.
    const std::shared_ptr<IProtocolToken>& ConnectToken() const { return _connectToken; }
    // The token that came with the loss of the connection (a client dropped by the host); none otherwise.
    const std::shared_ptr<IProtocolToken>& DisconnectToken() const { return _disconnectToken; }
    // Why the connection was lost; Unknown while it is up.
    DisconnectReason LossReason() const { return _lossReason; }

    // On the host: the scene the client last reported as loaded; empty before its first report.
    const std::string& LoadedScene() const { return _loadedScene; }

    // Smoothed round trip in seconds, grown by the wait for an overdue echo.
    float RoundTripTime() const;
    // Real time (seconds) of the last round-trip sample; negative before the first.
    double LastRoundTripSampleTime() const { return _packets.RoundTrip().LastSampleTime(); }
    const PacketStats& Packets() const { return _packets.Stats(); }
    const ConnectionStats& Stats() const { return _stats; }

    // Drops the connection (a client that leaves, or the host dropping a client). The token, if
    // any, reaches the peer before or with the loss. Reason: the runtime reason Disconnected.
    void Disconnect(std::shared_ptr<IProtocolToken> token = nullptr);

private:
    friend class NetworkRuntime;
    friend class EntityStateChannel;

    NetworkRuntime* _runtime;
    PeerHandle _peer;
    Endpoint _remote;
    bool _hostSide;
    Marvane::ConnectionId _id;
    State _state = State::Connecting;
    bool _transportUp = false;
    double _openedAt = 0.0;
    double _closingSince = 0.0;
    double _lastSendTime = -1.0;
    double _nextSendTime = -1.0;
    std::shared_ptr<IProtocolToken> _connectToken;
    std::shared_ptr<IProtocolToken> _disconnectToken;
    DisconnectReason _lossReason = DisconnectReason::Unknown;
    PacketConnection _packets;
    ReliableChannel _reliable;
    UnreliableChannel _unreliable;
    EntityStateChannel _entities;
    ConnectionStats _stats;
    bool _malformedLogged = false;
    std::string _loadedScene;
    bool _inScope = false;
    std::array<int, EntityRejectionCount> _entityRejections{};
    std::array<bool, EntityRejectionCount> _entityRejectionLogged{};
};

}  // namespace Net
