#pragma once

#include <cstdint>
#include <unordered_map>

#include "netsession/NetworkTransformBehaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/AnimationCurve.h"

namespace Engine {
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace Nav {
class DynamicGridObstacle;
}

namespace Marvane {

class GameplayManager;
class KartManager;

// One run of the train: its two ends and which steam leads.
struct PingPongMovementData {
    Engine::Vector3 StartPoint;
    Engine::Vector3 EndPoint;
    Engine::ParticleSystem* FrontSteam = nullptr;
    Engine::ParticleSystem* RearSteam = nullptr;
};

// The train's network entity: the host runs it back and forth along a straight track (an eased
// run, a stop at each end) and clients follow its replicated transform. Every peer whose physics
// sees a kart hit it knocks the kart away and deals the train's damage at most once per interval
// per match player; the damage is not sent, each peer applies its own. While a kart is near, the
// train keeps the bots' grid up to date as a moving obstacle.
class TrainMovement : public NetworkTransformBehaviour {
public:
    // The karts' physics layer.
    static constexpr int kKartLayer = 8;

    // Normalised time of a run to normalised distance.
    Engine::AnimationCurve _movementCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Seconds of one run.
    float _duration = 10.0f;
    // Seconds of the stop at each end.
    float _repeatDelay = 20.0f;
    float _checkKartsInterval = 1.0f;
    // Metres.
    float _checkKartsDistance = 200.0f;
    Engine::Ref<Engine::ParticleSystem> _frontSteam;
    Engine::Ref<Engine::ParticleSystem> _rearSteam;
    float _collisionImpulseMultiplier = 20.0f;
    // Least seconds between two damages to one player (strictly more must pass).
    float _intervalBetweenDamage = 1.0f;
    // While set, a run holds where it is.
    bool stop = false;

    void Attached() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    bool WantsUpdate() const override { return true; }

    // Starts the first run, from the start point to the target point (host).
    void Init(Engine::Transform* targetPoint, Engine::Transform* startPoint);
    void SetDynamicUpdates(bool enabled);
    void FillPlayersDictionary();
    Engine::Transform* TargetPoint() const { return _targetPoint.Get(); }

    bool IsMoving() const { return _isMoving; }
    float CurrentTime() const { return _currentTime; }
    Nav::DynamicGridObstacle* Obstacle() const { return _dynamicObstacle.Get(); }
    // The damage limiter: match-player entity id to the time (since the level loaded) of its last damage.
    const std::unordered_map<std::uint64_t, double>& RecentPlayerHits() const { return _recentPlayerHitsData; }

private:
    Engine::Routine PingPongMove(PingPongMovementData data);
    void CheckKarts();

    Engine::Ref<Engine::Transform> _targetPoint;
    bool _isMoving = false;
    float _currentTime = 0.0f;
    float _checkInterval = 0.0f;
    Engine::Ref<Nav::DynamicGridObstacle> _dynamicObstacle;
    std::unordered_map<std::uint64_t, double> _recentPlayerHitsData;
    Engine::RoutineHandle _pingPongMoveCor;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _roundStartedToken = 0;
    bool _attached = false;
};

}  // namespace Marvane
