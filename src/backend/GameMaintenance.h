#pragma once

namespace Marvane {

// The maintenance switch read from title data, with the web-site link shown during maintenance.
class GameMaintenance {
public:
    void Initialize() {}
};

}  // namespace Marvane
