/*
 * Carries messages between in-process transports through one time-ordered queue in Impl, which the
 * network and its transports share. Sending stamps a message with its delivery time and queues it;
 * a transport's Poll then takes the due messages for its own endpoint, runs them through the link
 * states in Deliver and hands out the resulting events. A link is Up at the accepting side once
 * the ConnectRequest arrives, and at the calling side once the ConnectAccept does. Random draws
 * come from one seeded generator, so a repeatable run needs the same calls in the same order.
 */
#include "platform/net/SimulatedNetwork.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "platform/engine/Time.h"

namespace Net {

namespace {

// Datagrams above this never arrive: what a UDP socket with a 4 KB buffer would cut short.
constexpr std::size_t MaxArrivingBytes = 4096;

enum class MessageKind : std::uint8_t { Datagram, ConnectRequest, ConnectAccept, ConnectReject, Disconnect };

struct InFlight {
    double DeliverAt = 0.0;
    // Rises with each insertion, so messages due at the same instant keep the order in which they
    // were queued.
    std::uint64_t Order = 0;
    MessageKind Kind = MessageKind::Datagram;
    Endpoint From;
    Endpoint To;
    std::vector<std::uint8_t> Bytes;
    bool operator<(const InFlight& other) const {
        return DeliverAt != other.DeliverAt ? DeliverAt < other.DeliverAt : Order < other.Order;
    }
};

class SimulatedTransport;

}  // namespace

struct SimulatedNetwork::Impl {
    explicit Impl(std::uint32_t seed) : Random(seed) {}

    std::mt19937 Random;
    std::function<double()> Clock;
    LinkConditions Default;
    // Keyed by sender and receiver, so each direction has its own entry. An entry replaces Default
    // as a whole, not field by field.
    std::map<std::pair<Endpoint, Endpoint>, LinkConditions> PerLink;
    std::set<Endpoint> Blocked;
    // Not owned: a transport enters itself in Open and leaves in Close, which its destructor runs.
    std::map<Endpoint, SimulatedTransport*> Bound;
    std::multiset<InFlight> Queue;
    std::uint64_t NextOrder = 0;
    std::uint16_t NextEphemeralPort = 50000;
    Stats Counters;

    double Now() const { return Clock ? Clock() : Engine::Time::RealtimeSinceStartup(); }

    const LinkConditions& ConditionsOf(const Endpoint& from, const Endpoint& to) const {
        auto it = PerLink.find({from, to});
        return it == PerLink.end() ? Default : it->second;
    }

    double Draw() { return std::uniform_real_distribution<double>(0.0, 1.0)(Random); }

    void Enqueue(MessageKind kind, const Endpoint& from, const Endpoint& to, std::vector<std::uint8_t> bytes,
                 double delay) {
        Queue.insert(InFlight{Now() + delay, NextOrder++, kind, from, to, std::move(bytes)});
    }

    // A blocked endpoint hears nothing and says nothing, links and goodbyes included.
    void SendControl(MessageKind kind, const Endpoint& from, const Endpoint& to) {
        if (Blocked.contains(from) || Blocked.contains(to)) return;
        Enqueue(kind, from, to, {}, ConditionsOf(from, to).Latency);
    }

    // Sent and Bytes include datagrams that are then lost. A duplicated one counts once in Sent
    // but can add two to Delivered. Blocking is tested here, at send time, so datagrams already
    // queued still arrive after an endpoint is blocked.
    void SendDatagram(const Endpoint& from, const Endpoint& to, std::span<const std::uint8_t> bytes) {
        ++Counters.Sent;
        Counters.Bytes += bytes.size();
        const LinkConditions& c = ConditionsOf(from, to);
        // A draw is made only when its rate is above zero, so a condition left at 0 uses up no
        // random number and does not shift later draws.
        if (Blocked.contains(from) || Blocked.contains(to) || (c.Loss > 0.0 && Draw() < c.Loss)) {
            ++Counters.Lost;
            return;
        }
        int copies = (c.Duplicate > 0.0 && Draw() < c.Duplicate) ? 2 : 1;
        if (copies == 2) ++Counters.Duplicated;
        for (int i = 0; i < copies; ++i) {
            // With Latency 0.10 and Jitter 0.05, a draw of 0.4 gives 0.12 seconds. A datagram sent
            // at 0 with a delay of 0.15 is overtaken by one sent at 0.01 with a delay of 0.10,
            // which is due at 0.11.
            double delay = c.Latency + (c.Jitter > 0.0 ? Draw() * c.Jitter : 0.0);
            Enqueue(MessageKind::Datagram, from, to, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), delay);
        }
    }

