#pragma once

#include "app/SceneInstance.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Engine {
class GameObject;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// One place a kart can start from, and the kart spawned there last. The point is free while
// that kart is none or destroyed.
struct VehicleSpawnPoint {
    Engine::Ref<Engine::Transform> point;
    Engine::Ref<TarnwellKartPhysics::Kart> spawnedVehicle;

    bool IsFree() const { return !spawnedVehicle; }
};

// The gameplay scene's spawn points: each child object is one, in child order. Every kart of the
// match is parented under it. One per scene: a second one logs an error and is not used.
class KartSpawnPoints : public SceneInstance<KartSpawnPoints> {
public:
    // Gathers the "spawn" markers under `mapRoot` (the loaded map) into a new KartSpawnPoints
    // object, in the map's order; the object is made even without any marker.
    static KartSpawnPoints* FromMapMarkers(Engine::GameObject* mapRoot);
};

}  // namespace Marvane
