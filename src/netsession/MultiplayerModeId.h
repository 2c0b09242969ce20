#pragma once

#include <cstdint>
#include <span>

#include "app/Enumerators.h"

namespace Marvane {

// The process's network mode. Only Unknown, BackendMatchmakingServer (the headless match server)
// and BackendMatchmakingClient (a matchmade phone) are ever set; the others keep their numbers.
enum class MultiplayerModeId : std::int32_t {
    Unknown = 0,
    SinglePlayer = 1,
    NetworkServer = 2,
    NetworkClient = 3,
    BackendMatchmakingServer = 4,
    BackendMatchmakingClient = 5,
};
inline constexpr Enumerators::EnumEntry<MultiplayerModeId> MultiplayerModeIdNames[] = {
    {MultiplayerModeId::Unknown, "Unknown"},
    {MultiplayerModeId::SinglePlayer, "SinglePlayer"},
    {MultiplayerModeId::NetworkServer, "NetworkServer"},
    {MultiplayerModeId::NetworkClient, "NetworkClient"},
    {MultiplayerModeId::BackendMatchmakingServer, "BackendMatchmakingServer"},
    {MultiplayerModeId::BackendMatchmakingClient, "BackendMatchmakingClient"},
};
constexpr std::span<const Enumerators::EnumEntry<MultiplayerModeId>> EnumTable(MultiplayerModeId) {
    return MultiplayerModeIdNames;
}

}  // namespace Marvane
