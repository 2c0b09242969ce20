/*
 * Turns a map's zone markers into live zones and lays the title data over the scene's objective
 * numbers. FromMapMarkers builds a sleeping holder, hangs the zones under it, adds the settings
 * component and wakes it. Waking runs Awake, which registers the component, collects the zones and
 * then passes the title settings to ApplyTitleSettings. The two override tables tie the data's key
 * names to fields, and the tiling vector goes through its own pair of JSON converters because it
 * is no plain number.
 */
#include "match/ObjectiveZonesSettings.h"

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "match/GameplayManager.h"
#include "karts/MapLoader.h"
#include "match/ObjectiveZone.h"
#include "platform/physics/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/MeshShapes.h"

namespace Marvane {

namespace {
// The last value is the alpha: at 0.35 the ground stays visible through the disc.
constexpr Engine::Color kZoneColor{1.0f, 0.82f, 0.25f, 0.35f};
}  // namespace

const JsonOverrideTable<ObjectiveZonesSettings::Classic>& ObjectiveZonesSettings::Classic::OverrideMembers() {
    // Built on the first call and shared by every later one. The strings are the keys looked up in
    // the title data, so renaming one cuts off the data that uses the old name, while a field can
    // be renamed freely.
    static const auto table = JsonOverrideTable<Classic>("ObjectiveZonesSettings.Classic")
                                  .Member("startDelay", &Classic::startDelay)
                                  .Member("shrinkDuration", &Classic::shrinkDuration)
                                  .Member("shrinkCount", &Classic::shrinkCount)
                                  .Member("stableZoneDuration", &Classic::stableZoneDuration)
                                  .Member("finishDelay", &Classic::finishDelay)
                                  .Member("minZoneRadius", &Classic::minZoneRadius)
                                  .Member("maxZoneRadius", &Classic::maxZoneRadius)
                                  .Member("ignoreZoneDamageAfterDeath", &Classic::ignoreZoneDamageAfterDeath)
                                  .Member("wzStationsAlwaysOpen", &Classic::wzStationsAlwaysOpen);
    return table;
}

// The zone list is the scene's, never data's, so it is not in the table.
const JsonOverrideTable<ObjectiveZonesSettings>& ObjectiveZonesSettings::OverrideMembers() {
    static const auto table =
        JsonOverrideTable<ObjectiveZonesSettings>("ObjectiveZonesSettings")
            .Member("reachZoneTimeframe", &ObjectiveZonesSettings::reachZoneTimeframe)
            .Member("stayInZoneTimeframe", &ObjectiveZonesSettings::stayInZoneTimeframe)
            .Member("outOfZoneDamage", &ObjectiveZonesSettings::outOfZoneDamage)
            .Member("checkZoneInterval", &ObjectiveZonesSettings::checkZoneInterval)
            .Property("forceFieldTiling", &ObjectiveZonesSettings::ForceFieldTilingJson,
                      &ObjectiveZonesSettings::SetForceFieldTilingJson)
            .Member("useClassicSettings", &ObjectiveZonesSettings::useClassicSettings)
            .Member("classicSettings", &ObjectiveZonesSettings::classicSettings);
    return table;
}

// Writes the same two keys that SetForceFieldTilingJson reads, so a written value can be read
// back.
nlohmann::json ObjectiveZonesSettings::ForceFieldTilingJson() const {
    return {{"x", forceFieldTiling.x}, {"y", forceFieldTiling.y}};
}

// A vector is written as {"x": .., "y": ..}; a member it names that is no number is skipped.
void ObjectiveZonesSettings::SetForceFieldTilingJson(nlohmann::json value) {
    // Anything but an object is refused as a whole, so both tiling components keep their values.
    if (!value.is_object()) {
        JsonOverrides::WarnUnconverted("ObjectiveZonesSettings", "forceFieldTiling",
                                       std::string("expected an object, not ") + JsonOverrides::KindName(value));
        return;
    }
    // The pairs hold pointers to the members, so a conversion writes straight into the tiling.
    // Each name stands alone: {"x": 40} turns the default 30, 20 into 40, 20.
    for (auto [name, field] : {std::pair{"x", &forceFieldTiling.x}, std::pair{"y", &forceFieldTiling.y}}) {
        auto it = value.find(name);
        if (it == value.end()) continue;
        std::string error;
        if (!JsonOverrides::ConvertValue(*it, *field, error))
            JsonOverrides::WarnUnconverted("ObjectiveZonesSettings", std::string("forceFieldTiling.") + name, error);
    }
}

void ObjectiveZonesSettings::Awake() {
    // The first component stays registered. A second one returns before it collects zones or reads
    // any title data.
    if (_instance) {
        Engine::Debug::LogError(gameObject()->name() +
                                " has ObjectiveZonesSettings component, but it already exists in the scene. Should be "
                                "only one!");
        return;
    }
    _instance = Engine::Ref<ObjectiveZonesSettings>(this);
    // Collected before the tutorial check below, so a tutorial has its zones too and misses only
    // the title data.
    commonZones = gameObject()->GetComponentsInChildren<ObjectiveZone>(false);

    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
    // Without a gameplay manager the mode is unknown, and the scene is treated like any other: the
    // title data applies.
    if (gameplay != nullptr && gameplay->GameplayMode() == Enumerators::GameplayMode::Tutorial) return;
    auto* titleData = ServiceLocator::TryGet<TitleDataManager>();
    ApplyTitleSettings(titleData != nullptr ? titleData->TitleSettings() : nullptr);
}

void ObjectiveZonesSettings::ApplyTitleSettings(const nlohmann::json* settings) {
    if (settings == nullptr) {
        Engine::Debug::LogWarning("ObjectiveZonesSettings: the title settings were missing; the scene's values stay");
        return;
    }
    JsonOverrides::OverrideObjectByPath(*this, settings, "ObjectiveZonesSettings");
}

ObjectiveZonesSettings* ObjectiveZonesSettings::FromMapMarkers(Engine::GameObject* mapRoot) {
    Engine::GameObject* holder = Engine::GameObject::Create("ObjectiveZonesSettings");
    // Asleep until its zones are under it: waking fills the zone list.
    holder->SetActive(false);
    // Markers are gathered before any is moved, because reparenting shortens the root's child
    // list. Moving child 0 inside the index loop would make child 1 the new child 0 while the
    // index went on to 1, and that marker would be missed.
    std::vector<Engine::Transform*> markers;
    if (mapRoot != nullptr) {
        Engine::Transform* root = mapRoot->transform();
        for (int i = 0; i < root->childCount(); ++i) {
            Engine::Transform* child = root->GetChild(i);
            auto* marker = child->gameObject()->GetComponent<TarnwellKartPhysics::MapMarker>();
            if (marker != nullptr && marker->kind == "zone") markers.push_back(child);
        }
    }
    for (Engine::Transform* at : markers) {
        at->SetParent(holder->transform(), true);
        auto* marker = at->gameObject()->GetComponent<TarnwellKartPhysics::MapMarker>();
        auto* zone = at->gameObject()->AddComponent<ObjectiveZone>();
        zone->zoneName = at->gameObject()->name();
        // A marker without a positive radius leaves the zone at its default of 50 metres.
        if (marker->radius > 0) zone->radius = marker->radius;
        // The disc hangs under this object so that it grows and shrinks with it. Its 0.9956 times
        // the 2.0088496 of highlight scale per metre gives about 2.0 per metre of radius, which is
        // a diameter.
        zone->highlightObject = Engine::GameObject::Create("Highlight", at)->transform();
        // A see-through disc on the ground; the highlight's scale follows the zone's radius.
        Engine::GameObject* disc = Engine::MeshShapes::AddModel(
            zone->highlightObject, Engine::MeshShapes::Cylinder(), {0.9956f, 0.01f, 0.9956f}, kZoneColor, {0, 0.005f, 0});
        disc->SetName("Disc");
        Engine::GameObject* trigger = Engine::GameObject::Create("EnterTrigger", at);
        auto* sphere = trigger->AddComponent<Engine::SphereCollider>();
        // Read after the marker's radius was taken over, so a marker of 80 gives a trigger of 80.
        sphere->SetRadius(zone->radius);
        sphere->SetTrigger(true);
        trigger->AddComponent<ObjectiveZoneEnterSound>();
    }
    auto* settings = holder->AddComponent<ObjectiveZonesSettings>();
    // Awake runs now, with every zone in place. If another settings component is already
    // registered, the one returned here is not the one Instance() gives.
    holder->SetActive(true);
    return settings;
}

void ObjectiveZonesSettings::OnDestroy() {
    // A rejected second component must not clear the registration of the first when it is
    // destroyed.
    if (_instance.Get() == this) _instance = {};
}

}  // namespace Marvane
