#pragma once

namespace Marvane {

// The kart stats that buffs change; the numbers key the buff records.
enum class VehicleStat : int {
    Acceleration = 0,
    Damage = 1,
    Durability = 2,
    Maneuverability = 3,
    MaximumSpeed = 4,
    MaximumHealth = 5,
    Offroad = 6,
};

}  // namespace Marvane
