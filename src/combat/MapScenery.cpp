/*
 * Turns the "scenery" section of a map into scene objects, all gathered under one "Scenery"
 * object. Each builder reads its own part of the JSON through the tolerant readers, creates
 * objects and hands the values to components that do the work once the scene runs. Suns and gifts
 * are not placed directly: they are registered with the scenes as named templates, and the mood
 * presets and the gift spawner keep only the names. Builders whose component needs its data at
 * wake switch the object off, fill the component and switch it on again.
 */
#include "combat/MapScenery.h"

#include <string>

#include <nlohmann/json.hpp>

#include "combat/ChistmasGiftSpawner.h"
#include "combat/ChristmasGift.h"
#include "combat/CullDistance.h"
#include "combat/CullManager.h"
#include "combat/EnrivonmentMoodsController.h"
#include "combat/MapJson.h"
#include "combat/TrainSetup.h"
#include "combat/TumbleweedMovement.h"
#include "karts/TiresPhysics.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshShapes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Camera.h"

namespace Marvane {

namespace {

using json = nlohmann::json;
using MapJson::Array;
using MapJson::Get;
using MapJson::Vec;

// The camera layer the rolling scenery is drawn on (150 m).
constexpr int kSceneryLayer = 30;

// Accepts three or four numbers and takes a missing alpha as 1, so [0.2, 0.4, 0.6] is opaque. An
// array of another length, or with one entry that is not a number, gives the whole fallback rather
// than a partly read color.
Engine::Color ColorOf(const json& j, Engine::Color fallback = Engine::Color::White()) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return fallback;
    for (const auto& v : j)
        if (!v.is_number()) return fallback;
    return Engine::Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
}

// Makes a named light template a mood can refer to. The first registration of a name wins: two
// moods that share a sun name share the first one's color and intensity, and the values of the
// second are dropped. An empty name means the mood has no sun of its own to register.
void RegisterSun(const std::string& name, Engine::Color color, float intensity) {
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr || name.empty() || engine->Scenes().HasTemplate(name)) return;
    // The color and intensity are captured by value because the lambda is kept and run after this
    // call has returned.
    engine->Scenes().RegisterTemplate(name, [color, intensity](Engine::GameObject& root) {
        auto* light = root.AddComponent<Engine::Light>();
        light->color = color;
        light->intensity = intensity;
    });
}

void BuildMoods(const json& section, Engine::Transform* parent) {
    if (auto it = section.find("sun"); it != section.end() && it->is_object()) {
        auto* sun = Engine::GameObject::Create("Directional Light", parent)->AddComponent<Engine::Light>();
        // A missing key comes back as a null value, which ColorOf refuses, so an unspecified color
        // ends up white. The other color and position reads here rely on the same path.
        sun->color = ColorOf(it->value("color", json()));
        sun->intensity = Get<float>(*it, "intensity", 1.0f);
        Engine::RenderSettings::SetSun(sun);
    }
    const json& moods = Array(section, "moods");
    if (moods.empty()) return;
    Engine::GameObject* object = Engine::GameObject::Create("EnvironmentMoods", parent);
    // Kept inactive while the presets are added, so that the controller does not wake with an
    // empty list.
    object->SetActive(false);
    auto* controller = object->AddComponent<EnrivonmentMoodsController>();
    for (const json& m : moods) {
        EnvironmentMoodPreset preset;
        preset.id = static_cast<EnvironmentMoodId>(Get<int>(m, "id", 0));
        preset.SkyboxMaterial = {Get<std::string>(m, "sky", ""), ColorOf(m.value("skyColor", json()))};
        preset.SunSource = Get<std::string>(m, "sun", "");
        // Registered under the very name stored in the preset, since that name is the link between
        // the two.
        RegisterSun(preset.SunSource, ColorOf(m.value("sunColor", json())), Get<float>(m, "sunIntensity", 1.0f));
        preset.mapBoundsColor = ColorOf(m.value("mapBoundsColor", json()));
        controller->_presets.push_back(preset);
    }
    object->SetActive(true);
}

