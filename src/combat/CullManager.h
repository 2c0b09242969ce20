#pragma once

#include <list>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class Cullable;
class GameplayManager;
class KartManager;

// Switches the scene's Cullable props off while they are far from the own kart. The distance
// tests are spread over the check period: one slice of the list every period / distribution
// seconds, so each object is tested about once per period. Client side only.
class CullManager : public Engine::Component {
public:
    // Seconds to visit every tracked object once.
    float _checkFrequency = 1.0f;
    // Slices the visit is split into.
    int _checkDistribution = 4;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void KartSpawned(TarnwellKartPhysics::Kart* kart);
    void RoundFinished();
    void Dispose();

    // One slice of the tracking pass from the cursor: shows or culls the next `SliceSize` objects
    // by their distance to `reference` and drops destroyed ones; nothing on an empty list.
    void RunSlice(Engine::Vector3 reference);
    // Restarts the pass at the list's head and takes the slice size from the list as it is now.
    void ResetPass();
    int SliceSize() const { return _sliceSize; }

    // The tracked objects still listed (destroyed ones go as the routine meets them).
    std::size_t TrackedCount() const { return _trackingObjects.size(); }
    bool IsTracking() const { return _trackingCor.IsRunning(); }

private:
    Engine::Routine Tracking();

    std::list<Engine::Ref<Cullable>> _trackingObjects;
    std::list<Engine::Ref<Cullable>>::iterator _cursor = _trackingObjects.end();
    int _sliceSize = 0;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    float _delayInstr = 0.25f;
    Engine::RoutineHandle _trackingCor;
    Engine::EventToken _roundFinishedToken = 0;
    Engine::EventToken _kartSpawnedToken = 0;
};

}  // namespace Marvane
