#include "platform/net/EnetTransport.h"

#include <enet/enet.h>

#include <cstring>
#include <map>

#include "platform/net/RuntimeLog.h"

namespace Net {

namespace {

int g_enetUsers = 0;
// ENet's intercept has no user pointer: hosts are found by address. Main thread only.
std::map<ENetHost*, EnetTransport*>& Hosts() {
    static auto* hosts = new std::map<ENetHost*, EnetTransport*>();
    return *hosts;
}

bool AcquireEnet() {
    if (g_enetUsers == 0 && enet_initialize() != 0) return false;
    ++g_enetUsers;
    return true;
}

void ReleaseEnet() {
    if (g_enetUsers > 0 && --g_enetUsers == 0) enet_deinitialize();
}

ENetAddress ToEnet(const Endpoint& endpoint) {
    ENetAddress address;
    address.host = ENET_HOST_TO_NET_32(endpoint.Address);
    address.port = endpoint.Port;
    return address;
}

Endpoint FromEnet(const ENetAddress& address) {
    return Endpoint{ENET_NET_TO_HOST_32(address.host), address.port};
}

std::size_t CommandSize(std::uint8_t command) {
    switch (command) {
    case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: return sizeof(ENetProtocolAcknowledge);
    case ENET_PROTOCOL_COMMAND_CONNECT: return sizeof(ENetProtocolConnect);
    case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT: return sizeof(ENetProtocolVerifyConnect);
    case ENET_PROTOCOL_COMMAND_DISCONNECT: return sizeof(ENetProtocolDisconnect);
    case ENET_PROTOCOL_COMMAND_PING: return sizeof(ENetProtocolPing);
    case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: return sizeof(ENetProtocolSendReliable);
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE: return sizeof(ENetProtocolSendUnreliable);
    case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT: return sizeof(ENetProtocolSendFragment);
    case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: return sizeof(ENetProtocolSendUnsequenced);
    case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT: return sizeof(ENetProtocolBandwidthLimit);
    case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE: return sizeof(ENetProtocolThrottleConfigure);
    case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: return sizeof(ENetProtocolSendFragment);
    default: return 0;
    }
}

std::uint16_t ReadNet16(const std::uint8_t* at) {
    std::uint16_t value;
    std::memcpy(&value, at, 2);
    return ENET_NET_TO_HOST_16(value);
}

int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent* event) {
    auto it = Hosts().find(host);
    if (it == Hosts().end()) return 0;
    if (EnetTransport::IsWellFormed(host->receivedData, host->receivedDataLength, host->peerCount)) return 0;
    it->second->CountMalformed();
    return 1;
}

}  // namespace

bool EnetTransport::IsWellFormed(const std::uint8_t* data, std::size_t size, std::size_t peerCount) {
    if (data == nullptr || size < 2) return false;
    std::uint16_t peerField = ReadNet16(data);
    std::uint16_t flags = peerField & ENET_PROTOCOL_HEADER_FLAG_MASK;
    std::uint16_t peerId = peerField & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // No compressor or checksum is set on either side, so neither ever travels.
    if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) return false;
    std::size_t offset = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? sizeof(ENetProtocolHeader) : 2;
    if (size < offset) return false;
    bool connectSlot = peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (!connectSlot && peerId >= peerCount) return false;
    if (offset == size) return false;
    while (offset < size) {
        if (size - offset < sizeof(ENetProtocolCommandHeader)) return false;
        std::uint8_t command = data[offset] & ENET_PROTOCOL_COMMAND_MASK;
        std::size_t commandSize = CommandSize(command);
        if (commandSize == 0 || size - offset < commandSize) return false;
        if (connectSlot && command != ENET_PROTOCOL_COMMAND_CONNECT) return false;
        std::size_t payload = 0;
        switch (command) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: payload = ReadNet16(data + offset + 4); break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: payload = ReadNet16(data + offset + 6); break;
        default: break;
        }
        offset += commandSize;
        if (size - offset < payload) return false;
        offset += payload;
    }
    return true;
}

