/*
 * Carries datagrams over one UDP socket, each belonging to a link set up by a handshake. Sending
 * fills slots of _outgoing, which Flush hands to the kernel and empties. Poll flushes, hands over
 * stored disconnects, drains the socket through Arrived, then has CheckLinks expire or refresh
 * links and flushes what that queued. Links are stored by handle in _links and indexed by address
 * in _byRemote; AddLink and RemoveLink change both together. There is no locking, so calls on one
 * transport must not overlap.
 */
#include "platform/net/UdpTransport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/crypto/SecureRandom.h"
#include "platform/net/UdpSocket.h"

namespace Net {

namespace {

// As ENet sizes its socket's buffers: a burst of a whole match's datagrams fits.
constexpr int SocketBufferBytes = 256 * 1024;

// Lowest byte first whatever the host's order, and with no alignment needed: 0x4D565544 is written
// as 44 55 56 4D. Get32 is the exact reverse.
void Put32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t Get32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// A random nonce or token; none (0) when the secure source fails, so the link is not made.
std::uint32_t RandomNumber() {
    std::uint8_t bytes[4];
    // Zero means failure to the callers, so a drawn zero is drawn again, up to four draws in all.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!Crypto::SecureRandom::Fill(bytes)) return 0;
        std::uint32_t value = Get32(bytes);
        if (value != 0) return value;
    }
    return 0;
}

}  // namespace

// Both vectors keep this size for life: NextOutgoing takes _outgoing.size() as the limit, and the
// system calls are given pointers into the slots.
UdpTransport::UdpTransport() : _outgoing(Batch), _receive(Batch) {}

UdpTransport::~UdpTransport() { Close(); }

// The steady clock does not follow changes of the wall clock, so those cannot expire a link. Its
// values mean something only as differences.
double UdpTransport::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool UdpTransport::Open(const Endpoint& local, int maxIncoming) {
    // When already open, the new address and limit are ignored.
    if (_socket >= 0) return true;
    int s = OpenUdpSocket(local, SocketBufferBytes);
    if (s < 0) {
        _error = "cannot open UDP on " + local.ToString();
        return false;
    }
    _socket = s;
    // A negative limit becomes 0, which Arrived takes as accepting no incoming links.
    _maxIncoming = std::max(0, maxIncoming);
    _error.clear();
    return true;
}

// Tells each established peer, then forgets everything. A link still connecting has no token to
// name in a Close, so it is dropped silently. The Flush has to come before the socket is closed.
// No events result, and disconnects still waiting in _closed are discarded.
void UdpTransport::Close() {
    if (_socket < 0) return;
    for (auto& [handle, link] : _links) {
        if (link.State == LinkState::Up) QueueControl(link.Remote, Kind::Close, link.Token, 0, 1);
    }
    Flush();
    _links.clear();
    _byRemote.clear();
    _closed.clear();
    _queued = 0;
    ::close(_socket);
    _socket = -1;
}

Endpoint UdpTransport::LocalEndpoint() const {
    return _socket >= 0 ? BoundEndpoint(_socket) : Endpoint{};
}

UdpTransport::Link* UdpTransport::Find(PeerHandle peer) {
    auto it = _links.find(peer);
    return it == _links.end() ? nullptr : &it->second;
}

UdpTransport::Link* UdpTransport::FindByRemote(const Endpoint& remote) {
    auto it = _byRemote.find(remote);
    return it == _byRemote.end() ? nullptr : Find(it->second);
}

PeerHandle UdpTransport::AddLink(const Endpoint& remote, LinkState state) {
    PeerHandle handle = ++_nextHandle;
    // Zero is what Connect returns on failure, so a counter that wraps round skips it.
    if (handle == 0) handle = ++_nextHandle;
    Link& link = _links[handle];
    link.Handle = handle;
    link.Remote = remote;
    link.State = state;
    // All three times start now; left at 0.0, they could make the next CheckLinks see the link as
    // long overdue.
    link.StartedAt = link.LastHeard = link.LastSent = Now();
    _byRemote[remote] = handle;
    return handle;
}

void UdpTransport::RemoveLink(PeerHandle peer) {
    auto it = _links.find(peer);
    if (it == _links.end()) return;
    // Erased first, because the key is read from the link that the next line destroys.
    _byRemote.erase(it->second.Remote);
    _links.erase(it);
}

