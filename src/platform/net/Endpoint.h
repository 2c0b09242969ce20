#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Net {

// An IPv4 address and a UDP port, as the runtime and its transports name a peer.
struct Endpoint {
    std::uint32_t Address = 0;  // host byte order: 127.0.0.1 is 0x7F000001
    std::uint16_t Port = 0;

    constexpr Endpoint() = default;
    constexpr Endpoint(std::uint32_t address, std::uint16_t port) : Address(address), Port(port) {}
    static constexpr Endpoint Loopback(std::uint16_t port) { return {0x7F000001u, port}; }

    // "a.b.c.d:port".
    std::string ToString() const;
    // "a.b.c.d".
    std::string AddressText() const;
    // "a.b.c.d:port" or "a.b.c.d" (port 0); none for anything else.
    static std::optional<Endpoint> Parse(std::string_view text);
    // "a.b.c.d" alone; none for anything else.
    static std::optional<std::uint32_t> ParseAddress(std::string_view text);

    constexpr bool IsNone() const { return Address == 0 && Port == 0; }
    constexpr bool operator==(const Endpoint&) const = default;
    constexpr bool operator<(const Endpoint& other) const {
        return Address != other.Address ? Address < other.Address : Port < other.Port;
    }
};

}  // namespace Net
