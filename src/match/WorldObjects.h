#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {
class GameObject;
}

namespace Feedback {
class FloatingNumberPool;
}

namespace Marvane {

class ExplodingEnvironmentalObject;
class ItemGiver;
class LootboxGiver;
class WZStation;

// The per-match registry of the map's world objects, filled from the events those objects raise,
// so that homing, bots, floating texts and stations find them without searching the scene. Created
// once by the match service; emptied when each round finishes.
class WorldObjects {
public:
    // Subscribes once to the objects' events; the lists keep the events' order. Every peer builds
    // the same map the same way, so the stations' order (and their numbers) is alike on all.
    WorldObjects();
    ~WorldObjects();
    WorldObjects(const WorldObjects&) = delete;
    WorldObjects& operator=(const WorldObjects&) = delete;

    // Seconds the re-snap waits after every fifth pickup.
    static constexpr float FixPowerupsPause = 0.05f;

    // Intact, enabled explosives.
    std::vector<Engine::Ref<ExplodingEnvironmentalObject>> Explosives;
    std::vector<Engine::Ref<LootboxGiver>> Lootboxes;
    std::vector<Engine::Ref<ItemGiver>> Powerups;
    // The floating-number pools, the HUD's damage numbers among them.
    std::vector<Engine::Ref<Feedback::FloatingNumberPool>> FloatingTexts;
    std::vector<Engine::Ref<WZStation>> WZStations;

    // The largest damage of the explosives enabled since the last finish, broken ones included;
    // -1 when there were none.
    int LargestExplosiveDamage() const { return _largestExplosiveDamage; }

    // Round start, on the host: snaps every listed pickup to the ground, pausing 0.05 s after the
    // pickups at indices 0, 5, 10, ...; pickups added meanwhile are included.
    void FixPowerupsPosition();
    // The round's finish: empties every list; the subscriptions stay.
    void Dispose();

private:
    static Engine::Routine FixPowerupsRoutine(WorldObjects* registry, std::shared_ptr<bool> alive);

    Engine::EventToken _explosiveEnabled = 0, _explosiveDisabled = 0, _explosiveActivated = 0;
    Engine::EventToken _lootboxAwaken = 0, _lootboxDestroyed = 0;
    Engine::EventToken _powerupAwaken = 0, _powerupDestroyed = 0;
    Engine::EventToken _stationAwaken = 0;
    Engine::EventToken _poolAwake = 0, _poolDestroyed = 0;
    int _largestExplosiveDamage = -1;
    // Read by the re-snap routine, which may outlive the registry.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Marvane
