#pragma once

#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Marvane {

class WZStation;

// The per-match registry of the map's world objects (pickups, stations). Created once by the
// match service; each kind of object brings its list.
class WorldObjects {
public:
    // Collects every station as it wakes, in waking order: every peer builds the same map the same
    // way, so the order (and with it the station numbers) is alike on all of them.
    WorldObjects();
    ~WorldObjects();
    WorldObjects(const WorldObjects&) = delete;
    WorldObjects& operator=(const WorldObjects&) = delete;

    std::vector<Engine::Ref<WZStation>> WZStations;

    // Round start: re-places the pickups on the host. Nothing to place yet.
    void FixPowerupsPosition() {}
    // The round's finish: forgets every object of the match.
    void Dispose();

private:
    Engine::EventToken _stationAwaken = 0;
};

}  // namespace Marvane
