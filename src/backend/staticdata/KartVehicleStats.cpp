/*
 * Pairs a requested stat's current value with its localization key, returning a new item by value,
 * so later changes to the stats need a new call.
 */
#include "backend/staticdata/KartVehicleStats.h"

#include <stdexcept>

namespace Marvane::StaticDatas::Karts {

KartVehicleStatItem KartVehicleStats::Get(KartVehicleStatId id) const {
    switch (id) {
        case KartVehicleStatId::Acceleration:
            return {id, "garage_vehicles_stats_acceleration", acceleration};
        case KartVehicleStatId::Speed:
            return {id, "garage_vehicles_stats_speed", speed};
        case KartVehicleStatId::Offroad:
            // The key's ending differs from the enumerator's name, so keys cannot be built from
            // stat names.
            return {id, "garage_vehicles_stats_offtrack", offroad};
        case KartVehicleStatId::Durability:
            return {id, "garage_vehicles_stats_durability", durability};
        case KartVehicleStatId::Maneuverability:
            return {id, "garage_vehicles_stats_manevunering", maneuverability};
        case KartVehicleStatId::Damage:
            return {id, "garage_vehicles_stats_damage", damage};
        case KartVehicleStatId::Health:
            return {id, "garage_vehicles_stats_health", health};
    }
    // Sits after the switch instead of in a default label, so compilers that check enum switches
    // can report a new stat without a case.
    throw std::out_of_range("id");
}

}  // namespace Marvane::StaticDatas::Karts