namespace {

// The runtime above carries its own acknowledgements, keep-alive and silence time-out, and sends
// only unsequenced datagrams: ENet's own link upkeep may only get in its way. Its packet throttle
// would drop those datagrams whenever its few round-trip samples jitter (and, with no reliable
// traffic left to raise it again, go on dropping every one of them while the runtime above still
// talks); its pings, sent after half a second of silence, could end a lossy link that is still
// talking once a few of them in a row went unanswered. So the throttle stays open, ENet never
// pings, and a reliable command of its own (the handshake, the goodbye) ends the link only after
// LinkGiveUpMs without an answer, well after the runtime's own time-out.
constexpr enet_uint32 LinkGiveUpMs = 30000;
constexpr enet_uint32 NoPingMs = 24u * 3600u * 1000u;

void KeepLinkToTheRuntime(ENetPeer* peer) {
    enet_peer_ping_interval(peer, NoPingMs);
    // A limit this high leaves the give-up time alone to decide.
    enet_peer_timeout(peer, 1024, LinkGiveUpMs, LinkGiveUpMs);
}

// ENet times a link's first resends from an assumed round trip of half a second and doubles the
// wait after each: under heavy loss its handshake (the connect on one end, its answer on the
// other) then gets only six tries in the runtime's connect time-out. Starting every free link
// from a short one gives it eight; the samples of a link that is up replace it.
constexpr enet_uint32 FirstRoundTripMs = 100;

void ShortenFirstResends(ENetHost* host) {
    for (ENetPeer* peer = host->peers; peer < host->peers + host->peerCount; ++peer)
        if (peer->state == ENET_PEER_STATE_DISCONNECTED) peer->roundTripTime = FirstRoundTripMs;
}

// Only once the link is up: the handshake checks that both ends agree on the throttle's figures,
// so a connecting end must offer ENet's own.
void OpenThrottle(ENetPeer* peer) {
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleAcceleration = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleDeceleration = 0;
}

}  // namespace

EnetTransport::EnetTransport() = default;

EnetTransport::~EnetTransport() { Close(); }

bool EnetTransport::Open(const Endpoint& local, int maxIncoming) {
    if (_host != nullptr) return true;
    if (!AcquireEnet()) {
        _error = "the UDP library did not initialise";
        return false;
    }
    ENetAddress address = ToEnet(local);
    bool bind = maxIncoming > 0 || local.Port != 0 || local.Address != 0;
    // A client keeps a spare slot, so a new connect can start while the old link closes.
    std::size_t peers = maxIncoming > 0 ? static_cast<std::size_t>(maxIncoming) : 2;
    _host = enet_host_create(bind ? &address : nullptr, peers, 1, 0, 0);
    if (_host == nullptr) {
        _error = "cannot open UDP on " + local.ToString();
        ReleaseEnet();
        return false;
    }
    // Runtime datagrams are at most 1200 bytes: nothing larger is ever reassembled or queued.
    _host->maximumPacketSize = 4096;
    _host->maximumWaitingData = 256 * 1024;
    _host->intercept = &Intercept;
    ShortenFirstResends(_host);
    Hosts()[_host] = this;
    _error.clear();
    return true;
}

void EnetTransport::Close() {
    if (_host == nullptr) return;
    for (auto& [handle, link] : _links) {
        if (link.Peer != nullptr) {
            link.Peer->data = nullptr;
            enet_peer_disconnect_now(link.Peer, 0);
        }
    }
    _links.clear();
    enet_host_flush(_host);
    UpdateStats();
    Hosts().erase(_host);
    enet_host_destroy(_host);
    _host = nullptr;
    ReleaseEnet();
}

Endpoint EnetTransport::LocalEndpoint() const {
    if (_host == nullptr) return {};
    ENetAddress address;
    if (enet_socket_get_address(_host->socket, &address) != 0) return FromEnet(_host->address);
    return FromEnet(address);
}

PeerHandle EnetTransport::Connect(const Endpoint& remote) {
    if (_host == nullptr) return 0;
    ENetAddress address = ToEnet(remote);
    ENetPeer* peer = enet_host_connect(_host, &address, 1, 0);
    if (peer == nullptr) {
        _error = "no free link slot to connect to " + remote.ToString();
        return 0;
    }
    KeepLinkToTheRuntime(peer);
    PeerHandle handle = ++_nextHandle;
    Link& link = _links[handle];
    link = Link{peer, handle, remote, false};
    peer->data = &link;
    return handle;
}

void EnetTransport::Disconnect(PeerHandle peer) {
    auto it = _links.find(peer);
    if (it == _links.end() || it->second.Peer == nullptr) return;
    enet_peer_disconnect(it->second.Peer, 0);
}

