#pragma once

#ifdef MARVANE_DEV_TOOLS

#include <memory>

#include "combat/Item.h"
#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {

class ItemCaster;
class ItemManager;

// A developer's component: casts one item from the caster on its object every `cooldown`
// seconds, without ever equipping it.
class TestCaster : public Engine::Component {
public:
    Marvane::PowerupType powerupType = Marvane::PowerupType::SodaLauncher;
    // Seconds between two casts.
    float cooldown = 5;
    int ammo = 100;
    ItemCaster* caster = nullptr;
    ItemManager* manager = nullptr;

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void CastAndReschedule();

    Item* _item = nullptr;
    Tweening::SequenceHandle _next;
};

}  // namespace TarnwellKartPhysics

#endif
