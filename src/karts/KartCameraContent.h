#pragma once

namespace Engine {
class GameObject;
}

namespace TarnwellKartPhysics {

class KartCameraManager;

// The gameplay scene's camera as the scene authors it: the engine camera with the rig's brain
// and the listener, the follow camera (switched on at round start), the map-view camera that is
// the view before it, and the death post-processing (off).
struct KartCameraContent {
    // Fills `cameraObject`; the manager wakes once the scene is built.
    static KartCameraManager* Build(Engine::GameObject& cameraObject);
};

}  // namespace TarnwellKartPhysics