void BuildTumbleweeds(const json& section, Engine::Transform* parent) {
    int index = 0;
    for (const json& t : Array(section, "tumbleweeds")) {
        Engine::GameObject* go = Engine::GameObject::Create("Tumbleweed" + std::to_string(index++), parent);
        go->SetLayer(kSceneryLayer);
        go->transform()->SetPosition(Vec(t.value("position", json())));
        // One radius sizes the whole ball: at 0.6 the solid collider is 0.6, the trigger 0.72 and
        // the model 1.2 across. Change them together, or the ball will seem to float or sink.
        const float radius = Get<float>(t, "radius", 0.6f);
        go->AddComponent<Engine::Rigidbody>()->SetMass(Get<float>(t, "mass", 1.0f));
        go->AddComponent<Engine::SphereCollider>()->SetRadius(radius);
        // A little larger than the ball, so it meets a prop's trigger before it rests on it.
        auto* trigger = go->AddComponent<Engine::SphereCollider>();
        trigger->SetRadius(radius * 1.2f);
        trigger->SetTrigger(true);
        // The model is a child so that its shape and size stay apart from the root, which carries
        // the body and the colliders.
        Engine::GameObject* model = Engine::GameObject::Create("Model", go->transform());
        model->AddComponent<Engine::MeshRenderer>()->materialColor = {0.7f, 0.58f, 0.34f};
        Engine::MeshShapes::Shape(*model, Engine::MeshShapes::Sphere(), {radius * 2, radius * 2, radius * 2});
        go->AddComponent<TumbleweedMovement>();
    }
}

void BuildTyreStacks(const json& section, Engine::Transform* parent) {
    int index = 0;
    for (const json& s : Array(section, "tyreStacks")) {
        Engine::GameObject* stack = Engine::GameObject::Create("TyreStack" + std::to_string(index++), parent);
        stack->transform()->SetPosition(Vec(s.value("position", json())));
        const Engine::Vector3 size(1.0f, 0.4f, 1.0f);
        const int tyres = Get<int>(s, "tyres", 3);
        // The count from the file is capped at 8; zero or a negative number leaves an empty stack
        // object.
        for (int i = 0; i < tyres && i < 8; ++i) {
            Engine::GameObject* tyre = Engine::GameObject::Create("Tyre", stack->transform());
            tyre->SetLayer(kSceneryLayer);
            // The half step puts a tyre's centre half its height above its base: with a height of
            // 0.4 the centres lie at 0.2, 0.6 and 1.0, so each tyre rests on the one below.
            tyre->transform()->SetLocalPosition({0, size.y * (static_cast<float>(i) + 0.5f), 0});
            tyre->AddComponent<Engine::BoxCollider>()->SetSize(size);
            auto* trigger = tyre->AddComponent<Engine::BoxCollider>();
            trigger->SetSize(size * 1.2f);
            trigger->SetTrigger(true);
            // The mass is per tyre, not per stack: three tyres at 10 weigh 30 together. Each has
            // its own body, so a stack can come apart.
            tyre->AddComponent<Engine::Rigidbody>()->SetMass(Get<float>(s, "mass", 10.0f));
            tyre->AddComponent<TiresPhysics>();
        }
    }
}

