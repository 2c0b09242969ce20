#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Endpoint.h"
#include "platform/net/ITransport.h"

namespace Net {

// What a bad network does to the datagrams going one way: drops some, holds each for a delay
// drawn between the two bounds (so later ones may overtake), and sends some twice.
struct ImpairmentDirection {
    double LossPercent = 0.0;       // 0..100
    double DelayMinMs = 0.0;        // 0..10000, at most DelayMaxMs
    double DelayMaxMs = 0.0;
    double DuplicatePercent = 0.0;  // 0..100

    bool Active() const { return LossPercent > 0.0 || DelayMaxMs > 0.0 || DuplicatePercent > 0.0; }
};

// A test aid for real processes: the bad network a match transport plays over, per direction
// and seeded. Off (every figure 0) unless a settings file asks for it.
struct NetworkImpairment {
    ImpairmentDirection Send;     // what this program sends
    ImpairmentDirection Receive;  // what reaches it
    std::uint64_t Seed = 1;

    bool Active() const { return Send.Active() || Receive.Active(); }
    // "send: loss 20 %, delay 100-200 ms, duplicates 10 %; receive: ..."
    std::string Describe() const;

    // Reads "loss=20,delay=100-200,dup=10,seed=7": each of loss, delay and dup sets both
    // directions, "send." or "receive." before it sets one ("send.loss=30"). Delay is one figure
    // or "MIN-MAX" in milliseconds; loss and dup are percentages. Empty text: no impairment.
    // None, with the reason in `error`, for anything else.
    static std::optional<NetworkImpairment> Parse(std::string_view text, std::string& error);
};

// One way of a bad network: which copies of a datagram go on (none, one or two) and when each
// falls due, drawn from the seeded generator it is given.
class ImpairmentLine {
public:
    struct Held {
        double DueAt = 0.0;
        std::uint64_t Order = 0;  // ties keep their order
        int Socket = -1;          // where it leaves from, and where to
        Endpoint To;
        std::vector<std::uint8_t> Data;
    };

    ImpairmentLine(const ImpairmentDirection& direction, std::mt19937_64& random) : _direction(direction), _random(random) {}

    // Takes one datagram that left at `now`: dropped, held once, or held twice.
    void Push(double now, int socket, const Endpoint& to, std::span<const std::uint8_t> data);
    // The soonest datagram due at `now`, if any.
    std::optional<Held> PopDue(double now);
    std::size_t HeldCount() const { return _held.size(); }
    void Clear() { _held.clear(); }

    std::uint64_t Dropped() const { return _dropped; }
    std::uint64_t Duplicated() const { return _duplicated; }

private:
    ImpairmentDirection _direction;
    std::mt19937_64& _random;
    std::vector<Held> _held;  // a heap by due time
    std::uint64_t _order = 0;
    std::uint64_t _dropped = 0;
    std::uint64_t _duplicated = 0;
};

// A transport behind a bad network, for test runs of real processes. The inner transport opens
// on loopback behind a relay bound where the runtime asked: every datagram between it and its
// peers crosses the relay, its own handshakes, acknowledgements and keep-alives as well as the
// runtime's, and is dropped, held and repeated there as the impairment says. The relay gives
// each remote peer a loopback socket of its own toward the inner transport, so the inner one sees
// one peer per remote; events name the remote peer, never the relay's socket.
class ImpairedTransport final : public ITransport {
public:
    // `clock`: seconds, the time the delays are measured on.
    ImpairedTransport(std::unique_ptr<ITransport> inner, const NetworkImpairment& impairment,
                      std::function<double()> clock);
    ~ImpairedTransport() override;

    bool Open(const Endpoint& local, int maxIncoming) override;
    void Close() override;
    bool IsOpen() const override;
    Endpoint LocalEndpoint() const override;
    PeerHandle Connect(const Endpoint& remote) override;
    void Disconnect(PeerHandle peer) override;
    void Send(PeerHandle peer, std::span<const std::uint8_t> datagram) override;
    void Flush() override;
    void Poll(std::vector<TransportEvent>& events) override;
    const TransportStats& Stats() const override;
    std::string LastError() const override;

    // Datagrams dropped and repeated so far, both ways.
    std::uint64_t Dropped() const { return _send.Dropped() + _receive.Dropped(); }
    std::uint64_t Duplicated() const { return _send.Duplicated() + _receive.Duplicated(); }

    // Remote peers a relay serves at most; datagrams from further ones are dropped.
    static constexpr std::size_t MaxRemotes = 256;

private:
    struct Side {
        Endpoint Remote;
        int Socket = -1;
        Endpoint Local;  // the side socket's loopback endpoint, as the inner transport sees it
    };
    Side* SideFor(const Endpoint& remote);
    // Moves what came to the relay's sockets into the lines and sends what fell due.
    void Pump(double now);
    void SendHeld(const ImpairmentLine::Held& held);
    void CloseSockets();

    std::unique_ptr<ITransport> _inner;
    NetworkImpairment _impairment;
    std::function<double()> _clock;
    std::mt19937_64 _random;
    ImpairmentLine _send;
    ImpairmentLine _receive;
    int _front = -1;
    Endpoint _innerEndpoint;
    std::vector<Side> _sides;
    std::vector<std::uint8_t> _buffer;
    std::string _error;
};

}  // namespace Net
