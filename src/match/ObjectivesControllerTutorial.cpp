/*
 * Runs the objective sequence at the pace of the tutorial's steps instead of the start timer.
 * Requests to change the objective pass through an override that holds back reach objectives, so
 * the first one starts by the explicit enabling call, which goes to the base class directly. Once
 * that reach is current, a null request is let through, and a stay objective is accepted as usual.
 * Tutorial messages pause and resume the timer through a subscription held from Init to Dispose.
 */
#include "match/ObjectivesControllerTutorial.h"

#include "app/OptionalService.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZonesSettings.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Log.h"

namespace Marvane {

using Enumerators::ObjectiveType;

ObjectivesControllerTutorial::ObjectivesControllerTutorial() : _tutorialManager(OptionalService<TutorialManager>()) {}

void ObjectivesControllerTutorial::Init(ObjectiveZonesSettings* settings) {
    ObjectivesController::Init(settings);
    if (_tutorialManager == nullptr) return;
    // Dropping the earlier subscription first keeps a repeated Init from pausing and resuming
    // twice per message.
    _tutorialManager->OnMessageStatusChanged.Unsubscribe(_messageToken);
    _messageToken = _tutorialManager->OnMessageStatusChanged.Subscribe(
        [this](bool shown) {
            if (shown)
                Pause();
            else
                Resume();
        },
        this);
}

void ObjectivesControllerTutorial::Dispose() {
    Stop();
    if (_tutorialManager != nullptr) _tutorialManager->OnMessageStatusChanged.Unsubscribe(_messageToken);
    _messageToken = 0;
}

void ObjectivesControllerTutorial::EnableCurrentObjective() {
    // The qualified call skips this class's override, which would only stop the timers and create
    // the arrow for a reach objective. An empty list passes null on.
    ObjectivesController::SetCurrentObjective(_objectives.empty() ? ObjectivePtr{} : _objectives.front());
}

void ObjectivesControllerTutorial::SetCurrentObjective(ObjectivePtr objective) {
    if (objective == nullptr) {
        if (_currentObjective && _currentObjective->type == ObjectiveType::ReachZone) {
            ObjectivesController::SetCurrentObjective(ObjectivePtr{});
        } else if (!_currentObjective) {
            // The start timer: the tutorial's steps enable the first objective themselves.
            KillTimers();
            CreateObjectiveArrow();
        }
        // With a stay objective current, a null request matches neither branch and changes
        // nothing.
        return;
    }
    if (objective->type == ObjectiveType::ReachZone) {
        KillTimers();
        CreateObjectiveArrow();
    } else if (objective->type == ObjectiveType::StayInZone) {
        ObjectivesController::SetCurrentObjective(std::move(objective));
    }
}

void ObjectivesControllerTutorial::CheckObjectiveStatusRecursively() {
    // The check stops while the own kart is gone or about to be finished off by the zone.
    TarnwellKartPhysics::Kart* own = _kartManager != nullptr ? _kartManager->MyKart() : nullptr;
    const int damage = _settings != nullptr ? _settings->outOfZoneDamage : 0;
    // The comparison is strict: with a damage of 10, health 11 is still checked and health 10 is
    // not. The arrow is updated either way.
    if (own != nullptr && own->Health && own->Health->CurrentValue() > damage) ObjectivesController::CheckObjectiveStatusRecursively();
    if (_objectiveArrow) UpdateArrow(_isArrowVisible);
}

void ObjectivesControllerTutorial::OnKartOutOfZoneHandler(TarnwellKartPhysics::Kart* kart) {
    if (!_objectivesEnabled || kart == nullptr) return;
    if (kart->PlayerData != nullptr && kart->PlayerData->PlayerStatistics.diedDuringObjective) return;
    ObjectivesController::OnKartOutOfZoneHandler(kart);
}

void ObjectivesControllerTutorial::OnObjectiveExpired() {
    if (_currentObjective && _currentObjective->type == ObjectiveType::StayInZone) {
        Engine::Debug::Log("Tutorial objectives finished");
        DisableObjectives();
        return;
    }
    ObjectivesController::OnObjectiveExpired();
}

}  // namespace Marvane