void EnetTransport::Send(PeerHandle peer, std::span<const std::uint8_t> datagram) {
    auto it = _links.find(peer);
    if (it == _links.end() || !it->second.Up || datagram.size() > MaxDatagramBytes) return;
    if (_freeSendBuffers.empty()) {
        _sendBuffers.push_back(std::make_unique<SendBuffer>());
        _sendBuffers.back()->Owner = this;
        _sendBuffers.back()->Index = _sendBuffers.size() - 1;
        _freeSendBuffers.push_back(_sendBuffers.size() - 1);
    }
    SendBuffer& buffer = *_sendBuffers[_freeSendBuffers.back()];
    std::memcpy(buffer.Bytes, datagram.data(), datagram.size());
    ENetPacket* packet =
        enet_packet_create(buffer.Bytes, datagram.size(), ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_NO_ALLOCATE);
    if (packet == nullptr) return;
    _freeSendBuffers.pop_back();
    packet->userData = &buffer;
    packet->freeCallback = &EnetTransport::ReturnSendBuffer;
    if (enet_peer_send(it->second.Peer, 0, packet) != 0) enet_packet_destroy(packet);
}

void EnetTransport::ReturnSendBuffer(ENetPacket* packet) {
    // ENet frees a packet once it is sent (or dropped with its peer): its bytes may be used again.
    auto* buffer = static_cast<SendBuffer*>(packet->userData);
    if (buffer != nullptr && buffer->Owner != nullptr) buffer->Owner->_freeSendBuffers.push_back(buffer->Index);
}

void EnetTransport::Flush() {
    if (_host != nullptr) enet_host_flush(_host);
}

void EnetTransport::Poll(std::vector<TransportEvent>& events) {
    if (_host == nullptr) return;
    // A link ENet reset since (a lost one, a handshake given up) starts short again.
    ShortenFirstResends(_host);
    ENetEvent event;
    while (true) {
        // One service pass sends what waits and reads every datagram that has come (up to the 256
        // ENet reads in one pass); the events it queued are then taken without touching the socket
        // again. A pass that stopped at a link event, or at that limit, may have left some unread.
        enet_uint32 receivedBefore = _host->totalReceivedPackets;
        int result = enet_host_service(_host, &event, 0);
        if (result < 0) {
            // A socket error on one receive (an ICMP port-unreachable, say): ENet stops this round.
            _error = "UDP receive failed";
            break;
        }
        if (result == 0) break;
        bool linkEvent = event.type != ENET_EVENT_TYPE_RECEIVE;
        HandleEvent(event, events);
        while (true) {
            int queued = enet_host_check_events(_host, &event);
            if (queued <= 0) break;
            linkEvent = linkEvent || event.type != ENET_EVENT_TYPE_RECEIVE;
            HandleEvent(event, events);
        }
        if (!linkEvent && _host->totalReceivedPackets - receivedBefore < 256) break;
    }
}

void EnetTransport::HandleEvent(_ENetEvent& event, std::vector<TransportEvent>& events) {
    TransportEvent out;
    auto* link = static_cast<Link*>(event.peer->data);
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        KeepLinkToTheRuntime(event.peer);
        OpenThrottle(event.peer);
        if (link == nullptr) {
            PeerHandle handle = ++_nextHandle;
            link = &_links[handle];
            *link = Link{event.peer, handle, FromEnet(event.peer->address), true};
            event.peer->data = link;
        } else {
            link->Up = true;
        }
        out.Type = TransportEvent::Kind::Connected;
        out.Peer = link->Handle;
        out.Remote = FromEnet(event.peer->address);
        events.push_back(std::move(out));
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        if (link == nullptr) break;
        out.Type = link->Up ? TransportEvent::Kind::Disconnected : TransportEvent::Kind::ConnectFailed;
        out.Peer = link->Handle;
        out.Remote = link->Remote;
        event.peer->data = nullptr;
        _links.erase(link->Handle);
        events.push_back(std::move(out));
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        if (link != nullptr && link->Up) {
            out.Type = TransportEvent::Kind::Received;
            out.Peer = link->Handle;
            out.Remote = link->Remote;
            out.Data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
            events.push_back(std::move(out));
        }
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_NONE: break;
    }
}

void EnetTransport::UpdateStats() const {
    if (_host == nullptr) return;
    _stats.DatagramsSent = _host->totalSentPackets;
    _stats.DatagramsReceived = _host->totalReceivedPackets;
    _stats.BytesSent = _host->totalSentData;
    _stats.BytesReceived = _host->totalReceivedData;
}

const TransportStats& EnetTransport::Stats() const {
    UpdateStats();
    return _stats;
}

}  // namespace Net
