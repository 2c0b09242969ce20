/*
 * Relays a transport's UDP traffic through loopback so that loss, delay and duplication can be
 * added without the inner transport knowing. The front socket faces the real peers, and each
 * remote gets a side socket whose loopback port represents it to the inner transport. Pump reads
 * both kinds of socket, pushes what it reads through an impairment line for that direction, and
 * sends what has come due. Nothing moves between calls: Flush and Poll drive the pump, so held
 * datagrams wait for the next of them. Poll then puts the real endpoints back into the events.
 */
#include "platform/net/ImpairedTransport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/net/UdpSocket.h"

namespace Net {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole text must be the number, so "5ms" fails, and `out` is written only on success. The
// range test is negated rather than reversed so that a parsed "nan", which fails every comparison,
// is refused too.
bool ReadNumber(std::string_view text, double low, double high, double& out) {
    text = Trim(text);
    if (text.empty()) return false;
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= low && value <= high)) return false;
    out = value;
    return true;
}

constexpr double MaxDelayMs = 10000.0;

std::string DescribeDirection(const ImpairmentDirection& d) {
    if (!d.Active()) return "none";
    char text[128];
    std::snprintf(text, sizeof text, "loss %g %%, delay %g-%g ms, duplicates %g %%", d.LossPercent, d.DelayMinMs,
                  d.DelayMaxMs, d.DuplicatePercent);
    return text;
}

// Soonest first; among equals, the one held first.
bool ComesLater(const ImpairmentLine::Held& a, const ImpairmentLine::Held& b) {
    // The standard heap functions keep the greatest element in front, so ordering by "comes later"
    // puts the soonest datagram there.
    return a.DueAt > b.DueAt || (a.DueAt == b.DueAt && a.Order > b.Order);
}

}  // namespace

std::string NetworkImpairment::Describe() const {
    return "send: " + DescribeDirection(Send) + "; receive: " + DescribeDirection(Receive) + "; seed " +
           std::to_string(Seed);
}

// Items apply from left to right, and a later one overrides an earlier one.
// "loss=5,send.delay=20-80" sets 5 % loss both ways and delays only what is sent; adding
// ",send.loss=0" would lift the loss on sending alone. Blank text gives the defaults. An empty
// item between two commas has no "=" and is an error.
std::optional<NetworkImpairment> NetworkImpairment::Parse(std::string_view text, std::string& error) {
    NetworkImpairment result;
    text = Trim(text);
    if (text.empty()) return result;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view item = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) {
            error = "\"" + std::string(item) + "\" is not NAME=VALUE";
            return std::nullopt;
        }
        std::string_view name = Trim(item.substr(0, equals));
        std::string_view value = Trim(item.substr(equals + 1));
        // The seed belongs to both directions together, so it is handled before the prefixes are
        // removed. "send.seed=1" therefore ends as an unknown impairment.
        if (name == "seed") {
            std::uint64_t seed = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
                error = "seed \"" + std::string(value) + "\" is not a whole number";
                return std::nullopt;
            }
            result.Seed = seed;
            continue;
        }
        std::vector<ImpairmentDirection*> directions{&result.Send, &result.Receive};
        if (name.starts_with("send.")) {
            directions = {&result.Send};
            name.remove_prefix(5);
        } else if (name.starts_with("receive.")) {
            directions = {&result.Receive};
            name.remove_prefix(8);
        }
        if (name == "loss" || name == "dup") {
            double percent = 0.0;
            if (!ReadNumber(value, 0.0, 100.0, percent)) {
                error = std::string(name) + " \"" + std::string(value) + "\" is not a percentage from 0 to 100";
                return std::nullopt;
            }
            for (auto* d : directions) (name == "loss" ? d->LossPercent : d->DuplicatePercent) = percent;
        } else if (name == "delay") {
            std::size_t dash = value.find('-');
            double low = 0.0;
            double high = 0.0;
            // One number sets both bounds, so "50" is a fixed delay of 50 ms. "20-80" is a range,
            // "80-20" fails low <= high, and "-5" fails because the text before its dash is empty.
            bool ok = dash == std::string_view::npos
                          ? ReadNumber(value, 0.0, MaxDelayMs, low) && ReadNumber(value, 0.0, MaxDelayMs, high)
                          : ReadNumber(value.substr(0, dash), 0.0, MaxDelayMs, low) &&
                                ReadNumber(value.substr(dash + 1), 0.0, MaxDelayMs, high) && low <= high;
            if (!ok) {
                error = "delay \"" + std::string(value) + "\" is not MS or MIN-MAX milliseconds up to 10000";
                return std::nullopt;
            }
            for (auto* d : directions) {
                d->DelayMinMs = low;
                d->DelayMaxMs = high;
            }
        } else {
            error = "unknown impairment \"" + std::string(item.substr(0, equals)) + "\"";
            return std::nullopt;
        }
    }
    return result;
}