    // Everything due for `to`, in delivery order.
    std::vector<InFlight> TakeDue(const Endpoint& to) {
        std::vector<InFlight> due;
        double now = Now();
        // The queue is sorted by DeliverAt, so the walk ends at the first message not yet due. Due
        // messages for other bound endpoints stay for their own Poll; those for unbound endpoints
        // are settled by whichever transport polls first.
        for (auto it = Queue.begin(); it != Queue.end() && it->DeliverAt <= now;) {
            if (!Bound.contains(it->To)) {
                // Nobody listens there: a connect is turned down, anything else is lost.
                if (it->Kind == MessageKind::ConnectRequest) {
                    // Inserting into a multiset leaves `it` valid. With zero latency the reject is
                    // due now but has a higher Order, so it lands behind `it` and this same walk
                    // still reaches it.
                    Queue.insert(InFlight{now + ConditionsOf(it->To, it->From).Latency, NextOrder++,
                                          MessageKind::ConnectReject, it->To, it->From, {}});
                }
                it = Queue.erase(it);
            } else if (it->To == to) {
                // Set elements are const; the cast lets Bytes be moved out instead of copied. The
                // ordering fields keep their values, and the element is erased right after.
                due.push_back(std::move(const_cast<InFlight&>(*it)));
                it = Queue.erase(it);
            } else {
                ++it;
            }
        }
        return due;
    }
};

namespace {

class SimulatedTransport final : public ITransport {
public:
    explicit SimulatedTransport(std::shared_ptr<SimulatedNetwork::Impl> network) : _network(std::move(network)) {}
    ~SimulatedTransport() override { Close(); }

    // A second Open returns true and keeps the first binding, whatever `local` says. A zero
    // address or port is filled in before binding, so LocalEndpoint gives the endpoint that peers
    // can connect to.
    bool Open(const Endpoint& local, int maxIncoming) override {
        if (_open) return true;
        Endpoint bind = local;
        if (bind.Address == 0) bind.Address = 0x7F000001u;
        if (bind.Port == 0) {
            do {
                // The counter belongs to the whole network: the first port tried is 50000, the
                // next 50001, and a port already bound at this address is skipped.
                bind.Port = _network->NextEphemeralPort++;
            } while (_network->Bound.contains(bind));
        }
        if (_network->Bound.contains(bind)) {
            _error = "address in use: " + bind.ToString();
            return false;
        }
        _local = bind;
        _maxIncoming = maxIncoming;
        _network->Bound[bind] = this;
        _open = true;
        return true;
    }

    void Close() override {
        if (!_open) return;
        // Peers are told while _links still holds their endpoints. Nothing is reported locally,
        // and events not yet polled are dropped. Handle numbering carries on after a reopen, so an
        // old handle does not name a new link.
        for (auto& [handle, link] : _links) {
            if (link.State != LinkState::Closed) _network->SendControl(MessageKind::Disconnect, _local, link.Remote);
        }
        _links.clear();
        _byRemote.clear();
        _pending.clear();
        _network->Bound.erase(_local);
        _open = false;
    }

    bool IsOpen() const override { return _open; }
    Endpoint LocalEndpoint() const override { return _local; }

    // Returns 0 when closed or when a link to the remote exists in any state; AddLink numbers
    // handles from 1. The outcome comes later, as an event from Poll.
    PeerHandle Connect(const Endpoint& remote) override {
        if (!_open || _byRemote.contains(remote)) return 0;
        PeerHandle handle = AddLink(remote, LinkState::Connecting);
        _network->SendControl(MessageKind::ConnectRequest, _local, remote);
        return handle;
    }

