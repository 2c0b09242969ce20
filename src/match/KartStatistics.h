#pragma once

#include <map>
#include <optional>
#include <vector>

#include "karts/GroundSurfacePreset.h"
#include "match/KartKillProcessor.h"
#include "match/VictoryPointsForKillItem.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class LootboxGiver;

class KillEvent;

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

// What one kart did in the match. Copies (the final results keep some) carry the figures only.
class KartStatistics {
public:
    using Kart = TarnwellKartPhysics::Kart;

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

    // The kill of LastDeathInfo, and every kill registered here (whoever the killer).
    Engine::Event<const KartKillEventsParam&> OnKillRegistered;
    // The last kill in which this kart was the victim.
    std::optional<KartKillEventsParam> LastDeathInfo;

    // Once the kart is initialised: the figures start at zero and the kart's kills, death and
    // destruction are followed.
    void Init(Kart* owner);
    Kart* Owner() const { return _owner; }
    // A copy of the figures alone, with no kart and no listeners: what outlives the kart.
    KartStatistics Figures() const;

    // A received KillEvent: reads its kill-event list and registers the kill. A list that cannot
    // be read registers nothing (with a warning).
    void RegisterKillFromServer(const KillEvent& evnt, Kart* killer, Kart* victim);
    // Run on every kart's statistics: the killer counts the kill and its points, the victim keeps
    // it as its last death.
    void RegisterKill(const KartKillEventsParam& kill);
    // The host's KillEvent of a kill this kart made, to everyone.
    void SendKillEventToClient(const KartKillEventsParam& kill);
    // The host adds the points to the owner's player; clients follow the replicated score.
    void LocalChangeVictoryPoints(int value);

    // Every fixed step of a kart this peer simulates (a client's karts, the host's own): the
    // step's distance by surface, in the air and drifting. Leaving the road counts as road for
    // SURFACE_THRESHOLD seconds after the kart came onto it; only karts of more than two wheels.
    void TrackDrivenDistance();
    // Every fixed step on the host, for the karts its clients own: the step's distance on the
    // kart's current surface while the kart is active; an inactive kart's move is not counted.
    void TrackDrivenDistanceOnServer();

    // For the local player's own kart the same amounts also go to the player's lifetime figures.
    void AddDamageDealt(int amount);
    void AddObjectsDestroyed(int amount);
    void AddVehicleDestroyed(int amount);
    // A loot box this kart took: the host adds its reward to the player's victory points; the own
    // kart books the points under the box's kind.
    void AddPickedItem(const LootboxGiver& lootbox);
    // Carries a streak over to the player's next kart.
    void SetKillsInARow(int amount) { KillsInARow = amount; }

    static float ConvertMetersToMiles(float meters) { return meters / 1609.0f; }
    static float ConvertToYards(float meters) { return meters * 1.094f; }

private:
    using SurfaceType = std::optional<TarnwellKartPhysics::GroundSurfaceType>;

    Engine::Vector3 OwnerPosition() const;
    // A step of `distance` metres on a surface (none: no surface under the kart).
    void CountOnSurface(SurfaceType surface, float distance);
    void CountFlown(float distance);
    // False, with the warning, for a step longer than MAX_AVAILABLE_DISTANCE.
    bool Countable(float distance) const;
    void OnOwnKill(const KartKillEventsParam& kill);
    void OnOwnDeath();
    void Leave();
    bool IsHost() const;

    Kart* _owner = nullptr;
    Engine::Vector3 _previousPosition{};
    SurfaceType _previousSurface;
    // Seconds since the surface type under the kart last changed.
    float _surfaceTimer = 0;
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