// Decides a datagram's fate on arrival: dropped, or held once or twice with a due time. Nothing is
// sent here; PopDue hands it out later.
void ImpairmentLine::Push(double now, int socket, const Endpoint& to, std::span<const std::uint8_t> data) {
    std::uniform_real_distribution<double> percent(0.0, 100.0);
    // The draw lies from 0 up to but not including 100, so 100 loses everything. With a loss of 0
    // the test stops before drawing and uses up no random number.
    if (_direction.LossPercent > 0.0 && percent(_random) < _direction.LossPercent) {
        ++_dropped;
        return;
    }
    int copies = 1;
    if (_direction.DuplicatePercent > 0.0 && percent(_random) < _direction.DuplicatePercent) {
        copies = 2;
        ++_duplicated;
    }
    std::uniform_real_distribution<double> delay(_direction.DelayMinMs, std::max(_direction.DelayMinMs, _direction.DelayMaxMs));
    for (int i = 0; i < copies; ++i) {
        // Each copy draws its own delay, in milliseconds turned into the clock's seconds, so
        // datagrams can overtake one another. One pushed at 0 ms with a delay of 80 is due at 80,
        // after one pushed at 10 ms with a delay of 20, due at 30. The rising order number settles
        // equal due times.
        double held = _direction.DelayMaxMs > 0.0 ? delay(_random) / 1000.0 : 0.0;
        _held.push_back(Held{now + held, _order++, socket, to, std::vector<std::uint8_t>(data.begin(), data.end())});
        std::push_heap(_held.begin(), _held.end(), ComesLater);
    }
}

// Gives one datagram at a time, a due time equal to `now` included; callers repeat until there is
// none. pop_heap moves the soonest entry to the back, where it can be moved out and removed.
std::optional<ImpairmentLine::Held> ImpairmentLine::PopDue(double now) {
    if (_held.empty() || _held.front().DueAt > now) return std::nullopt;
    std::pop_heap(_held.begin(), _held.end(), ComesLater);
    Held held = std::move(_held.back());
    _held.pop_back();
    return held;
}

namespace {

// Roomy buffers: the relay holds a whole burst while the inner transport reads its own.
constexpr int RelayBufferBytes = 4 * 1024 * 1024;

}  // namespace

ImpairedTransport::ImpairedTransport(std::unique_ptr<ITransport> inner, const NetworkImpairment& impairment,
                                     std::function<double()> clock)
    : _inner(std::move(inner)),
      _impairment(impairment),
      _clock(std::move(clock)),
      _random(impairment.Seed),
      _send(impairment.Send, _random),
      _receive(impairment.Receive, _random),
      _buffer(65536) {}

ImpairedTransport::~ImpairedTransport() { CloseSockets(); }

// The front socket takes the address the caller asked for, while the inner transport is bound to a
// free loopback port. Opening again while open changes nothing and returns true.
bool ImpairedTransport::Open(const Endpoint& local, int maxIncoming) {
    if (_front >= 0) return true;
    _front = OpenUdpSocket(local, RelayBufferBytes);
    if (_front < 0) {
        _error = "cannot open UDP on " + local.ToString();
        return false;
    }
    if (!_inner->Open(Endpoint::Loopback(0), maxIncoming)) {
        // The reason is copied before the front socket is closed, so LastError can still give it.
        _error = _inner->LastError();
        CloseSockets();
        return false;
    }
    _innerEndpoint = Endpoint::Loopback(_inner->LocalEndpoint().Port);
    _error.clear();
    return true;
}

// Held datagrams are dropped along with the sockets because they store socket numbers, which the
// system may give to something else once closed. A second call finds nothing left to close.
void ImpairedTransport::CloseSockets() {
    for (Side& side : _sides) ::close(side.Socket);
    _sides.clear();
    if (_front >= 0) ::close(_front);
    _front = -1;
    _send.Clear();
    _receive.Clear();
}

// The inner transport must close while the sockets still exist, so that its last datagrams can be
// relayed. Pumping at infinity releases everything: a due time of infinity plus any delay is not
// later than infinity, and datagrams held from before are due as well.
void ImpairedTransport::Close() {
    if (_front < 0) return;
    _inner->Close();
    // The inner transport's goodbyes still go out, impaired but not held.
    Pump(std::numeric_limits<double>::infinity());
    CloseSockets();
}

bool ImpairedTransport::IsOpen() const { return _front >= 0 && _inner->IsOpen(); }

