#pragma once

#include "platform/engine/Component.h"

namespace TarnwellKartPhysics {

class ItemCaster;
class Kart;

// The bridge from a driver to the kart's input setters, on every kart object. Each frame it
// hands its five targets to the kart while the kart may move; the player's bridges fill them
// from the touch controls and the bots' drivers fill them themselves. A bare bridge holds the
// kart's inputs at its targets (zero unless someone sets them).
class KartInput : public Engine::Component {
public:
    // The kart and the item caster on the same object, found on wake; none when missing.
    Kart* theKart = nullptr;
    ItemCaster* caster = nullptr;
    float targetAccel = 0.0f;
    float targetBrake = 0.0f;
    float targetSteer = 0.0f;
    bool drifting = false;
    bool boosting = false;

    void Awake() override;
    void Update() override;
};

}  // namespace TarnwellKartPhysics
