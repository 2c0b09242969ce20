/*
 * Reads a map file and builds the objects of its "worldObjects" section under one root in the
 * scene. The overload taking a map name finds and parses the file, then passes the section to the
 * overload taking JSON, which does the building. Templates are registered first, because points of
 * interest refer to loot boxes and other items by name. The spawner, the points of interest, the
 * props and the explosives follow, and the scenery section goes to MapScenery last, under the same
 * root.
 */
#include "combat/MapWorldObjects.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "combat/ExplodingEnvironmentalObject.h"
#include "combat/LootboxGiver.h"
#include "combat/MapJson.h"
#include "combat/MapScenery.h"
#include "combat/PointOfInterest.h"
#include "combat/PowerupSpawnPoint.h"
#include "combat/PowerupsController.h"
#include "combat/SmallEnvironmentalObject.h"
#include "karts/MapLoader.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshShapes.h"

namespace Marvane {

namespace {

using json = nlohmann::json;
using MapJson::Array;
using MapJson::Get;
using MapJson::Vec;

// Adds a sphere that detects overlaps without blocking. A zero or negative radius becomes 1, so a
// bad value in the map cannot leave an object that nothing can touch.
Engine::SphereCollider* Trigger(Engine::GameObject& object, float radius) {
    auto* trigger = object.AddComponent<Engine::SphereCollider>();
    trigger->SetRadius(radius > 0 ? radius : 1.0f);
    trigger->SetTrigger(true);
    return trigger;
}

constexpr Engine::Color kItemColor{0.35f, 0.6f, 0.75f};
constexpr Engine::Color kCrateColor{0.6f, 0.43f, 0.25f};
constexpr Engine::Color kBarrelColor{0.78f, 0.16f, 0.12f};

// A loot box shows its rarity: grey, blue, purple, then gold.
Engine::Color RarityColor(ItemRarity rarity) {
    // The default also takes numbers outside the known range, so a rarity of 7 in the file shows
    // as gold.
    switch (static_cast<int>(rarity)) {
        case 0: return {0.7f, 0.72f, 0.75f};
        case 1: return {0.25f, 0.5f, 0.95f};
        case 2: return {0.62f, 0.3f, 0.9f};
        default: return {0.95f, 0.75f, 0.2f};
    }
}

// Registers the loot boxes and other items as templates to be spawned by name later; nothing is
// placed here. Entries without a name are passed over, since nothing could refer to them.
void RegisterTemplates(const json& section) {
    Engine::Engine* engine = Engine::Engine::Current();
    if (engine == nullptr) return;
    for (const json& box : Array(section, "lootboxTemplates")) {
        const std::string name = Get<std::string>(box, "name", "");
        // A name that is already registered keeps its first definition, be it from an earlier
        // entry or an earlier build.
        if (name.empty() || engine->Scenes().HasTemplate(name)) continue;
        const auto rarity = static_cast<ItemRarity>(Get<int>(box, "rarity", 0));
        const float radius = Get<float>(box, "radius", 1.5f);
        // Rarity and radius are copied into the lambda, which runs long after the JSON entry is
        // gone.
        engine->Scenes().RegisterTemplate(name, [rarity, radius](Engine::GameObject& root) {
            root.SetLayer(2);
            Trigger(root, radius);
            Engine::GameObject* model = Engine::GameObject::Create("Model", root.transform());
            model->AddComponent<Engine::MeshRenderer>()->materialColor = RarityColor(rarity);
            Engine::MeshShapes::Shape(*model, Engine::MeshShapes::Box(), {1.2f, 1.2f, 1.2f});
            // Half the box's height of 1.2, so its underside sits at the root's origin and the box
            // stands on the spawn point.
            model->transform()->SetLocalPosition({0, 0.6f, 0});
            root.AddComponent<LootboxGiver>()->itemRarity = rarity;
        });
    }
    for (const json& item : Array(section, "otherItems")) {
        const std::string name = Get<std::string>(item, "name", "");
        if (name.empty() || engine->Scenes().HasTemplate(name)) continue;
        // A missing or malformed size gives a unit cube. The same size goes to the collider and
        // the model, so what is seen matches what is hit.
        const Engine::Vector3 size = Vec(item.value("size", json()), {1, 1, 1});
        engine->Scenes().RegisterTemplate(name, [size](Engine::GameObject& root) {
            root.AddComponent<Engine::BoxCollider>()->SetSize(size);
            root.AddComponent<Engine::MeshRenderer>();
            Engine::MeshShapes::AddModel(root.transform(), Engine::MeshShapes::Box(), size, kItemColor);
        });
    }
}

// The map's zones are made just before, in the scene being built: their settings may not have
// woken yet, so the zones are looked up as they stand.
ObjectiveZone* FindZone(const std::string& name) {
    // The settings' own list is tried first and may hold empty slots. The scene search after it
    // also covers inactive zones; if both fail, the result is null. With duplicate names the first
    // match wins.
    if (ObjectiveZonesSettings* zones = ObjectiveZonesSettings::Instance())
        for (ObjectiveZone* zone : zones->commonZones)
            if (zone != nullptr && zone->zoneName == name) return zone;
    for (ObjectiveZone* zone : Engine::FindObjectsOfType<ObjectiveZone>(true))
        if (zone->zoneName == name) return zone;
    return nullptr;
}

// Creates the spawn points under a container of their own and gives the controller that container
// rather than a list, so a point must be a child of it to count.
void BuildSpawner(const json& spawner, Engine::Transform* parent) {
    Engine::GameObject* object = Engine::GameObject::Create("PowerupsController", parent);
    Engine::GameObject* container = Engine::GameObject::Create("PowerupSpawnPoints", object->transform());
    int index = 0;
    for (const json& p : Array(spawner, "points")) {
        Engine::GameObject* go = Engine::GameObject::Create("PowerupSpawnPoint" + std::to_string(index++), container->transform());
        go->transform()->SetPosition(Vec(p.value("position", json())));
        auto* point = go->AddComponent<PowerupSpawnPoint>();
        point->powerupType = static_cast<PowerupType>(Get<int>(p, "type", 0));
        point->buffId = Get<std::string>(p, "buffId", "");
    }
    auto* controller = object->AddComponent<PowerupsController>();
    controller->_spawnPointsContainer = container->transform();
    controller->_config._totalAmount = Get<int>(spawner, "totalAmount", 4);
    controller->_config._canRespawn = Get<bool>(spawner, "canRespawn", true);
}

// The whole section is passed along with the entry because the loot boxes and other items are
// shared: every point of interest gets the full lists, while its zone, points and amounts are its
// own.
void BuildPoi(const json& poi, const json& section, Engine::Transform* parent) {
    const std::string zoneName = Get<std::string>(poi, "zone", "");
    Engine::GameObject* object = Engine::GameObject::Create("PointOfInterest " + zoneName, parent);
    Engine::GameObject* container = Engine::GameObject::Create("POISpawnPoints", object->transform());
    int index = 0;
    for (const json& p : Array(poi, "points")) {
        Engine::GameObject* go = Engine::GameObject::Create("POISpawnPoint" + std::to_string(index++), container->transform());
        go->transform()->SetPosition(Vec(p.value("position", json())));
        auto* point = go->AddComponent<POISpawnPoint>();
        point->itemType = static_cast<POIItemType>(Get<int>(p, "itemType", 1));
        point->lootboxRarity = static_cast<ItemRarity>(Get<int>(p, "rarity", 0));
    }
    auto* component = object->AddComponent<PointOfInterest>();
    // Null when no zone bears the name; the object is built all the same.
    component->_zoneToTrack = FindZone(zoneName);
    component->_spawnPointsContainer = container->transform();
    component->_config._totalAmount = Get<int>(poi, "totalAmount", 2);
    component->_config._lootboxesAmount = Get<int>(poi, "lootboxesAmount", 1);
    // Rarity is stored next to the template name, so a box can be chosen by rarity without
    // spawning it.
    for (const json& box : Array(section, "lootboxTemplates"))
        component->_config.lootboxes.push_back(
            {Get<std::string>(box, "name", ""), static_cast<ItemRarity>(Get<int>(box, "rarity", 0))});
    for (const json& item : Array(section, "otherItems"))
        component->_config.otherItems.push_back(Get<std::string>(item, "name", ""));
}

// Shared by small props and explosives. T must have an explosionEffectTemplate field; the typed
// pointer is returned so the caller can set what only its own type has.
template <typename T>
T* Prop(const json& p, Engine::Transform* parent, const char* fallbackName, float triggerRadius,
        const std::shared_ptr<Engine::Mesh>& shape, Engine::Color color) {
    Engine::GameObject* go = Engine::GameObject::Create(Get<std::string>(p, "name", fallbackName), parent);
    go->transform()->SetPosition(Vec(p.value("position", json())));
    Trigger(*go, triggerRadius);
    Engine::GameObject* model = Engine::GameObject::Create("Model", go->transform());
    model->AddComponent<Engine::MeshRenderer>()->materialColor = color;
    // The model follows the trigger but never shrinks below 0.6: a trigger radius of 1 gives 1.4,
    // and 0.3 would give 0.42 and is raised to 0.6.
    const float size = std::max(0.6f, triggerRadius * 1.4f);
    Engine::MeshShapes::Shape(*model, shape, {size, size, size});
    // Lifts the model by half its size so that it stands on the authored position instead of being
    // sunk into it.
    model->transform()->SetLocalPosition({0, size * 0.5f, 0});
    auto* prop = go->AddComponent<T>();
    prop->explosionEffectTemplate = Get<std::string>(p, "effect", "");
    return prop;
}

}  // namespace

// Also callable with a section that is already parsed. The order matters: templates come before
// the objects that name them.
void MapWorldObjects::Build(const json& section) {
    if (!section.is_object()) return;
    RegisterTemplates(section);
    Engine::Transform* root = Engine::GameObject::Create("WorldObjects")->transform();
    if (auto it = section.find("powerupSpawner"); it != section.end() && it->is_object()) BuildSpawner(*it, root);
    for (const json& poi : Array(section, "pointsOfInterest")) BuildPoi(poi, section, root);
    for (const json& p : Array(section, "props"))
        Prop<SmallEnvironmentalObject>(p, root, "SmallProp", Get<float>(p, "radius", 1.0f), Engine::MeshShapes::Box(),
                                       kCrateColor);
    for (const json& p : Array(section, "explosives")) {
        auto* explosive = Prop<ExplodingEnvironmentalObject>(p, root, "Explosive", Get<float>(p, "triggerRadius", 1.0f),
                                                             Engine::MeshShapes::Cylinder(), kBarrelColor);
        // This is the reach of the blast, separate from "triggerRadius", which sized the touch
        // trigger and the model above.
        explosive->_radius = Get<float>(p, "radius", 5.0f);
        explosive->_damage = Get<int>(p, "damage", 0);
        // Each layer number sets one bit: [2, 8] gives 4 + 256 = 260. Entries that are not whole
        // numbers from 0 to 31 are skipped, as a shift by them would be undefined or meaningless.
        int mask = 0;
        for (const json& layer : Array(p, "impactLayers"))
            if (layer.is_number_integer() && layer.get<int>() >= 0 && layer.get<int>() < 32) mask |= 1 << layer.get<int>();
        // With no usable layer all bits are set, so an explosive without "impactLayers" affects
        // every layer rather than none.
        explosive->_impactMask = mask != 0 ? mask : ~0;
    }
    if (auto it = section.find("scenery"); it != section.end()) MapScenery::Build(*it, root);
}

// A file that cannot be opened, text that does not parse and a map without the section all end
// quietly, since a map need not have world objects. Only a section of the wrong type is logged.
void MapWorldObjects::Build(const std::string& map) {
    std::ifstream in(TarnwellKartPhysics::MapLoader::MapPath(map), std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off; broken text yields a discarded value, tested on the
    // next line.
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return;
    auto it = root.find("worldObjects");
    if (it == root.end()) return;
    if (!it->is_object()) {
        Engine::Debug::LogError("The map " + map + ": worldObjects is not an object");
        return;
    }
    Build(*it);
}

}  // namespace Marvane
