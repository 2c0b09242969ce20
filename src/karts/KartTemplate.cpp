/*
 * Assembles karts in code from game objects and registers those recipes as scene templates. When a
 * template runs, Build makes the tree: the root carries the rigidbody and Kart, below it come
 * Rotator, VisualHolder and Visual, and Visual holds the body, wheels, weapon slots, sounds and
 * effects. BuildContainer runs Build and then adds item casting, input, networking and the info
 * panel. PaintSkin recolours a finished kart, finding its body by object name.
 */
#include "karts/KartTemplate.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemCaster.h"
#include "karts/Gyroscope.h"
#include "app/sound/SmartAudioSource.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "karts/KartAudioDataContainer.h"
#include "karts/KartEffects.h"
#include "karts/KartEffectsDataContainer.h"
#include "karts/KartInput.h"
#include "karts/KartShaking.h"
#include "karts/KartVisual.h"
#include "karts/KartWheel.h"
#include "karts/Rotator.h"
#include "karts/TireMarkMaker.h"
#include "netschema/SpawnableEntityIds.h"
#include "matchui/KartInfoPanel.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkKartEntityEventListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshShapes.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

using Engine::GameObject;
using Engine::Vector3;

// The spawnable-entity table and Register must use one name for the container template; if they
// drift apart, the build stops here.
static_assert(Marvane::SpawnableEntityIds::Names[Marvane::SpawnableEntityIds::Kart_Container] ==
              KartTemplate::kContainerName);

