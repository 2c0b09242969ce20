#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Marvane {
class GameplayManager;
}

namespace TarnwellKartPhysics {

class Kart;
class KartEffectsDataContainer;

// The particles that follow a kart's driving: exhaust, boost flames, drift-boost sparks on the
// drift side, the boost-start burst, collision sparks and the low-health smoke. It also hands the
// kart's effects controller its objects. Every peer runs it for the karts it shows; nothing on
// the match server.
class KartEffects : public Engine::Component {
public:
    Engine::Ref<Kart> theKart;
    // Mirror the drift-boost sparks to the side the kart drifts to.
    bool moveParticlesWithDrift = true;
    // The local placement each drift-boost entry had at set-up.
    std::vector<Engine::Vector3> driftBoostStartPositions;
    std::vector<Engine::Quaternion> driftBoostStartRotations;
    Engine::Ref<KartEffectsDataContainer> DataContainer;

    // From the kart creator, after the kart is set up.
    void Init(Kart* kart);
    void PlayBoostStartParticles();
    // Sparks at `pos`, looking along `dir`.
    void PlayCollisionParticles(Engine::Vector3 pos, Engine::Vector3 dir);
    // Light or heavy smoke by the kart's health and the gameplay settings' thresholds.
    void TryChangeSmokeColor(Kart* kart);

    void Update() override;
    void OnDestroy() override;

private:
    void SetupControllerObjects(Kart* kart);
    void UpdateDriftBoost();
    void LeaveEvents();

    Marvane::GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _healthToken = 0, _boostStartToken = 0, _collisionToken = 0;
};

}  // namespace TarnwellKartPhysics
