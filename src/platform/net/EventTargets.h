#pragma once

#include <cstdint>

namespace Marvane {

// Receivers of a global event; the number travels with the event. Global numbers are even and
// entity numbers odd, so the number alone tells the two apart.
enum class EventTargets : std::uint8_t {
    Everyone = 2,    // every peer, the sender too
    Others = 4,      // every peer but the sender
    OnlyServer = 6,  // the host
    AllClients = 8,  // every client, not the host
    OnlySelf = 12,   // the sender only
};
// The target number of an event created for one connection; not a member of the set.
inline constexpr std::uint8_t SingleConnectionTargets = 10;

// Receivers of an entity event, relative to the entity's owner and controller.
enum class EntityEventTargets : std::uint8_t {
    Everyone = 1,
    EveryoneExceptOwner = 3,
    EveryoneExceptController = 5,
    OnlyController = 7,
    OnlyOwner = 9,
    OnlySelf = 11,
    EveryoneExceptOwnerAndController = 13,
    OnlyControllerAndOwner = 15,
};

enum class EventReliability : std::uint8_t {
    Unreliable = 0,
    ReliableOrdered = 2,  // delivered, in the order sent
};

// A target number that names a global set (connection target included).
constexpr bool IsGlobalTargets(std::uint8_t targets) {
    return targets == 2 || targets == 4 || targets == 6 || targets == 8 || targets == 10 || targets == 12;
}
constexpr bool IsEntityTargets(std::uint8_t targets) { return targets % 2 == 1 && targets <= 15; }

}  // namespace Marvane