    // The local link ends at once and its event waits for the next Poll, while the remote hears of
    // it after the latency.
    void Disconnect(PeerHandle peer) override {
        auto it = _links.find(peer);
        if (it == _links.end() || it->second.State == LinkState::Closed) return;
        _network->SendControl(MessageKind::Disconnect, _local, it->second.Remote);
        Report(TransportEvent::Kind::Disconnected, peer, it->second.Remote, false);
        RemoveLink(peer);
    }

    void Send(PeerHandle peer, std::span<const std::uint8_t> datagram) override {
        auto it = _links.find(peer);
        if (!_open || it == _links.end() || it->second.State != LinkState::Up) return;
        // Dropped without an error and before any counter changes, as is a datagram for a link
        // that is not Up.
        if (datagram.size() > MaxDatagramBytes) return;
        ++_stats.DatagramsSent;
        _stats.BytesSent += datagram.size();
        _network->SendDatagram(_local, it->second.Remote, datagram);
    }

    void Flush() override {}

    void Poll(std::vector<TransportEvent>& events) override {
        if (_open) {
            // TakeDue has finished with the queue before Deliver runs, so the replies Deliver
            // queues cannot disturb its walk.
            for (InFlight& message : _network->TakeDue(_local)) Deliver(message);
        }
        for (TransportEvent& e : _pending) events.push_back(std::move(e));
        _pending.clear();
    }

    const TransportStats& Stats() const override { return _stats; }
    std::string LastError() const override { return _error; }

private:
    enum class LinkState : std::uint8_t { Connecting, Up, Closed };
    struct Link {
        Endpoint Remote;
        LinkState State = LinkState::Connecting;
    };

    // Both maps change together here and in RemoveLink; Deliver relies on a handle found in
    // _byRemote being present in _links.
    PeerHandle AddLink(const Endpoint& remote, LinkState state) {
        PeerHandle handle = ++_nextHandle;
        _links[handle] = Link{remote, state};
        _byRemote[remote] = handle;
        return handle;
    }

    void RemoveLink(PeerHandle handle) {
        auto it = _links.find(handle);
        if (it == _links.end()) return;
        // Remote is stored in the link itself, so this entry must go before the link is erased.
        _byRemote.erase(it->second.Remote);
        _links.erase(it);
    }

    void Report(TransportEvent::Kind kind, PeerHandle peer, const Endpoint& remote, bool timedOut,
                std::vector<std::uint8_t> data = {}) {
        TransportEvent e;
        e.Type = kind;
        e.Peer = peer;
        e.Remote = remote;
        e.TimedOut = timedOut;
        e.Data = std::move(data);
        _pending.push_back(std::move(e));
    }

    int IncomingCount() const {
        int count = 0;
        for (const auto& [handle, link] : _links) count += link.State == LinkState::Up ? 1 : 0;
        return count;
    }

