#pragma once

#include <vector>

#include "match/ObjectivesController.h"

namespace Marvane {

// The rules of every matchmade match. A player who died during an objective is spared the zone
// damage until the next one starts. With the settings' classic switch the host plays one zone
// that shrinks in steps; every peer shrinks its copy alike from its own objective changes.
class ObjectivesControllerImmortal : public ObjectivesController {
public:
    using ObjectivesController::SetCurrentObjective;
    void UpdateObjectives() override;
    // The classic radius plan: before every shrink the radius it shrinks to, the last one the
    // minimum (maximum 100, 4 shrinks, minimum 10: 85, 60, 35, 10).
    const std::vector<float>& ShrinkRadiuses() const { return _shrinkRadiuses; }
    bool InitializedClassicSettings() const { return _initializedClassicSettings; }

protected:
    void ActivateCurrentZone() override;
    void SetCurrentObjective(ObjectivePtr objective) override;
    void OnKartOutOfZoneHandler(TarnwellKartPhysics::Kart* kart) override;

private:
    void InitClassicSettings();

    bool _initializedClassicSettings = false;
    int _shrinkIndex = 0;
    std::vector<float> _shrinkRadiuses;
};

}  // namespace Marvane
