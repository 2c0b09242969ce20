#include "karts/KartTemplate.h"

#include <memory>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemCaster.h"
#include "karts/Gyroscope.h"
#include "app/sound/SmartAudioSource.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "karts/KartInput.h"
#include "karts/KartVisual.h"
#include "karts/KartWheel.h"
#include "karts/Rotator.h"
#include "karts/TireMarkMaker.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkKartEntityEventListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

using Engine::GameObject;
using Engine::Vector3;

static_assert(Marvane::SpawnableEntityIds::Names[Marvane::SpawnableEntityIds::Kart_Container] ==
              KartTemplate::kContainerName);

// The skin's sound sources. Only the engine loop follows the listener's range by itself; the
// others are started and stopped by the kart audio.
void KartTemplate::BuildAudio(GameObject& visualObject) {
    auto* container = visualObject.AddComponent<KartAudioDataContainer>();
    auto source = [&](const char* name, bool loop, bool manual) {
        GameObject* go = GameObject::Create(name, visualObject.transform());
        go->SetLayer(visualObject.layer());
        auto* audio = go->AddComponent<Engine::AudioSource>();
        audio->loop = loop;
        audio->playOnAwake = false;
        audio->spatialBlend = 1;
        auto* smart = go->AddComponent<Marvane::SmartAudioSource>();
        smart->playManually = manual;
        return smart;
    };
    container->engineSnd = source("EngineSound", true, false);
    container->oneShotSource = source("OneShotSound", false, true);
    container->smokeSource = source("SmokeSound", true, true);
    container->surfaceSource = source("SurfaceSound", true, true);
    container->boostSnd = ConditionalSound(source("BoostSound", true, true), 0.6f, 2.0f, 1.5f);
    container->tireSnd = ConditionalSound(source("TireSound", true, true), 0.7f, 4.0f, 3.0f);
}

void KartTemplate::Build(GameObject& root) {
    const int layer = Engine::LayerMask::Kart;
    root.SetLayer(layer);
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetAngularDrag(0);
    body->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    auto* kart = root.AddComponent<Kart>();

    GameObject* rotator = GameObject::Create("Rotator", root.transform());
    rotator->SetLayer(layer);
    rotator->AddComponent<Scripts::Kart::Rotator>();
    auto* box = rotator->AddComponent<Engine::BoxCollider>();
    box->SetSize({2, 1, 3});
    box->SetCenter({0, 0.55f, 0});
    // Walls and karts act through the vehicle's own wall handling, not through friction.
    auto slick = std::make_shared<Engine::PhysicMaterial>(0.0f, 0.0f);
    slick->frictionCombine = Engine::PhysicMaterialCombine::Minimum;
    box->SetSharedMaterial(slick);

    GameObject* holder = GameObject::Create("VisualHolder", rotator->transform());
    holder->SetLayer(layer);
    GameObject* visualObject = GameObject::Create("Visual", holder->transform());
    visualObject->SetLayer(layer);
    auto* visual = visualObject->AddComponent<KartVisual>();

    const struct {
        const char* name;
        float x, z;
    } corners[] = {
        {"WheelFL", -kWheelHalfTrack, kWheelHalfBase},
        {"WheelFR", kWheelHalfTrack, kWheelHalfBase},
        {"WheelRL", -kWheelHalfTrack, -kWheelHalfBase},
        {"WheelRR", kWheelHalfTrack, -kWheelHalfBase},
    };
    for (const auto& corner : corners) {
        GameObject* wheelObject = GameObject::Create(corner.name, visualObject->transform());
        wheelObject->SetLayer(layer);
        wheelObject->transform()->SetLocalPosition({corner.x, 0, corner.z});
        auto* wheel = wheelObject->AddComponent<KartWheel>();
        wheelObject->AddComponent<TireMarkMaker>();
        GameObject* tyre = GameObject::Create("Tyre", wheelObject->transform());
        tyre->SetLayer(layer);
        wheel->visualWheel = tyre->transform();
        visual->wheels.push_back(wheel);
    }
    for (const char* slot : {"WeaponSlotRoof", "WeaponSlotBack"}) {
        GameObject* go = GameObject::Create(slot, visualObject->transform());
        go->SetLayer(layer);
        (std::string(slot) == "WeaponSlotRoof" ? visual->weaponSlotRoof : visual->weaponSlotBack) = go;
    }
    visual->weaponSlotRoof->transform()->SetLocalPosition({0, 1.2f, -0.3f});
    visual->weaponSlotBack->transform()->SetLocalPosition({0, 0.8f, -1.4f});
    BuildAudio(*visualObject);
    root.AddComponent<KartAudio>();

    // What the kart creator copies from the skin visual.
    kart->rotator = rotator->transform();
    kart->visualHolder = holder->transform();
    kart->vehicleModel = visualObject->transform();
    kart->wheels = visual->wheels;
    kart->weaponSlotRoof = visual->weaponSlotRoof;
    kart->weaponSlotBack = visual->weaponSlotBack;
}

void KartTemplate::BuildContainer(GameObject& root) {
    Build(root);
    root.AddComponent<ItemCaster>();
    root.AddComponent<KartInput>();
    root.AddComponent<Marvane::NetworkKartBehaviour>();
    root.AddComponent<Marvane::NetworkKartEntityEventListener>();
    auto* kart = root.GetComponent<Kart>();
    auto* guard = kart->rotator->gameObject()->AddComponent<Gyroscope>();
    guard->rotator = kart->rotator;
}

void KartTemplate::Register(Engine::SceneSystem& scenes) {
    if (!scenes.HasTemplate(kName)) scenes.RegisterTemplate(kName, [](GameObject& root) { Build(root); });
    if (!scenes.HasTemplate(kContainerName))
        scenes.RegisterTemplate(kContainerName, [](GameObject& root) { BuildContainer(root); });
    // The wheels' surface particles, by the names the effects data gives them.
    if (const auto* data = ::Model::StaticDatas::StaticDataLoader::Current()) {
        const auto& surface = data->VFXData().surface;
        for (const std::string* name : {&surface.mudPrefab, &surface.sandPrefab, &surface.groundPrefab, &surface.grassPrefab})
            if (!name->empty() && !scenes.HasTemplate(*name))
                scenes.RegisterTemplate(*name, [](GameObject& root) { root.AddComponent<Engine::ParticleSystem>(); });
    }
}

}  // namespace TarnwellKartPhysics
