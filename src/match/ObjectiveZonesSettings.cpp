#include "match/ObjectiveZonesSettings.h"

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "match/GameplayManager.h"
#include "match/ObjectiveZone.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Marvane {

const JsonOverrideTable<ObjectiveZonesSettings::Classic>& ObjectiveZonesSettings::Classic::OverrideMembers() {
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

nlohmann::json ObjectiveZonesSettings::ForceFieldTilingJson() const {
    return {{"x", forceFieldTiling.x}, {"y", forceFieldTiling.y}};
}

// A vector is written as {"x": .., "y": ..}; a member it names that is no number is skipped.
void ObjectiveZonesSettings::SetForceFieldTilingJson(nlohmann::json value) {
    if (!value.is_object()) {
        JsonOverrides::WarnUnconverted("ObjectiveZonesSettings", "forceFieldTiling",
                                       std::string("expected an object, not ") + JsonOverrides::KindName(value));
        return;
    }
    for (auto [name, field] : {std::pair{"x", &forceFieldTiling.x}, std::pair{"y", &forceFieldTiling.y}}) {
        auto it = value.find(name);
        if (it == value.end()) continue;
        std::string error;
        if (!JsonOverrides::ConvertValue(*it, *field, error))
            JsonOverrides::WarnUnconverted("ObjectiveZonesSettings", std::string("forceFieldTiling.") + name, error);
    }
}

void ObjectiveZonesSettings::Awake() {
    if (_instance) {
        Engine::Debug::LogError(gameObject()->name() +
                                " has ObjectiveZonesSettings component, but it already exists in the scene. Should be "
                                "only one!");
        return;
    }
    _instance = Engine::Ref<ObjectiveZonesSettings>(this);
    commonZones = gameObject()->GetComponentsInChildren<ObjectiveZone>(false);

    auto* gameplay = ServiceLocator::TryGet<GameplayManager>();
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

void ObjectiveZonesSettings::OnDestroy() {
    if (_instance.Get() == this) _instance = {};
}

}  // namespace Marvane
