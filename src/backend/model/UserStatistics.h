#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace Model {

struct IntPair {
    std::int32_t key = 0;
    std::int32_t value = 0;

    bool operator==(const IntPair&) const = default;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("key", &IntPair::key), Field("value", &IntPair::value));
    }
};

// Use counts by object id (a kart id or a power-up type number), in the order the ids first appeared.
class ObjectUsageStatistics {
public:
    std::vector<IntPair> items;

    // Adds `value` to the id's count, appending the id when it is new.
    void Add(std::int32_t key, std::int32_t value);
    // The id with the highest count; the earlier id wins a tie; -1 when nothing was counted.
    std::int32_t Favourite() const;
};

// The stored form of the three usage tables: player data "favourite_statistics".
struct FavouriteStatistics {
    std::vector<IntPair> boosters;
    std::vector<IntPair> karts;
    std::vector<IntPair> weapons;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = FavouriteStatistics;
        return std::make_tuple(Field("boosters", &T::boosters), Field("karts", &T::karts),
                               Field("weapons", &T::weapons));
    }
};

// The player's lifetime statistics as the mirror holds them.
struct UserStatistics {
    std::int32_t ownedKarts = 0;
    std::int32_t totalKarts = 0;
    std::int32_t ownedSkins = 0;
    std::int32_t totalSkins = 0;
    std::int32_t objectsDestroyed = 0;
    std::int32_t damageDealt = 0;
    std::int32_t vehiclesDestroyed = 0;
    std::int32_t maxPointsEarnedPerMatch = 0;
    std::int32_t firstPlace = 0;
    std::int32_t secondPlace = 0;
    std::int32_t thirdPlace = 0;
    std::int32_t TotalGamesPlayed = 0;
    // Keys: kart id numbers.
    ObjectUsageStatistics favouriteKart;
    // Keys: weapon power-up type numbers (1 to 7).
    ObjectUsageStatistics favouriteWeapon;
    // Keys: booster power-up type numbers (100 to 105).
    ObjectUsageStatistics favouriteBooster;
};

// The backend's player statistics; the value names are the statistic names.
enum class StatisticName : int {
    OwnedKarts = 0,
    OwnedSkins = 1,
    ObjectsDestroyed = 2,
    DamageDealt = 3,
    MaxPointsPerMatch = 4,
    WasAtFirstPlace = 5,
    WasAtSecondPlace = 6,
    WasAtThirdPlace = 7,
    FavouriteKart = 8,
    FavouriteWeapon = 9,
    FavouriteBooster = 10,
    VehiclesDestroyed = 11,
    TotalGamesPlayed = 12,
};

inline constexpr std::array<std::string_view, 13> StatisticNames = {
    "OwnedKarts",       "OwnedSkins",       "ObjectsDestroyed", "DamageDealt",     "MaxPointsPerMatch",
    "WasAtFirstPlace",  "WasAtSecondPlace", "WasAtThirdPlace",  "FavouriteKart",   "FavouriteWeapon",
    "FavouriteBooster", "VehiclesDestroyed", "TotalGamesPlayed"};

constexpr std::string_view ToString(StatisticName name) { return StatisticNames[static_cast<int>(name)]; }

}  // namespace Model
