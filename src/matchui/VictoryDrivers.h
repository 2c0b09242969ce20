#pragma once

#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane::Contexts {

class DriverObjectSelector;

// One podium place of the last victory: the suit its driver wore.
struct DriverSkin {
    Enumerators::DriverSuit suit = Enumerators::DriverSuit::Suit1;
};

// A podium of driver models that shows the last victory's drivers again, in their suits and
// idle loops, when its scene object starts.
class VictoryDrivers : public Engine::Component {
public:
    std::vector<Engine::Ref<DriverObjectSelector>> drivers;
    // The last victory's podium, first place first; the results screen writes it anew at every
    // victory.
    static inline std::vector<DriverSkin> Skins;

    void Start() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane::Contexts
