#pragma once

#include <cstdint>
#include <string>

#include "app/Enumerators.h"

namespace Marvane {

// One bot to spawn at a match start: its name, kart and skin, and where.
struct NetworkPlayer {
    std::string name;
    // The bot's place's player id + 1.
    std::int32_t connectionId = 0;
    Enumerators::KartId currentKart = Enumerators::KartId::SportKart1;
    // The bot's place's player id.
    std::int32_t spawnPointIndex = 0;
    std::int32_t kartSkinId = 0;
};

}  // namespace Marvane