void UdpTransport::Report(std::vector<TransportEvent>& events, TransportEvent::Kind kind, const Link& link,
                          bool timedOut) {
    TransportEvent e;
    e.Type = kind;
    e.Peer = link.Handle;
    e.Remote = link.Remote;
    e.TimedOut = timedOut;
    events.push_back(std::move(e));
}

// Starts a handshake and returns without waiting for it. The handle is known at once, but Send
// drops datagrams until an Accept makes the link Up; Poll later reports Connected or
// ConnectFailed. A return of 0 means no link was made.
PeerHandle UdpTransport::Connect(const Endpoint& remote) {
    if (_socket < 0) return 0;
    if (FindByRemote(remote) != nullptr) {
        _error = "already linked to " + remote.ToString();
        return 0;
    }
    std::uint32_t nonce = RandomNumber();
    if (nonce == 0) {
        _error = "no random bytes to connect to " + remote.ToString();
        return 0;
    }
    PeerHandle handle = AddLink(remote, LinkState::Connecting);
    Find(handle)->Nonce = nonce;
    QueueControl(remote, Kind::Connect, Magic, nonce, 2);
    // Sent now, so that the handshake does not wait for the next Poll.
    Flush();
    return handle;
}

void UdpTransport::Disconnect(PeerHandle peer) {
    Link* link = Find(peer);
    if (link == nullptr) return;
    if (link->State == LinkState::Up) {
        QueueControl(link->Remote, Kind::Close, link->Token, 0, 1);
        Flush();
    }
    // Reported before removal, since the event is built from the link that RemoveLink destroys. A
    // link still connecting is reported as Disconnected too, though no Close was sent for it.
    Report(_closed, TransportEvent::Kind::Disconnected, *link, false);
    RemoveLink(peer);
}

// Hands out the next free slot, flushing first when all are taken: with 32 queued, the next
// request sends those and gets slot 0. Slots are reused with their old contents, so the caller
// must set Size and every byte it covers, and be done with the slot before the next Flush.
UdpTransport::Outgoing& UdpTransport::NextOutgoing(const Endpoint& to) {
    if (_queued == _outgoing.size()) Flush();
    Outgoing& out = _outgoing[_queued++];
    out.To = to;
    return out;
}

void UdpTransport::QueueControl(const Endpoint& to, Kind kind, std::uint32_t first, std::uint32_t second,
                                int numbers) {
    Outgoing& out = NextOutgoing(to);
    out.Bytes[0] = static_cast<std::uint8_t>(kind);
    Put32(out.Bytes.data() + 1, first);
    if (numbers > 1) Put32(out.Bytes.data() + 5, second);
    // One number gives 5 bytes and two give 9, the exact sizes Arrived demands.
    out.Size = 1 + 4 * static_cast<std::size_t>(numbers);
    // There may be no link, as when a Reject answers a stranger. Where there is one, the new
    // LastSent puts off its next keep-alive or repeated Connect.
    Link* link = FindByRemote(to);
    if (link != nullptr) link->LastSent = Now();
}

// Queues one datagram and returns no result: a closed socket, an unknown or unfinished link or an
// oversized datagram is dropped silently.
void UdpTransport::Send(PeerHandle peer, std::span<const std::uint8_t> datagram) {
    Link* link = Find(peer);
    if (_socket < 0 || link == nullptr || link->State != LinkState::Up || datagram.size() > MaxDatagramBytes) return;
    Outgoing& out = NextOutgoing(link->Remote);
    out.Bytes[0] = static_cast<std::uint8_t>(Kind::Data);
    Put32(out.Bytes.data() + 1, link->Token);
    // Length, low byte first: 300 is stored as 0x2C, 0x01. Arrived rebuilds it and compares it
    // with the bytes that came.
    out.Bytes[5] = static_cast<std::uint8_t>(datagram.size());
    out.Bytes[6] = static_cast<std::uint8_t>(datagram.size() >> 8);
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!datagram.empty()) std::memcpy(out.Bytes.data() + HeaderBytes, datagram.data(), datagram.size());
    out.Size = HeaderBytes + datagram.size();
    link->LastSent = Now();
}