// The skin's sound sources. Only the engine loop follows the listener's range by itself; the
// others are started and stopped by the kart audio.
void KartTemplate::BuildAudio(GameObject& visualObject) {
    auto* container = visualObject.AddComponent<KartAudioDataContainer>();
    // Makes a child object with a sound source on it and returns the SmartAudioSource, which is
    // what the container keeps.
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

namespace {

// Links two places: BuildEffects stores this name in the effects data, and Register files a
// template under it.
constexpr const char* kNitroTemplate = "KartNitro";

// Shows until PaintSkin replaces it; the four colours below are not touched by that method.
constexpr Engine::Color kDefaultBodyColor{0.75f, 0.2f, 0.16f};
constexpr Engine::Color kTyreColor{0.1f, 0.1f, 0.11f};
constexpr Engine::Color kHubColor{0.62f, 0.62f, 0.66f};
constexpr Engine::Color kDriverColor{0.18f, 0.24f, 0.42f};
constexpr Engine::Color kHelmetColor{0.92f, 0.9f, 0.84f};

// The skin's effect objects. The shell and the monster wheels start switched off; the
// controller switches them. Durations and lifetimes are the authored look, in seconds.
void BuildEffects(GameObject& visualObject) {
    visualObject.AddComponent<Engine::MeshFilter>();
    auto* container = visualObject.AddComponent<KartEffectsDataContainer>();
    auto child = [&](const char* name) {
        GameObject* go = GameObject::Create(name, visualObject.transform());
        go->SetLayer(visualObject.layer());
        return go;
    };
    auto particles = [&](const char* name, float duration, float lifetime) {
        auto* system = child(name)->AddComponent<Engine::ParticleSystem>();
        system->main.duration = duration;
        system->main.startLifetime.constant = lifetime;
        return system;
    };
    // Left goes into the list first, then right, with one lifetime for both.
    auto pair = [&](const char* left, const char* right, float lifetime) {
        std::vector<Engine::Ref<Engine::ParticleSystem>> systems;
        systems.emplace_back(particles(left, 1, lifetime));
        systems.emplace_back(particles(right, 1, lifetime));
        return ConditionalParticles(std::move(systems));
    };
    container->exhaustParticles = pair("ExhaustL", "ExhaustR", 0.4f);
    container->exhaustBoostReadyParticles = pair("ExhaustReadyL", "ExhaustReadyR", 0.4f);
    container->boostParticles = pair("BoostFlameL", "BoostFlameR", 0.3f);
    container->boostStartParticles = particles("BoostStart", 0.5f, 0.5f);
    // One entry per drift-boost level, authored on the right side.
    for (const char* name : {"DriftSparks1", "DriftSparks2", "DriftSparks3"}) {
        // The list order gives the level: DriftSparks1 lands at index 0 and DriftSparks3 at index
        // 2.
        Engine::ParticleSystem* sparks = particles(name, 1, 0.3f);
        sparks->transform()->SetLocalPosition({0.8f, 0.1f, -1.2f});
        container->driftBoostParticles.emplace_back(sparks);
    }
    container->lightSmokeHealthParticle = particles("LightSmoke", 2, 1.5f);
    container->heavySmokeHealthParticle = particles("HeavySmoke", 2, 2);
    container->collisionParticles = particles("CollisionSparks", 0.3f, 0.3f);
    container->explosionParticles = particles("Explosion", 2, 1);
    container->nitroPrefab = kNitroTemplate;
    GameObject* wheels = child("MonsterWheels");
    container->monsterWheels = wheels->AddComponent<Engine::Animator>();
    wheels->SetActive(false);
    GameObject* shell = child("Invincibility");
    shell->AddComponent<Engine::MeshFilter>();
    container->invincibility = shell->AddComponent<Engine::Animator>();
    shell->SetActive(false);
    container->bloodLustPart.emplace_back(particles("BloodLust", 5, 1));
    container->bloodLustPart.emplace_back(particles("BloodLustTrail", 5, 0.5f));
}

}  // namespace

void KartTemplate::Build(GameObject& root) {
    const int layer = Engine::LayerMask::Kart;
    root.SetLayer(layer);
    auto* body = root.AddComponent<Engine::Rigidbody>();
    body->SetAngularDrag(0);
    // Contacts can push the root but not turn or tip it. The collider and visuals hang under
    // Rotator, so they can be turned apart from the rigidbody.
    body->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    auto* kart = root.AddComponent<Kart>();

    GameObject* rotator = GameObject::Create("Rotator", root.transform());
    rotator->SetLayer(layer);
    rotator->AddComponent<Scripts::Kart::Rotator>();
    auto* box = rotator->AddComponent<Engine::BoxCollider>();
    box->SetSize({2, 1, 3});
    // With height 1 and centre 0.55, the box spans 0.05 to 1.05 in y, leaving a gap of 0.05 above
    // the root's origin.
    box->SetCenter({0, 0.55f, 0});
    // Walls and karts act through the vehicle's own wall handling, not through friction.
    auto slick = std::make_shared<Engine::PhysicMaterial>(0.0f, 0.0f);
    // With Minimum, friction 0 against a surface of 0.6 gives 0; averaging would leave 0.3 and
    // make the kart drag on what it touches.
    slick->frictionCombine = Engine::PhysicMaterialCombine::Minimum;
    box->SetSharedMaterial(slick);

    GameObject* holder = GameObject::Create("VisualHolder", rotator->transform());
    holder->SetLayer(layer);
    GameObject* visualObject = GameObject::Create("Visual", holder->transform());
    visualObject->SetLayer(layer);
    auto* visual = visualObject->AddComponent<KartVisual>();
    // The body alone, under the visual beside the wheels, so a shake tilts the body and leaves
    // the wheels on the ground.
    GameObject* bodyObject = GameObject::Create("Body", visualObject->transform());
    bodyObject->SetLayer(layer);

    // Left is negative x and front is positive z. The row order, FL, FR, RL, RR, is also the order
    // of the wheel lists on the visual and the kart.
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
        // An extra level between the wheel and its models: turning visualWheel moves tyre and hub
        // together and leaves the wheel object itself unturned.
        GameObject* tyre = GameObject::Create("Tyre", wheelObject->transform());
        tyre->SetLayer(layer);
        GameObject* rim =
            Engine::MeshShapes::AddModel(tyre->transform(), Engine::MeshShapes::Cylinder(), {0.72f, 0.38f, 0.72f}, kTyreColor);
        // The cylinder's width, scaled by 0.38, lies along y; a quarter turn about z lays that
        // axis along x, the axle. Only the model is turned, so the Tyre object keeps plain axes.
        rim->transform()->SetLocalRotation(Engine::Quaternion::Euler({0, 0, 90}));
        Engine::MeshShapes::AddModel(tyre->transform(), Engine::MeshShapes::Box(), {0.42f, 0.5f, 0.12f}, kHubColor);
        wheel->visualWheel = tyre->transform();
        visual->wheels.push_back(wheel);
    }
    // The box collider's shape, on the rotator: the body fills it, the driver sits behind its middle;
    // both ride on the body part the shaking tilts.
    Engine::MeshShapes::AddModel(bodyObject->transform(), Engine::MeshShapes::KartBody(), {1.8f, 0.7f, 2.8f},
                                 kDefaultBodyColor, {0, 0.55f, 0})
        ->SetName("BodyModel");
    Engine::MeshShapes::AddModel(bodyObject->transform(), Engine::MeshShapes::Box(), {0.62f, 0.55f, 0.45f}, kDriverColor,
                                 {0, 1.1f, -0.35f})
        ->SetName("DriverModel");
    Engine::MeshShapes::AddModel(bodyObject->transform(), Engine::MeshShapes::Sphere(), {0.46f, 0.46f, 0.46f}, kHelmetColor,
                                 {0, 1.6f, -0.35f})
        ->SetName("HeadModel");
    // The choice below knows two cases, the roof name and anything else as the back, so a third
    // name here would overwrite weaponSlotBack. The slots hang under the visual, not the body, so
    // the shake does not move them.
    for (const char* slot : {"WeaponSlotRoof", "WeaponSlotBack"}) {
        GameObject* go = GameObject::Create(slot, visualObject->transform());
        go->SetLayer(layer);
        (std::string(slot) == "WeaponSlotRoof" ? visual->weaponSlotRoof : visual->weaponSlotBack) = go;
    }
    visual->weaponSlotRoof->transform()->SetLocalPosition({0, 1.2f, -0.3f});
    visual->weaponSlotBack->transform()->SetLocalPosition({0, 0.8f, -1.4f});
    // The data containers are filled before KartAudio and KartEffects are added, so an early
    // lookup by either finds them complete.
    BuildAudio(*visualObject);
    root.AddComponent<KartAudio>();
    BuildEffects(*visualObject);
    root.AddComponent<KartEffects>();
    auto* shaking = visualObject->AddComponent<Marvane::KartShaking>();
    // With no target, KartShaking::Awake falls back to its own transform, the whole visual, and
    // the wheels would shake too. This works whether Awake runs before or after it, as Awake
    // replaces only a null target.
    shaking->target = bodyObject->transform();
    shaking->kart = kart;
    // One period: a nod and a sway that start and end at rest.
    shaking->shakingCurveX = Engine::AnimationCurve{{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, -1}, {1, 0}};
    // Goes to one side and back, where the X curve swings both ways. The default road amplitude
    // for Z is 0, so the sway shows only off the road.
    shaking->shakingCurveZ = Engine::AnimationCurve{{0, 0}, {0.5f, 1}, {1, 0}};

    // What the kart creator copies from the skin visual.
    kart->rotator = rotator->transform();
    kart->visualHolder = holder->transform();
    kart->vehicleModel = visualObject->transform();
    // Has to follow the loops above, which fill the wheel list and the slots.
    kart->wheels = visual->wheels;
    kart->weaponSlotRoof = visual->weaponSlotRoof;
    kart->weaponSlotBack = visual->weaponSlotBack;
}

