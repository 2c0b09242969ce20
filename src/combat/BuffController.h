#pragma once

#include <map>

namespace TarnwellKartPhysics {
class Kart;
}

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

// A kart's set of timed buffs. The buffs themselves come with combat; until then the set is
// empty: every multiplier 1, every bonus 0, and no buff is found.
class BuffController {
public:
    // Multiplier of a stat; stats no buff touches stay at 1.
    std::map<VehicleStat, float> BonusMultipliers;
    // Flat bonus of a stat; stats no buff touches stay at 0.
    std::map<VehicleStat, int> BonusStats;

    float Multiplier(VehicleStat stat) const {
        auto it = BonusMultipliers.find(stat);
        return it == BonusMultipliers.end() ? 1.0f : it->second;
    }
    int Bonus(VehicleStat stat) const {
        auto it = BonusStats.find(stat);
        return it == BonusStats.end() ? 0 : it->second;
    }

    void InitByKart(TarnwellKartPhysics::Kart* kart) { _kart = kart; }
    // The first active buff of that type; none while the set is empty.
    template <typename T>
    T* Get() const {
        return nullptr;
    }

private:
    TarnwellKartPhysics::Kart* _kart = nullptr;
};

}  // namespace Marvane
