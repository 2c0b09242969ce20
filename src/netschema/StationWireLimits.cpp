/*
 * Checks a map's station against the id and slot ranges of the slot-use events, stopping at the
 * first value that does not fit.
 */
#include "netschema/StationWireLimits.h"

#include <string>

#include "platform/engine/Log.h"

namespace Marvane {

bool StationWireLimits::CheckStation(std::string_view mapName, int stationId, int slotCount) {
    std::string map(mapName);
    if (stationId < 0 || stationId > MaxStationId) {
        Engine::Debug::LogError("Map " + map + ": station id " + std::to_string(stationId) + " is outside 0.." +
                                std::to_string(MaxStationId) + ", which the station events carry");
        return false;
    }
    // Slots count from 0, so 11 slots pass with highest number 10, and 12 fail. A count of 0 gives
    // -1 and passes.
    if (slotCount - 1 > MaxSlotNumber) {
        Engine::Debug::LogError("Map " + map + ": station " + std::to_string(stationId) + " has slot number " +
                                std::to_string(slotCount - 1) + ", above " + std::to_string(MaxSlotNumber) +
                                ", which the station events carry");
        return false;
    }
    return true;
}

}  // namespace Marvane