    void Deliver(InFlight& message) {
        auto found = _byRemote.find(message.From);
        PeerHandle peer = found == _byRemote.end() ? 0 : found->second;
        switch (message.Kind) {
        case MessageKind::Datagram: {
            auto link = _links.find(peer);
            // This also counts datagrams from senders without a link, and late ones whose link was
            // ended by a Disconnect that overtook them, since control messages take no jitter. A
            // size of 4096 passes, 4097 does not.
            if (link == _links.end() || link->second.State != LinkState::Up || message.Bytes.size() > MaxArrivingBytes) {
                ++_stats.MalformedDropped;
                return;
            }
            ++_stats.DatagramsReceived;
            _stats.BytesReceived += message.Bytes.size();
            ++_network->Counters.Delivered;
            Report(TransportEvent::Kind::Received, peer, message.From, false, std::move(message.Bytes));
            return;
        }
        case MessageKind::ConnectRequest:
            if (peer != 0) return;  // a repeated request for a link that exists
            if (IncomingCount() >= _maxIncoming) {
                _network->SendControl(MessageKind::ConnectReject, _local, message.From);
                return;
            }
            // Up without waiting for an answer. The accept takes the bare latency and later
            // datagrams at least as much, so it reaches the caller before them unless the
            // conditions change in between.
            peer = AddLink(message.From, LinkState::Up);
            _network->SendControl(MessageKind::ConnectAccept, _local, message.From);
            Report(TransportEvent::Kind::Connected, peer, message.From, false);
            return;
        case MessageKind::ConnectAccept: {
            auto link = _links.find(peer);
            // An accept for a link the caller has since given up finds nothing to change and is
            // ignored.
            if (link == _links.end() || link->second.State != LinkState::Connecting) return;
            link->second.State = LinkState::Up;
            Report(TransportEvent::Kind::Connected, peer, message.From, false);
            return;
        }
        case MessageKind::ConnectReject: {
            auto link = _links.find(peer);
            if (link == _links.end() || link->second.State != LinkState::Connecting) return;
            Report(TransportEvent::Kind::ConnectFailed, peer, message.From, false);
            RemoveLink(peer);
            return;
        }
        case MessageKind::Disconnect:
            if (peer == 0) return;
            // When the remote ends a link that is not yet Up, it is reported as ConnectFailed; a
            // local Disconnect call reports Disconnected in either state.
            if (_links[peer].State == LinkState::Connecting) {
                Report(TransportEvent::Kind::ConnectFailed, peer, message.From, false);
            } else {
                Report(TransportEvent::Kind::Disconnected, peer, message.From, false);
            }
            RemoveLink(peer);
            return;
        }
    }

    std::shared_ptr<SimulatedNetwork::Impl> _network;
    bool _open = false;
    Endpoint _local;
    int _maxIncoming = 0;
    PeerHandle _nextHandle = 0;
    std::map<PeerHandle, Link> _links;
    std::map<Endpoint, PeerHandle> _byRemote;
    std::vector<TransportEvent> _pending;
    TransportStats _stats;
    std::string _error;
};

}  // namespace

SimulatedNetwork::SimulatedNetwork(std::uint32_t seed) : _impl(std::make_shared<Impl>(seed)) {}

SimulatedNetwork::~SimulatedNetwork() {
    // Transports that outlive the network keep the shared state; they just stop hearing anything.
    _impl->Queue.clear();
}

// Each transport shares ownership of Impl, so the queue and the bindings last until the network
// and all its transports are gone.
std::unique_ptr<ITransport> SimulatedNetwork::CreateTransport() { return std::make_unique<SimulatedTransport>(_impl); }

void SimulatedNetwork::SetConditions(const LinkConditions& conditions) { _impl->Default = conditions; }

void SimulatedNetwork::SetConditions(const Endpoint& from, const Endpoint& to, const LinkConditions& conditions) {
    _impl->PerLink[{from, to}] = conditions;
}

void SimulatedNetwork::SetBlocked(const Endpoint& endpoint, bool blocked) {
    if (blocked) {
        _impl->Blocked.insert(endpoint);
    } else {
        _impl->Blocked.erase(endpoint);
    }
}

// Goes straight to the queue, past blocking, loss, jitter, the Sent count and the size limit of
// Send. Deliver still needs an Up link with `from`; without one the datagram ends in
// MalformedDropped.
void SimulatedNetwork::Inject(const Endpoint& from, const Endpoint& to, std::span<const std::uint8_t> bytes) {
    _impl->Enqueue(MessageKind::Datagram, from, to, std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                   _impl->ConditionsOf(from, to).Latency);
}

// Queued messages keep their absolute DeliverAt, so changing the clock during traffic shifts when
// they fall due. An empty function brings back the engine's clock.
void SimulatedNetwork::SetClock(std::function<double()> clock) { _impl->Clock = std::move(clock); }

double SimulatedNetwork::Now() const { return _impl->Now(); }

const SimulatedNetwork::Stats& SimulatedNetwork::Statistics() const { return _impl->Counters; }

}  // namespace Net
