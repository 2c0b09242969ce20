/*
 * Builds the gameplay camera hierarchy in code and connects it to a KartCameraManager. The object
 * is held inactive while its components and three children are made, then gets its former state
 * back. The follow camera starts switched off and the map view on, which the manager swaps at
 * round start.
 */
#include "karts/KartCameraContent.h"

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/KartCameraManager.h"
#include "platform/audio/AudioListenerObject.h"
#include "platform/camera/CameraRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"

namespace TarnwellKartPhysics {

namespace {
// The scene's damping, seconds per axis; the forward axis comes from the preset.
constexpr float ORBIT_DAMPING = 1.0f, HEIGHT_DAMPING = 0.5f;
}  // namespace

KartCameraManager* KartCameraContent::Build(Engine::GameObject& cameraObject) {
    // The manager wakes with its fields set, as it does in a built scene.
    const bool wasActive = cameraObject.activeSelf();
    cameraObject.SetActive(false);
    // A camera already on the object is kept, so a second one is not added.
    if (cameraObject.GetComponent<Engine::UI::Camera>() == nullptr) cameraObject.AddComponent<Engine::UI::Camera>();
    cameraObject.AddComponent<Engine::CameraRigBrain>();
    cameraObject.AddComponent<Engine::AudioListenerObject>();

    Engine::GameObject* follow = Engine::GameObject::Create("FollowCamera", cameraObject.transform());
    auto* followCamera = follow->AddComponent<Engine::VirtualCamera>();
    auto* orbit = follow->AddComponent<Engine::OrbitalFollowStage>();
    // The manager reads this value in Awake as the damping to return to after manual orbiting.
    orbit->xDamping = ORBIT_DAMPING;
    orbit->yDamping = HEIGHT_DAMPING;
    follow->AddComponent<Engine::AimStage>();
    follow->SetActive(false);

    Engine::GameObject* map = Engine::GameObject::Create("MapViewCamera", cameraObject.transform());
    auto* mapCamera = map->AddComponent<Engine::VirtualCamera>();
    mapCamera->ForceCameraPosition({0, 60, -60}, Engine::Quaternion::Euler(45, 0, 0));

    Engine::GameObject* post = Engine::GameObject::Create("DeathPostProcessing", cameraObject.transform());
    post->SetActive(false);

    auto* manager = cameraObject.AddComponent<KartCameraManager>();
    manager->virtualCartFollowCamera = followCamera;
    manager->mapViewCamera = mapCamera;
    manager->deathPostProcessing = post;
    // Without loaded static data the manager keeps its own default container.
    if (const auto* data = ::Model::StaticDatas::StaticDataLoader::Current())
        manager->cameraVariationContainer = data->CameraVariationsStaticData();
    // An object that came in inactive stays so, and its manager wakes only when someone activates
    // it.
    cameraObject.SetActive(wasActive);
    return manager;
}

}  // namespace TarnwellKartPhysics
