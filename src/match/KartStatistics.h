#pragma once

#include <map>
#include <vector>

#include "match/VictoryPointsForKillItem.h"

namespace Marvane {

// Kinds of victory points that do not come from kills. A loot box books its points under its own
// kind (the first two).
enum class GameEventTypeId : int {
    None = 0,
    LootBoxReward = 1,
    LootBoxRewardInZone = 2,
    TheftPoints = 3,
    SeasonEventItemCollected = 4,
    TrophiesAwarding = 5,
};

// What one kart did in the match. The distance tracking and the kill registration come with the
// kart spawning; this much is the record the match player data keeps per kart.
class KartStatistics {
public:
    // Seconds a kart may leave the road and still count as on it.
    static constexpr float SURFACE_THRESHOLD = 1.0f;
    // Metres; a longer step is a teleport and is not counted.
    static constexpr float MAX_AVAILABLE_DISTANCE = 100.0f;

    // Metres driven grounded on any surface but the default road, or on none.
    float MetersDrivenOffroad = 0;
    // Metres driven grounded on the default road.
    float MetersDrivenHighway = 0;
    // Metres travelled in the air.
    float MetersFlyed = 0;
    // Metres driven grounded while drifting (also in a surface total).
    float MetersDrifted = 0;
    // Hit points dealt.
    int DamageDealt = 0;
    int ObjectsDestroyed = 0;
    // Karts this kart killed.
    int VehiclesDestroyed = 0;
    // Kills since this kart last died.
    int KillsInARow = 0;
    // The points of each kill by this kart that earned any.
    std::vector<VictoryPointsForKillItem> KartKillEvents;
    // Points from non-kill events, summed per kind.
    std::map<GameEventTypeId, int> GameEvents;

    // Every fixed step of a kart this peer simulates (a client's karts, the host's own).
    void TrackDrivenDistance() {}
    // Every fixed step on the host, for the karts its clients own.
    void TrackDrivenDistanceOnServer() {}

    void AddDamageDealt(int amount) { DamageDealt += amount; }
    void AddObjectsDestroyed(int amount) { ObjectsDestroyed += amount; }
    void AddVehicleDestroyed(int amount) { VehiclesDestroyed += amount; }
    // Carries a streak over to the player's next kart.
    void SetKillsInARow(int amount) { KillsInARow = amount; }

    static float ConvertMetersToMiles(float meters) { return meters / 1609.0f; }
    static float ConvertToYards(float meters) { return meters * 1.094f; }
};

// The figures of all the karts a player drove in one match.
struct KartStatisticsSummary {
    int damageDealt = 0;
    int objectsDestroyed = 0;
    int vehiclesDestroyed = 0;
    int killsInARow = 0;
    int milesDrivenOffroad = 0;
    int milesDrivenHighway = 0;
    // The two rounded mile figures added.
    int milesDrivenTotal = 0;
    int yardsDrifted = 0;
    int yardsFlyed = 0;

    // Counters summed; distances summed first and rounded once, so two karts of 0.6 miles give 1.
    static KartStatisticsSummary Build(const std::vector<const KartStatistics*>& karts);
};

}  // namespace Marvane
