#pragma once

#include "app/sound/SoundSettings.h"
#include "combat/EnvironmentalObject.h"

namespace Marvane {

// A small destructible decoration of a map (a crate, a bush) that a kart or a projectile breaks by
// running into it. The match server removes every one of them at round start.
class SmallEnvironmentalObject : public EnvironmentalObject {
public:
    SoundType _destroyingSound = SoundType::DestroyingOrganic;

    // A kart breaking the prop also plays its sound at the prop; a projectile breaks it silently.
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Marvane
