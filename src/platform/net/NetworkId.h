#pragma once

#include <cstdint>
#include <string>

namespace Marvane {

// The 64-bit id of a network entity, the same on every peer of a match: the low 32 bits are the
// number of the connection that created it, the high 32 bits that creator's own counter. 0 is none.
struct NetworkId {
    std::uint64_t Value = 0;

    constexpr NetworkId() = default;
    constexpr explicit NetworkId(std::uint64_t value) : Value(value) {}
    static constexpr NetworkId Make(std::uint32_t connection, std::uint32_t entity) {
        return NetworkId{(static_cast<std::uint64_t>(entity) << 32) | connection};
    }

    constexpr std::uint32_t Connection() const { return static_cast<std::uint32_t>(Value); }
    constexpr std::uint32_t Entity() const { return static_cast<std::uint32_t>(Value >> 32); }
    constexpr bool IsNone() const { return Value == 0; }
    constexpr explicit operator bool() const { return Value != 0; }
    constexpr bool operator==(const NetworkId&) const = default;

    // "none", or "{connection}:{entity}".
    std::string ToString() const {
        if (IsNone()) return "none";
        return std::to_string(Connection()) + ":" + std::to_string(Entity());
    }
};

// A peer's connection as the runtime numbers it: on the host 2 and up, one per client; on a client
// its one connection to the host carries the client's own number. 0 is none (raised locally).
struct ConnectionId {
    std::uint32_t Number = 0;

    constexpr ConnectionId() = default;
    constexpr explicit ConnectionId(std::uint32_t number) : Number(number) {}
    constexpr bool IsNone() const { return Number == 0; }
    constexpr explicit operator bool() const { return Number != 0; }
    constexpr bool operator==(const ConnectionId&) const = default;
};

}  // namespace Marvane