void UdpTransport::Flush() {
    if (_socket < 0) {
        _queued = 0;
        return;
    }
    // The message headers point into these arrays and into _outgoing, so all of them must stay put
    // until the last sendmmsg returns.
    sockaddr_in addresses[Batch];
    iovec parts[Batch];
    mmsghdr messages[Batch];
    std::size_t count = _queued;
    for (std::size_t i = 0; i < count; ++i) {
        addresses[i] = ToSockaddr(_outgoing[i].To);
        parts[i] = iovec{_outgoing[i].Bytes.data(), _outgoing[i].Size};
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_name = &addresses[i];
        messages[i].msg_hdr.msg_namelen = sizeof addresses[i];
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    std::size_t done = 0;
    while (done < count) {
        // The kernel may take only some of the messages, and it returns an error only when the
        // first one fails. With 10 queued, a call that takes 4 moves done to 4; if the next call
        // fails, index 4 is given up and sending resumes at 5.
        int sent = ::sendmmsg(_socket, messages + done, static_cast<unsigned>(count - done), 0);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) {
            // A full socket buffer or an unreachable address: that datagram is lost, as UDP loses.
            ++done;
            continue;
        }
        for (int i = 0; i < sent; ++i) {
            ++_stats.DatagramsSent;
            _stats.BytesSent += _outgoing[done + static_cast<std::size_t>(i)].Size;
        }
        done += static_cast<std::size_t>(sent);
    }
    _queued = 0;
}

