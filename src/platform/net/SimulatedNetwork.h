#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/net/ITransport.h"

namespace Net {

// How one direction of a link treats datagrams: each is delayed by Latency plus a uniform draw
// in [0, Jitter] (so datagrams overtake each other), lost with probability Loss, and sent twice,
// each copy with its own delay, with probability Duplicate. Seconds and fractions of 1.
struct LinkConditions {
    double Latency = 0.0;
    double Jitter = 0.0;
    double Loss = 0.0;
    double Duplicate = 0.0;
};

// An in-process network for tests of several peers in one process: transports bound on virtual
// endpoints exchange datagrams under the conditions set, on the engine's clock (manual in tests),
// so a run is deterministic for a seed and costs no real time. Links come and go through control
// messages that take the latency but are never lost; only datagrams are impaired.
class SimulatedNetwork {
public:
    struct Stats {
        std::uint64_t Sent = 0;
        std::uint64_t Lost = 0;
        std::uint64_t Duplicated = 0;
        std::uint64_t Delivered = 0;
        std::uint64_t Bytes = 0;  // datagram bytes handed to Send
    };

    explicit SimulatedNetwork(std::uint32_t seed = 1);
    ~SimulatedNetwork();
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    // A transport on this network; it binds when opened. The transport may outlive the network
    // (it then reports nothing and sends nowhere).
    std::unique_ptr<ITransport> CreateTransport();

    // The conditions of every direction that has none of its own.
    void SetConditions(const LinkConditions& conditions);
    // The conditions of datagrams from `from` to `to`.
    void SetConditions(const Endpoint& from, const Endpoint& to, const LinkConditions& conditions);
    // While blocked, every datagram from or to the endpoint is lost (a silent peer).
    void SetBlocked(const Endpoint& endpoint, bool blocked);
    // A datagram outside any link, delivered after the latency (tests of malformed input).
    void Inject(const Endpoint& from, const Endpoint& to, std::span<const std::uint8_t> bytes);

    // The clock the network runs on; the engine's real time unless replaced.
    void SetClock(std::function<double()> clock);
    double Now() const;
    const Stats& Statistics() const;

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

}  // namespace Net