void BuildTrain(const json& train, Engine::Transform* parent) {
    Engine::Engine* engine = Engine::Engine::Current();
    // The template is registered before the setup object is switched on below, so it is there when
    // the setup wakes.
    if (engine != nullptr) TrainSetup::RegisterTemplate(engine->Scenes());
    Engine::GameObject* object = Engine::GameObject::Create("TrainSetup", parent);
    object->transform()->SetRotation(Engine::Quaternion::Euler(Vec(train.value("rotation", json()))));
    Engine::GameObject* start = Engine::GameObject::Create("StartPoint", object->transform());
    // Both points are set in world space after the parent has been turned, so the rotation does
    // not move them from the coordinates in the file.
    start->transform()->SetPosition(Vec(train.value("start", json())));
    Engine::GameObject* target = Engine::GameObject::Create("TargetPoint", object->transform());
    target->transform()->SetPosition(Vec(train.value("target", json())));
    // Inactive until both points are assigned; the setup would otherwise wake without a track.
    object->SetActive(false);
    auto* setup = object->AddComponent<TrainSetup>();
    setup->startPoint = Engine::Ref<Engine::Transform>(start->transform());
    setup->targetPoint = Engine::Ref<Engine::Transform>(target->transform());
    object->SetActive(true);
}

void BuildGiftSpawner(const json& spawner, Engine::Transform* parent) {
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::GameObject* object = Engine::GameObject::Create("ChistmasGiftSpawner", parent);
    // The points become children of the spawner object before its component is added and woken.
    int index = 0;
    for (const json& p : Array(spawner, "points"))
        Engine::GameObject::Create("GiftPoint" + std::to_string(index++), object->transform())->transform()->SetPosition(Vec(p));
    object->SetActive(false);
    auto* component = object->AddComponent<ChistmasGiftSpawner>();
    for (const json& t : Array(spawner, "templates")) {
        const std::string name = Get<std::string>(t, "name", "");
        if (name.empty()) continue;
        // The name is listed even when its template already exists or there is no engine; only the
        // registration below is skipped then.
        component->giftTemplates.push_back(name);
        if (engine == nullptr || engine->Scenes().HasTemplate(name)) continue;
        const float radius = Get<float>(t, "radius", 1.0f);
        const Engine::Color color = ColorOf(t.value("color", json()));
        engine->Scenes().RegisterTemplate(name, [radius, color](Engine::GameObject& root) {
            auto* trigger = root.AddComponent<Engine::SphereCollider>();
            trigger->SetRadius(radius);
            trigger->SetTrigger(true);
            auto* model = Engine::GameObject::Create("Model", root.transform())->AddComponent<Engine::MeshRenderer>();
            model->materialColor = color;
            // The box is 1.2 times the radius along each side, so at radius 1 it reaches 0.6 from
            // the centre and stays inside the trigger.
            Engine::MeshShapes::Shape(*model->gameObject(), Engine::MeshShapes::Box(), {radius * 1.2f, radius * 1.2f, radius * 1.2f});
            root.AddComponent<ChristmasGift>();
        });
    }
    object->SetActive(true);
}

}  // namespace

// The culling takes the scene's Cullables as it wakes, so it comes after the props it tracks.
void MapScenery::Build(const json& section, Engine::Transform* parent) {
    if (!section.is_object()) return;
    Engine::Transform* root = Engine::GameObject::Create("Scenery", parent)->transform();
    BuildMoods(section, root);
    BuildTumbleweeds(section, root);
    BuildTyreStacks(section, root);
    // The type is checked first because value(), which the builders call on this entry, throws on
    // anything but an object.
    if (auto it = section.find("train"); it != section.end() && it->is_object()) BuildTrain(*it, root);
    if (auto it = section.find("giftSpawner"); it != section.end() && it->is_object()) BuildGiftSpawner(*it, root);
    if (Get<bool>(section, "cullManager", false)) Engine::GameObject::Create("CullManager", root)->AddComponent<CullManager>();
    // The camera is not part of the scenery root and may outlive it, hence the test for an
    // existing component: building again must not add a second one. A matchmaking server skips
    // this, and so does a scene without a main camera.
    if (Get<bool>(section, "cameraCullDistance", false) && !NetworkManager::IsMatchmakingServer())
        if (Engine::UI::Camera* camera = Engine::UI::Camera::main())
            if (camera->gameObject()->GetComponent<CullDistance>() == nullptr) camera->gameObject()->AddComponent<CullDistance>();
}

}  // namespace Marvane
