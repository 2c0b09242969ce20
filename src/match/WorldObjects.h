#pragma once

namespace Marvane {

// The per-match registry of the map's world objects (pickups, stations). Created once by the
// match service; it holds no lists yet, the pickups and the stations bring theirs.
class WorldObjects {
public:
    // Round start: re-places the pickups on the host. Nothing to place yet.
    void FixPowerupsPosition() {}
    // The round's finish: forgets every object of the match.
    void Dispose() {}
};

}  // namespace Marvane
