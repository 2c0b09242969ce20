#pragma once

#include <memory>
#include <string>

namespace Engine {

// One ICMP echo request in flight, polled every frame; destroying it stops it.
class IPing {
public:
    virtual ~IPing() = default;
    // True once the echo reply has arrived; looks at the socket without waiting.
    virtual bool IsDone() = 0;
    // Round trip in milliseconds once done, -1 before.
    virtual int Time() const = 0;
};

// Starts pings. The program uses the system's ICMP sockets; tests put a fake in place.
class IPinger {
public:
    virtual ~IPinger() = default;
    // A ping to a dotted IPv4 address. Never none: a ping that cannot be sent is never answered.
    virtual std::unique_ptr<IPing> Start(const std::string& ipv4) = 0;
};

// ICMP echo over an unprivileged datagram socket (no raw-socket rights needed). Where the
// system refuses such sockets (outside the groups allowed to ping), or the address is not a
// dotted IPv4 address, every ping stays unanswered; the refusal is logged once per pinger.
class IcmpPinger : public IPinger {
public:
    std::unique_ptr<IPing> Start(const std::string& ipv4) override;
    // True when the system gave this pinger an ICMP socket at least once.
    bool HadSocket() const { return _hadSocket; }

private:
    bool _refusalLogged = false;
    bool _badAddressLogged = false;
    bool _hadSocket = false;
    unsigned short _sequence = 0;
};

// The engine's ping: starts through the pinger in force (the system's unless a test set one).
class Ping {
public:
    static std::unique_ptr<IPing> Start(const std::string& ipv4);
    // None puts the system pinger back.
    static void SetPinger(std::shared_ptr<IPinger> pinger);
    static IPinger& Current();
};

}  // namespace Engine
