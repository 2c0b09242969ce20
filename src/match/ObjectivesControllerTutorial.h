#pragma once

#include "match/ObjectivesController.h"
#include "platform/engine/Event.h"

namespace Marvane {

class TutorialManager;

// The tutorial match's objectives: the tutorial's steps enable the first objective themselves,
// a shown tutorial message pauses the objective's timer, and the end of the stay objective
// disables the objectives instead of ending the match.
class ObjectivesControllerTutorial : public ObjectivesController {
public:
    using ObjectivesController::SetCurrentObjective;
    ObjectivesControllerTutorial();

    void Init(ObjectiveZonesSettings* settings) override;
    void Dispose() override;
    // The tutorial's gameplay steps, when the player is to reach the zone: the first objective
    // of the list becomes current.
    void EnableCurrentObjective();

protected:
    void SetCurrentObjective(ObjectivePtr objective) override;
    void CheckObjectiveStatusRecursively() override;
    void OnKartOutOfZoneHandler(TarnwellKartPhysics::Kart* kart) override;
    void OnObjectiveExpired() override;

private:
    TutorialManager* _tutorialManager = nullptr;
    Engine::EventToken _messageToken = 0;
};

}  // namespace Marvane
