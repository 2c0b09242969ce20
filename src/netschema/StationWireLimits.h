#pragma once

#include <string_view>

namespace Marvane {

// The slot-use events carry a station id in 6 bits (0..50) and a slot number in 4 bits (0..10),
// narrower than the slot-creation event (0..255 each). An authored station or slot past those
// would be clamped onto another one in every use, so maps are checked when they load.
namespace StationWireLimits {
inline constexpr int MaxStationId = 50;
inline constexpr int MaxSlotNumber = 10;

// True when the station's id and every slot number it has (0 to slotCount - 1) fit the slot-use
// events; otherwise logs an error naming the map and the value, and the station must not be used.
bool CheckStation(std::string_view mapName, int stationId, int slotCount);
}  // namespace StationWireLimits

}  // namespace Marvane
