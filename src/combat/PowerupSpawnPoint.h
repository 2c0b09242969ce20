#pragma once

#include <string>

#include "combat/ItemGiver.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Marvane {

// A hand-placed point of a map where the spawner puts a pickup of the kind it asks for.
class PowerupSpawnPoint : public Engine::Component {
public:
    // The kind wanted here; a kind without templates (such as Random) takes any template.
    PowerupType powerupType = PowerupType::Random;
    // When not empty, only templates with this exact buff id qualify.
    std::string buffId;
    // The pickup standing on the point; a destroyed one leaves the point free.
    Engine::Ref<ItemGiver> spawner;

    bool IsFree() const { return !spawner; }
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
