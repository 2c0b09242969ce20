#include "platform/engine/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/engine/Log.h"

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

// Never answered: the system refused the socket, the address was unusable or the send failed.
class UnansweredPing : public IPing {
public:
    bool IsDone() override { return false; }
    int Time() const override { return -1; }
};

class IcmpPing : public IPing {
public:
    IcmpPing(int socket, in_addr target, unsigned short sequence)
        : _socket(socket), _target(target), _sequence(sequence), _sent(Clock::now()) {}
    ~IcmpPing() override { ::close(_socket); }
    IcmpPing(const IcmpPing&) = delete;
    IcmpPing& operator=(const IcmpPing&) = delete;

    bool IsDone() override {
        if (_time >= 0) return true;
        unsigned char buffer[256];
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            ssize_t n = ::recvfrom(_socket, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                   &fromLength);
            if (n < 0) return false;  // nothing more waiting (or an error the time-out will judge)
            // A datagram ICMP socket hands over the ICMP message without the IP header; the
            // kernel has already matched the echo identifier to this socket.
            if (static_cast<std::size_t>(n) < sizeof(icmphdr)) continue;
            icmphdr header{};
            std::memcpy(&header, buffer, sizeof header);
            if (header.type != ICMP_ECHOREPLY || ntohs(header.un.echo.sequence) != _sequence) continue;
            if (from.sin_addr.s_addr != _target.s_addr) continue;
            auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - _sent);
            _time = static_cast<int>(elapsed.count());
            return true;
        }
    }
    int Time() const override { return _time; }

private:
    int _socket;
    in_addr _target;
    unsigned short _sequence;
    Clock::time_point _sent;
    int _time = -1;
};

std::shared_ptr<IPinger>& Slot() {
    static std::shared_ptr<IPinger> pinger;
    return pinger;
}

}  // namespace

std::unique_ptr<IPing> IcmpPinger::Start(const std::string& ipv4) {
    in_addr target{};
    if (::inet_pton(AF_INET, ipv4.c_str(), &target) != 1) {
        if (!_badAddressLogged) {
            _badAddressLogged = true;
            Debug::LogError("Ping: \"" + ipv4 + "\" is not an IPv4 address; pings to it stay unanswered");
        }
        return std::make_unique<UnansweredPing>();
    }
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        if (!_refusalLogged) {
            _refusalLogged = true;
            Debug::LogWarning(std::string("Ping: the system refuses ICMP echo sockets (") + std::strerror(errno) +
                              "); every ping counts as unanswered");
        }
        return std::make_unique<UnansweredPing>();
    }
    _hadSocket = true;

    icmphdr header{};
    header.type = ICMP_ECHO;
    header.code = 0;
    header.un.echo.sequence = htons(++_sequence);
    // The kernel fills in the identifier and the checksum of a datagram ICMP socket.
    unsigned char packet[sizeof(icmphdr) + 16] = {};
    std::memcpy(packet, &header, sizeof header);
    std::memcpy(packet + sizeof header, "marvane-ping....", 16);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    if (::sendto(fd, packet, sizeof packet, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        // No route, network down: the ping simply stays unanswered and the caller's time-out speaks.
        ::close(fd);
        return std::make_unique<UnansweredPing>();
    }
    return std::make_unique<IcmpPing>(fd, target, _sequence);
}

std::unique_ptr<IPing> Ping::Start(const std::string& ipv4) { return Current().Start(ipv4); }

void Ping::SetPinger(std::shared_ptr<IPinger> pinger) { Slot() = std::move(pinger); }

IPinger& Ping::Current() {
    static IcmpPinger system;
    if (auto& pinger = Slot()) return *pinger;
    return system;
}

}  // namespace Engine