void UdpTransport::Poll(std::vector<TransportEvent>& events) {
    if (_socket < 0) return;
    Flush();
    // Disconnects made by this side come ahead of the events read from the socket below.
    for (TransportEvent& e : _closed) events.push_back(std::move(e));
    _closed.clear();
    sockaddr_in from[Batch];
    iovec parts[Batch];
    mmsghdr messages[Batch];
    while (_socket >= 0) {
        // Filled in again for every round, because recvmmsg overwrites the address length and
        // flags.
        for (std::size_t i = 0; i < Batch; ++i) {
            parts[i] = iovec{_receive[i].data(), _receive[i].size()};
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &from[i];
            messages[i].msg_hdr.msg_namelen = sizeof from[i];
            messages[i].msg_hdr.msg_iov = &parts[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        int received = ::recvmmsg(_socket, messages, static_cast<unsigned>(Batch), MSG_DONTWAIT, nullptr);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) break;
        for (int i = 0; i < received; ++i) {
            const mmsghdr& m = messages[i];
            ++_stats.DatagramsReceived;
            _stats.BytesReceived += m.msg_len;
            // A datagram larger than its receive slot arrives cut short and is flagged. The
            // address length shows whether from[i] really holds an IPv4 address before it is
            // converted.
            if ((m.msg_hdr.msg_flags & MSG_TRUNC) != 0 || m.msg_hdr.msg_namelen != sizeof(sockaddr_in)) {
                ++_stats.MalformedDropped;
                continue;
            }
            Arrived(_receive[static_cast<std::size_t>(i)].data(), m.msg_len, FromSockaddr(from[i]), events);
        }
        // A batch that is not full means the socket had run dry, which saves a further call.
        if (static_cast<std::size_t>(received) < Batch) break;
    }
    // Checked after reading, so datagrams already waiting count as heard. After a 20-second gap
    // between polls, one waiting datagram with the right token keeps its link from timing out.
    CheckLinks(Now(), events);
    Flush();
}

void UdpTransport::Arrived(const std::uint8_t* data, std::size_t size, const Endpoint& from,
                           std::vector<TransportEvent>& events) {
    Link* link = FindByRemote(from);
    // An empty datagram has no kind byte to read; kind 0 matches no case and ends at the last line
    // as malformed.
    auto kind = size == 0 ? Kind{0} : static_cast<Kind>(data[0]);
    auto malformed = [&] { ++_stats.MalformedDropped; };
    switch (kind) {
    case Kind::Connect: {
        if (size != 9 || Get32(data + 1) != Magic) return malformed();
        std::uint32_t nonce = Get32(data + 5);
        if (link != nullptr) {
            // A repeat of the request that made this link (its answer was lost): answered again.
            // Any other request from a linked address waits for that link to end.
            if (link->State == LinkState::Up && link->Nonce == nonce && link->Token != 0) {
                QueueControl(from, Kind::Accept, nonce, link->Token, 2);
            }
            return;
        }
        // No answer goes out here, so the other side repeats its request until it gives up.
        if (_maxIncoming == 0) return malformed();
        int incoming = 0;
        // Links this side started do not use up the incoming limit.
        for (const auto& [handle, l] : _links) incoming += l.Incoming ? 1 : 0;
        // Zero stands for both a full listener and a failed random source; either is answered with
        // Reject.
        std::uint32_t token = incoming < _maxIncoming ? RandomNumber() : 0;
        if (token == 0) {
            QueueControl(from, Kind::Reject, nonce, 0, 1);
            return;
        }
        PeerHandle handle = AddLink(from, LinkState::Up);
        Link& made = *Find(handle);
        made.Incoming = true;
        made.Nonce = nonce;
        made.Token = token;
        QueueControl(from, Kind::Accept, nonce, token, 2);
        Report(events, TransportEvent::Kind::Connected, made, false);
        return;
    }
    case Kind::Accept: {
        // The nonce ties the answer to this attempt, so a late Accept for an earlier one to the
        // same address is dropped.
        if (size != 9 || link == nullptr || link->Nonce != Get32(data + 1)) return malformed();
        std::uint32_t token = Get32(data + 5);
        if (token == 0) return malformed();
        if (link->State == LinkState::Up) return;  // an answer repeated for a repeated request
        link->State = LinkState::Up;
        link->Token = token;
        link->LastHeard = Now();
        Report(events, TransportEvent::Kind::Connected, *link, false);
        return;
    }
    case Kind::Reject: {
        // A Reject counts only while connecting and cannot end a link that is already up.
        if (size != 5 || link == nullptr || link->State != LinkState::Connecting || link->Nonce != Get32(data + 1)) {
            return malformed();
        }
        Report(events, TransportEvent::Kind::ConnectFailed, *link, false);
        RemoveLink(link->Handle);
        return;
    }
    case Kind::Data:
    case Kind::Close:
    case Kind::KeepAlive: {
        if (size < 5 || link == nullptr || link->State != LinkState::Up || link->Token != Get32(data + 1)) {
            return malformed();
        }
        if (kind != Kind::Data && size != 5) return malformed();
        if (kind == Kind::Data) {
            if (size < HeaderBytes) return malformed();
            std::size_t length = static_cast<std::size_t>(data[5]) | static_cast<std::size_t>(data[6]) << 8;
            if (length != size - HeaderBytes || length > MaxDatagramBytes) return malformed();
        }
        // Set only after the token and framing checks, so stray datagrams from the same address do
        // not keep a dead link alive.
        link->LastHeard = Now();
        if (kind == Kind::Close) {
            Report(events, TransportEvent::Kind::Disconnected, *link, false);
            RemoveLink(link->Handle);
        } else if (kind == Kind::Data) {
            TransportEvent e;
            e.Type = TransportEvent::Kind::Received;
            e.Peer = link->Handle;
            e.Remote = from;
            // Copied out, because the next batch overwrites the receive slot.
            e.Data.assign(data + HeaderBytes, data + size);
            events.push_back(std::move(e));
        }
        return;
    }
    }
    malformed();
}

// Moves every link along by the clock. A connecting link repeats its Connect each 0.25 seconds or
// so, paced by LastSent, and fails after 5 seconds from StartedAt. An established one is judged by
// LastHeard for loss and by LastSent for keep-alives.
void UdpTransport::CheckLinks(double now, std::vector<TransportEvent>& events) {
    // Removal waits until the loop is over, since erasing the current link would invalidate the
    // iterator.
    std::vector<PeerHandle> ended;
    for (auto& [handle, link] : _links) {
        if (link.State == LinkState::Connecting) {
            if (now - link.StartedAt > ConnectGiveUpSeconds) {
                Report(events, TransportEvent::Kind::ConnectFailed, link, false);
                ended.push_back(handle);
            } else if (now - link.LastSent >= ConnectRetrySeconds) {
                QueueControl(link.Remote, Kind::Connect, Magic, link.Nonce, 2);
            }
            continue;
        }
        if (now - link.LastHeard > LinkTimeoutSeconds) {
            Report(events, TransportEvent::Kind::Disconnected, link, true);
            ended.push_back(handle);
        } else if (now - link.LastSent >= KeepAliveSeconds) {
            QueueControl(link.Remote, Kind::KeepAlive, link.Token, 0, 1);
        }
    }
    for (PeerHandle handle : ended) RemoveLink(handle);
}

}  // namespace Net