void KartTemplate::BuildContainer(GameObject& root) {
    // Has to run first: the lines below fetch the Kart it adds and follow the rotator pointer it
    // sets without a null test.
    Build(root);
    root.AddComponent<ItemCaster>();
    root.AddComponent<KartInput>();
    root.AddComponent<Marvane::NetworkKartBehaviour>();
    root.AddComponent<Marvane::NetworkKartEntityEventListener>();
    Marvane::KartInfoPanel::Build(root);
    auto* kart = root.GetComponent<Kart>();
    auto* guard = kart->rotator->gameObject()->AddComponent<Gyroscope>();
    guard->rotator = kart->rotator;
}

// Turns a skin name into an opaque colour: the hash picks hue and strength, then a six-sector hue
// conversion gives the channels. Equal names get equal colours, but two different names may share
// one.
Engine::Color KartTemplate::SkinColor(const std::string& skin) {
    // FNV-1a: stable across runs, machines and peers. Bright and saturated, to stand out on the
    // ground's muted colours.
    std::uint32_t hash = 2166136261u;
    // Reading bytes as unsigned char keeps values above 127 from being sign-extended, and the
    // 32-bit product wraps, which the hash relies on.
    for (unsigned char c : skin) hash = (hash ^ c) * 16777619u;
    const float hue = static_cast<float>(hash % 360u) / 60.0f;
    // Ranges from 0.55 to 0.79, using higher bits so that the strength does not simply follow the
    // hue.
    const float chroma = 0.55f + static_cast<float>((hash >> 9) % 25u) / 100.0f;
    const float x = chroma * (1 - std::fabs(std::fmod(hue, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    // A remainder of 90 gives hue 1.5. With chroma 0.6, x is 0.3, sector 1 sets r to 0.3 and g to
    // 0.6, and adding m, 0.3, yields (0.6, 0.9, 0.3). Hue stays below 6, so the default case is
    // sector 5.
    switch (static_cast<int>(hue)) {
        case 0: r = chroma, g = x; break;
        case 1: r = x, g = chroma; break;
        case 2: g = chroma, b = x; break;
        case 3: g = x, b = chroma; break;
        case 4: r = x, b = chroma; break;
        default: r = chroma, b = x; break;
    }
    // Lifts the channels so that the strongest is 0.9 whatever the chroma; the weakest lands
    // between 0.11 and 0.35.
    const float m = 0.9f - chroma;
    return {r + m, g + m, b + m, 1};
}

// Relies on the name Build gives the body model; renaming it there would leave karts in the
// default colour. A body without a renderer is skipped.
void KartTemplate::PaintSkin(GameObject& root, const std::string& skin) {
    for (Engine::Transform* model : root.GetComponentsInChildren<Engine::Transform>(true))
        if (model->gameObject()->name() == "BodyModel")
            if (auto* renderer = model->gameObject()->GetComponent<Engine::MeshRenderer>())
                renderer->materialColor = SkinColor(skin);
}

// Names are tested before they are registered, so a repeated call leaves earlier templates alone.
// Without static data the explosion and surface templates are skipped, and a later call can still
// add them.
void KartTemplate::Register(Engine::SceneSystem& scenes) {
    if (!scenes.HasTemplate(kName)) scenes.RegisterTemplate(kName, [](GameObject& root) { Build(root); });
    if (!scenes.HasTemplate(kContainerName))
        scenes.RegisterTemplate(kContainerName, [](GameObject& root) { BuildContainer(root); });
    // The nitro flame: its closing animation is the "End" trigger.
    if (!scenes.HasTemplate(kNitroTemplate))
        scenes.RegisterTemplate(kNitroTemplate, [](GameObject& root) { root.AddComponent<Engine::Animator>(); });
    // The wheels' surface particles and the explosion, by the names the effects data gives them.
    if (const auto* data = ::Model::StaticDatas::StaticDataLoader::Current()) {
        const std::string& explosion = data->VFXData().general.kartExplosion;
        if (!explosion.empty() && !scenes.HasTemplate(explosion))
            scenes.RegisterTemplate(explosion, [](GameObject& root) {
                root.AddComponent<Engine::ParticleSystem>()->main.duration = 2;
            });
        // Names are checked one at a time, so surfaces that share a prefab name need only one
        // template, and an empty name registers nothing.
        const auto& surface = data->VFXData().surface;
        for (const std::string* name : {&surface.mudPrefab, &surface.sandPrefab, &surface.groundPrefab, &surface.grassPrefab})
            if (!name->empty() && !scenes.HasTemplate(*name))
                scenes.RegisterTemplate(*name, [](GameObject& root) { root.AddComponent<Engine::ParticleSystem>(); });
    }
}

}  // namespace TarnwellKartPhysics