Endpoint ImpairedTransport::LocalEndpoint() const { return _front >= 0 ? BoundEndpoint(_front) : Endpoint{}; }

// Finds the remote's side, or opens one. The inner transport tells its peers apart by these
// loopback ports, so each remote needs its own, and it keeps that port until CloseSockets. Gives
// null when MaxRemotes is reached or no socket can be opened.
ImpairedTransport::Side* ImpairedTransport::SideFor(const Endpoint& remote) {
    for (Side& side : _sides) {
        if (side.Remote == remote) return &side;
    }
    if (_sides.size() >= MaxRemotes) return nullptr;
    int s = OpenUdpSocket(Endpoint::Loopback(0), RelayBufferBytes);
    if (s < 0) return nullptr;
    _sides.push_back(Side{remote, s, Endpoint::Loopback(BoundEndpoint(s).Port)});
    return &_sides.back();
}

PeerHandle ImpairedTransport::Connect(const Endpoint& remote) {
    Side* side = _front >= 0 ? SideFor(remote) : nullptr;
    if (side == nullptr) return 0;
    // The inner transport connects to the side's loopback address; Pump carries what arrives there
    // on to the real remote.
    return _inner->Connect(side->Local);
}

void ImpairedTransport::Disconnect(PeerHandle peer) { _inner->Disconnect(peer); }

void ImpairedTransport::Send(PeerHandle peer, std::span<const std::uint8_t> datagram) { _inner->Send(peer, datagram); }

void ImpairedTransport::Flush() {
    // The inner flush goes first, so that its datagrams are waiting in the side sockets when Pump
    // reads them.
    _inner->Flush();
    Pump(_clock());
}

// The stored socket decides which sender the receiver sees: the front socket for remote peers, the
// remote's side socket for the inner transport.
void ImpairedTransport::SendHeld(const ImpairmentLine::Held& held) {
    sockaddr_in to = ToSockaddr(held.To);
    ::sendto(held.Socket, held.Data.data(), held.Data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Drains the front socket, then every side, and only then sends what is due, so a datagram without
// delay passes through in the same call.
void ImpairedTransport::Pump(double now) {
    if (_front < 0) return;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    // From the world toward the inner transport.
    while (true) {
        // recvfrom overwrites the length with the size of the address it stored, so it is set
        // again before each read.
        length = sizeof from;
        ssize_t n = ::recvfrom(_front, _buffer.data(), _buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // Only a negative result ends the reading; 0 is an empty datagram and is passed on like
        // the others.
        if (n < 0) break;
        Side* side = SideFor(FromSockaddr(from));
        if (side == nullptr) continue;
        _receive.Push(now, side->Socket, _innerEndpoint,
                      std::span<const std::uint8_t>(_buffer.data(), static_cast<std::size_t>(n)));
    }
    // From the inner transport toward each remote peer; nothing else may use a side socket.
    for (std::size_t i = 0; i < _sides.size(); ++i) {
        while (true) {
            length = sizeof from;
            ssize_t n = ::recvfrom(_sides[i].Socket, _buffer.data(), _buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                   &length);
            if (n < 0) break;
            if (FromSockaddr(from).Port != _innerEndpoint.Port) continue;
            _send.Push(now, _front, _sides[i].Remote,
                       std::span<const std::uint8_t>(_buffer.data(), static_cast<std::size_t>(n)));
        }
    }
    while (auto held = _send.PopDue(now)) SendHeld(*held);
    while (auto held = _receive.PopDue(now)) SendHeld(*held);
}

// Pumping first lets datagrams that are due reach the inner transport before it is polled.
void ImpairedTransport::Poll(std::vector<TransportEvent>& events) {
    Pump(_clock());
    // The caller's vector may already hold events; only those added by this poll are translated.
    std::size_t first = events.size();
    _inner->Poll(events);
    for (std::size_t i = first; i < events.size(); ++i) {
        for (const Side& side : _sides) {
            // The inner transport reports loopback endpoints. If the side on port 40001 belongs to
            // a peer on port 7000, an event from 40001 leaves here with that peer's endpoint. An
            // event that matches no side keeps its own.
            if (side.Local.Port == events[i].Remote.Port) {
                events[i].Remote = side.Remote;
                break;
            }
        }
    }
}

// These are the inner transport's counts, taken before impairment on sending and after it on
// receiving, so a datagram lost on the way out still counts as sent.
const TransportStats& ImpairedTransport::Stats() const { return _inner->Stats(); }

// An error from opening here comes before the inner transport's own, until a successful Open
// clears it.
std::string ImpairedTransport::LastError() const { return _error.empty() ? _inner->LastError() : _error; }

}  // namespace Net
