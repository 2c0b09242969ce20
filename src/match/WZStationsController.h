#pragma once

namespace Marvane {

// The match's upgrade stations. What the kart slots read of them now is one match-wide flag:
// the own player left a station within the last half second (the stations set it once they
// exist; until then it stays false).
class WZStationsController {
public:
    static inline bool LeftStationRecently = false;
};

}  // namespace Marvane
