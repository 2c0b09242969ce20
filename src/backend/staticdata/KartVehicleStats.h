#pragma once

#include <string>

#include "platform/json/JsonRecord.h"

namespace Marvane::StaticDatas::Karts {

enum class KartVehicleStatId : int {
    Acceleration = 0,
    Speed = 1,
    Offroad = 2,
    Durability = 3,
    Maneuverability = 4,
    Damage = 5,
    Health = 6,
};

// One stat of a kart as the garage's stat bars show it.
class KartVehicleStatItem {
public:
    KartVehicleStatItem(KartVehicleStatId id, std::string localizationKey, int value)
        : _id(id), _localizationKey(std::move(localizationKey)), _value(value) {}

    KartVehicleStatId Id() const { return _id; }
    const std::string& LocalizationKey() const { return _localizationKey; }
    int Value() const { return _value; }

private:
    KartVehicleStatId _id;
    std::string _localizationKey;
    int _value;
};

// A kart's stats on the small display scale the garage shows; the kart simulation reads them.
// Replaced whole per kart by "KartsVehicleStats_PROD1".
struct KartVehicleStats {
    int acceleration = 2;
    int speed = 2;
    int offroad = 3;
    int durability = 3;
    int maneuverability = 4;
    int damage = 7;
    int health = 90;

    // The stat with its localisation key; an id that is not a stat is a programming error
    // (std::out_of_range "id").
    KartVehicleStatItem Get(KartVehicleStatId id) const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = KartVehicleStats;
        return std::make_tuple(Field("acceleration", &T::acceleration), Field("speed", &T::speed),
                               Field("offroad", &T::offroad), Field("durability", &T::durability),
                               Field("maneuverability", &T::maneuverability), Field("damage", &T::damage),
                               Field("health", &T::health));
    }
    bool operator==(const KartVehicleStats&) const = default;
};

}  // namespace Marvane::StaticDatas::Karts
