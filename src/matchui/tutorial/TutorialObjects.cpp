/*
 * Turns the "tutorialObjects" section of a map into a TutorialObjects component with its child
 * objects. The overload taking a map name reads and parses the file, then hands the section to the
 * JSON overload, which creates a root object and hangs the points, arrow, gates, waypoints and
 * loot box spawner under it. Stations and points of interest are looked up in the scene, so they
 * have to be there first. A name that isn't found is logged and leaves its reference empty, while
 * the rest is still built.
 */
#include "matchui/tutorial/TutorialObjects.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Enumerators.h"
#include "combat/MapJson.h"
#include "combat/PointOfInterest.h"
#include "karts/MapLoader.h"
#include "match/ObjectiveZone.h"
#include "match/WZStation.h"
#include "matchui/tutorial/HintArrow.h"
#include "matchui/tutorial/TutorialLootboxSpawner.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "telemetry/MatchEventNames.h"

namespace Marvane {

namespace {

using json = nlohmann::json;
using MapJson::Array;
using MapJson::Get;
using MapJson::Vec;

// For the three spawn points a missing key arrives here as null JSON, so the object is created
// even then.
Engine::Transform* Point(const std::string& name, const json& position, Engine::Transform* parent) {
    Engine::GameObject* go = Engine::GameObject::Create(name, parent);
    go->transform()->SetPosition(Vec(position));
    return go->transform();
}

// A missing or empty key returns the fallback without a log; an error is logged only for a name
// that does not parse.
PowerupType TypeOf(const json& section, const char* key, PowerupType fallback) {
    PowerupType type = fallback;
    const std::string name = Get<std::string>(section, key, "");
    if (!name.empty() && !Enumerators::TryParseEnum(name, false, type))
        Engine::Debug::LogError("tutorialObjects: unknown " + std::string(key) + " " + name);
    return type;
}

// With duplicate names the first station listed wins.
WZStation* StationNamed(const std::string& name) {
    for (WZStation* station : Engine::FindObjectsOfType<WZStation>(true))
        if (station->Name() == name) return station;
    return nullptr;
}

// Matches on the name of the zone the point tracks, not on the point's own name. Points that track
// no zone are passed over.
PointOfInterest* PointOfInterestOf(const std::string& zoneName) {
    for (PointOfInterest* point : Engine::FindObjectsOfType<PointOfInterest>(true))
        if (ObjectiveZone* zone = point->_zoneToTrack.Get(); zone != nullptr && zone->zoneName == zoneName) return point;
    return nullptr;
}

}  // namespace

TutorialObjects* TutorialObjects::Find() { return Engine::FindObjectOfType<TutorialObjects>(true); }

TutorialObjects* TutorialObjects::Build(const json& section) {
    // Has to come first, because value() throws on JSON that is not an object.
    if (!section.is_object()) return nullptr;
    Engine::GameObject* root = Engine::GameObject::Create("TutorialObjects");
    auto* objects = root->AddComponent<TutorialObjects>();
    Engine::Transform* at = root->transform();

    objects->weaponSpawnPoint = Point("WeaponSpawnPoint", section.value("weaponSpawnPoint", json()), at);
    objects->weaponType = TypeOf(section, "weaponType", PowerupType::SodaLauncher);
    objects->boosterSpawnPoint = Point("BoosterSpawnPoint", section.value("boosterSpawnPoint", json()), at);
    objects->boosterType = TypeOf(section, "boosterType", PowerupType::Nitro);
    objects->lootboxSpawnPoint = Point("LootboxSpawnPoint", section.value("lootboxSpawnPoint", json()), at);

    const std::string station = Get<std::string>(section, "station", "");
    // Leaving the station out is allowed and logs nothing; only a name without a match is an
    // error.
    if (!station.empty()) {
        objects->wzStation = StationNamed(station);
        if (!objects->wzStation) Engine::Debug::LogError("tutorialObjects: no station named " + station);
    }

    // An entry of another kind is skipped like a missing one, since the value() calls below need
    // an object.
    if (auto it = section.find("hintArrow"); it != section.end() && it->is_object()) {
        Engine::GameObject* go = Engine::GameObject::Create("HintArrow", at);
        go->transform()->SetPosition(Vec(it->value("position", json())));
        auto* arrow = go->AddComponent<HintArrow>();
        // The arrow's own current values serve as fallbacks, so a key left out keeps the HintArrow
        // default.
        arrow->yOffset = Get<float>(*it, "yOffset", arrow->yOffset);
        arrow->animationDuration = Get<float>(*it, "animationDuration", arrow->animationDuration);
        arrow->rotation = Vec(it->value("rotation", json()), arrow->rotation);
        objects->hintArrow = arrow;
    }

    int index = 0;
    for (const json& gate : Array(section, "gates")) {
        // Unnamed gates are numbered by their place in the list, counting named ones too: if the
        // first gate has a name and the second has none, the second becomes "Gate1".
        Engine::GameObject* go = Engine::GameObject::Create(Get<std::string>(gate, "name", "Gate" + std::to_string(index)), at);
        go->transform()->SetPosition(Vec(gate.value("position", json())));
        go->AddComponent<Engine::BoxCollider>()->SetSize(Vec(gate.value("size", json()), {1, 3, 1}));
        objects->gates.emplace_back(go);
        ++index;
    }
    // Restarted so the waypoints count from BotWaypoint0, whatever the number of gates.
    index = 0;
    for (const json& waypoint : Array(section, "botWaypoints"))
        objects->botWaypoints.emplace_back(Point("BotWaypoint" + std::to_string(index++), waypoint, at));

    const std::string zone = Get<std::string>(section, "lootboxZone", "");
    if (!zone.empty()) {
        Engine::GameObject* go = Engine::GameObject::Create("TutorialLootboxSpawner", at);
        auto* spawner = go->AddComponent<TutorialLootboxSpawner>();
        // The spawner is kept even when no point matches. Its step handlers test the reference, so
        // it then has no box to show.
        spawner->pointOfInterest = PointOfInterestOf(zone);
        if (!spawner->pointOfInterest) Engine::Debug::LogError("tutorialObjects: no point of interest on " + zone);
        objects->tutorialLootboxSpawner = spawner;
    }
    return objects;
}

TutorialObjects* TutorialObjects::Build(const std::string& map) {
    std::ifstream in(TarnwellKartPhysics::MapLoader::MapPath(map), std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // the next line treats like a missing file.
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return nullptr;
    auto it = root.find("tutorialObjects");
    // A map without the section is an ordinary case and returns quietly, while a section of the
    // wrong kind is logged below.
    if (it == root.end()) return nullptr;
    if (!it->is_object()) {
        Engine::Debug::LogError("The map " + map + ": tutorialObjects is not an object");
        return nullptr;
    }
    return Build(*it);
}

}  // namespace Marvane
