#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/JsonOverrides.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Marvane {

class ObjectiveZone;

// The objective numbers of one gameplay scene (one component per scene, reachable through
// Instance()). The scene's values are level data; outside the tutorial the member
// "ObjectiveZonesSettings" of the title settings overrides the fields it names once, when the
// component wakes.
class ObjectiveZonesSettings : public Engine::Component {
public:
    // The single-zone ("classic") numbers, all 0 unless the scene or title data set them.
    struct Classic {
        // Seconds of the first reach objective.
        int startDelay = 0;
        // Seconds of each stay objective, while the zone shrinks.
        int shrinkDuration = 0;
        // Reach-and-shrink pairs.
        int shrinkCount = 0;
        // Seconds of every later reach objective.
        int stableZoneDuration = 0;
        // Seconds of the final stay objective.
        int finishDelay = 0;
        // Metres: the radius after the last shrink, and before the first.
        int minZoneRadius = 0;
        int maxZoneRadius = 0;
        // A player who died during the current objective is spared zone damage only when set.
        bool ignoreZoneDamageAfterDeath = false;
        // The station dialog's enter button stays available under every objective.
        bool wzStationsAlwaysOpen = true;

        static const JsonOverrideTable<Classic>& OverrideMembers();
    };

    // Seconds of a reach objective.
    int reachZoneTimeframe = 60;
    // Seconds of a stay objective.
    int stayInZoneTimeframe = 30;
    // Damage per zone check to a kart outside the zone during a stay objective.
    int outOfZoneDamage = 10;
    // Seconds between two zone checks.
    float checkZoneInterval = 1.0f;
    // Highlight texture tiling at radius 130.
    Engine::Vector2 forceFieldTiling{30.0f, 20.0f};
    // Immortal matches play one shrinking zone.
    bool useClassicSettings = false;
    Classic classicSettings;
    // The active zones under the settings object, in hierarchy order (depth first).
    std::vector<ObjectiveZone*> commonZones;

    // The scene's settings, or none.
    static ObjectiveZonesSettings* Instance() { return _instance.Get(); }

    // The gameplay scene's settings object, with one circle zone for every "zone" marker of the
    // map (the marker's name and radius, a highlight object and an entering trigger), in map
    // order. Takes the markers out of the map's root.
    static ObjectiveZonesSettings* FromMapMarkers(Engine::GameObject* mapRoot);

    // The first instance of a scene takes over and reads the title-data override; a second one
    // logs an error and does nothing more.
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Overrides the fields `settings` names under "ObjectiveZonesSettings"; none: a warning and the
    // scene's values stay.
    void ApplyTitleSettings(const nlohmann::json* settings);

    static const JsonOverrideTable<ObjectiveZonesSettings>& OverrideMembers();

private:
    nlohmann::json ForceFieldTilingJson() const;
    void SetForceFieldTilingJson(nlohmann::json value);

    static inline Engine::Ref<ObjectiveZonesSettings> _instance;
};

}  // namespace Marvane
