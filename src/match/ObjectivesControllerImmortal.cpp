/*
 * Plays a match around one zone that closes in by steps when the settings' classic switch is on,
 * and otherwise leaves the sequence to the base class. The host lays out alternating reach and
 * stay objectives; as one becomes current, the activation step on each peer builds the radius plan
 * or consumes its next entry. The two halves meet in the shrink count, which sets both the number
 * of shrinking stays and the length of the plan. Separately, a per-player death flag suspends zone
 * damage until the objective changes.
 */
#include "match/ObjectivesControllerImmortal.h"

#include <string>

#include "app/extensions/ListExtensions.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "platform/engine/Log.h"

namespace Marvane {

void ObjectivesControllerImmortal::UpdateObjectives() {
    if (_settings == nullptr || !_settings->useClassicSettings || !IsHost()) {
        ObjectivesController::UpdateObjectives();
        return;
    }
    // One zone, drawn as the common rules draw theirs; a client holds the common list and finds
    // these objectives by the zone's ids.
    _objectives.clear();
    std::vector<ObjectiveZone*> zones = NumberedZones();
    Extensions::ListExtensions::Shuffle(zones);
    if (!zones.empty()) {
        ObjectiveZone* zone = zones.front();
        const auto& classic = _settings->classicSettings;
        // With shrinkCount 4 this gives nine objectives: four pairs of reach and stay, then the
        // closing stay below. The first reach lasts startDelay, the later three
        // stableZoneDuration.
        for (int i = 0; i < classic.shrinkCount; ++i) {
            AddObjective(zone, i == 0 ? classic.startDelay : classic.stableZoneDuration, true);
            AddObjective(zone, classic.shrinkDuration, false);
        }
        AddObjective(zone, classic.finishDelay, false);
    }
    LogObjectives(true);
}

void ObjectivesControllerImmortal::ActivateCurrentZone() {
    ObjectivesController::ActivateCurrentZone();
    if (_settings == nullptr || !_settings->useClassicSettings || !_currentObjective) return;
    ObjectiveZone* zone = _currentObjective->zone.Get();
    if (_currentObjective->type == Enumerators::ObjectiveType::StayInZone) {
        // A peer that joined late (or missed the reach) meets a stay objective first: it builds
        // its plan now rather than never shrinking.
        if (!_initializedClassicSettings) InitClassicSettings();
        // The closing stay after the last shrink finds the index at the plan's end (4 of 4), so
        // the zone keeps its final radius.
        if (zone != nullptr && _shrinkIndex >= 0 && _shrinkIndex < static_cast<int>(_shrinkRadiuses.size())) {
            zone->Shrink(_shrinkRadiuses[static_cast<std::size_t>(_shrinkIndex)],
                         static_cast<float>(_settings->classicSettings.shrinkDuration));
            ++_shrinkIndex;
        }
    } else if (!_initializedClassicSettings) {
        InitClassicSettings();
    }
}

void ObjectivesControllerImmortal::InitClassicSettings() {
    const auto& classic = _settings->classicSettings;
    if (_currentObjective && _currentObjective->zone)
        _currentObjective->zone->SetRadius(static_cast<float>(classic.maxZoneRadius), true);
    _initializedClassicSettings = true;
    _shrinkIndex = 0;
    _shrinkRadiuses.clear();
    if (classic.shrinkCount > 0) {
        const float step = static_cast<float>(classic.maxZoneRadius) / static_cast<float>(classic.shrinkCount);
        // Stopping at 1 leaves the bare minimum to the line after the loop, so a single shrink
        // goes straight to it.
        for (int n = classic.shrinkCount - 1; n >= 1; --n)
            _shrinkRadiuses.push_back(step * static_cast<float>(n) + static_cast<float>(classic.minZoneRadius));
    }
    _shrinkRadiuses.push_back(static_cast<float>(classic.minZoneRadius));
}

void ObjectivesControllerImmortal::SetCurrentObjective(ObjectivePtr objective) {
    ObjectivesController::SetCurrentObjective(std::move(objective));
    if (_kartManager == nullptr) return;
    // Runs on each objective change, a null one included, so the sparing lasts no longer than one
    // objective.
    for (const auto& ref : _kartManager->Karts())
        if (TarnwellKartPhysics::Kart* kart = ref.Get(); kart != nullptr && kart->PlayerData != nullptr)
            kart->PlayerData->PlayerStatistics.diedDuringObjective = false;
}

void ObjectivesControllerImmortal::OnKartOutOfZoneHandler(TarnwellKartPhysics::Kart* kart) {
    if (kart != nullptr && kart->PlayerData != nullptr && kart->PlayerData->PlayerStatistics.diedDuringObjective) return;
    ObjectivesController::OnKartOutOfZoneHandler(kart);
}

}  // namespace Marvane
