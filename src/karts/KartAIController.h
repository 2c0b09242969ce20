#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "karts/AIStateMachine.h"
#include "karts/KartAIMovement.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Nav {
class Seeker;
}
namespace TarnwellKartPhysics {
class BasicWaypointFollowerDrift;
class Kart;
}  // namespace TarnwellKartPhysics

namespace Marvane {
struct AISettings;
class GameplayManager;
class KartManager;
class ObjectivesController;
struct Objective;
}  // namespace Marvane

namespace Marvane::AI {

class KartAICaster;

// The brain of one bot kart: a component on the kart's object that turns what it sees of the match
// (the objective zone, crowds, enemies, pickups, the state of its path) into flags, feeds them to a
// weighted state machine of five states, and drives through its movement and uses items through its
// caster. It thinks only where this peer owns the kart and while the round runs.
class KartAIController : public Engine::Component {
public:
    KartAIController();
    ~KartAIController() override;

    TarnwellKartPhysics::Kart* Kart() const { return _kart.Get(); }
    void SetKart(TarnwellKartPhysics::Kart* kart) { _kart = kart; }

    // Init when the component is created, Dispose when it is destroyed (if Init completed).
    void Awake() override { Init(); }
    void OnDestroy() override;
    // The per-frame step.
    void Update() override;

    void Init();
    void Dispose();

    // ---- The states' actions; Searching does nothing ------------------------------------------
    void MoveToObjective();
    void Searching() {}
    void Patroling();
    void AvoidCrowd();
    void ChaseEnemy();

    // ---- Triggers -------------------------------------------------------------------------------
    bool IsOutOfZone() { return !_isInZone; }
    bool NeedToMoveToObjective() { return _needsToMoveToObjective; }
    bool IsSearchingForPath() { return _isSearchingForPath; }
    bool CanSearchForPath();
    bool ObjectiveReached() { return !_needsToMoveToObjective || _isInZone; }
    bool NotCrowded() { return !_isCrowded && !_isAvoidingCrowd; }
    bool IsCrowded() { return _isCrowded || _isAvoidingCrowd; }
    bool NotChasingEnemy() { return !_isChasingEnemy; }
    bool NotLowHealth();
    bool IsRamSpeed();
    bool NeedToChaseEnemy() { return static_cast<bool>(_chasedEnemy); }

    bool HasNoWeapon() const;
    bool HasNoBooster() const;
    bool HasNoPowerup() const { return HasNoWeapon() || HasNoBooster(); }

    // Two or more other karts (dead and hidden ones too) within the crowd radius of `point`.
    bool IsPointCrowded(Engine::Vector3 point) const;
    // Up to five tries at a point 60 to 80 m out along the bot's position vector (from the world
    // origin, nudged); the first uncrowded one, else the fifth.
    Engine::Vector3 GetNotCrowdedPoint() const;
    // Picks the enemy to chase; true when there is one.
    bool FindEnemyToChase(bool resetCurrentTarget, bool lookForLowHp);
    bool FindPowerup();
    bool FindTrophyBox();

    // The path-request gate: true while the cooldown of the last request runs; otherwise starts it
    // and returns false.
    bool IsFindPathCooldown();
    // Requests through the gate: one made during the cooldown is dropped, not queued.
    void SetPathTarget(Engine::Vector3 point, MovementType type);
    void SetMultiTargetPath(const std::vector<Engine::Vector3>& points, bool allowNotOnlyShortestPaths);
    // Clears the need to move to the objective and sets it again after a delay drawn from
    // [minDelay, maxDelay] seconds.
    void DelayMovingToObjective(float minDelay, float maxDelay);
    // A delayed action kept in the brain's timer list (removed from it when it runs); a failure
    // inside the action is logged as an error.
    Tweening::SequenceHandle ExecuteDelayed(std::function<void()> action, float delay);

    // ---- Event handlers -------------------------------------------------------------------------
    void RoundStartedHandler();
    void ObjectivesStartedHandler(Objective& objective);
    void KartRevivedHandler(TarnwellKartPhysics::Kart* kart);
    void OnPathErrorHandler();
    virtual void OnReachedEndOfPathHandler();
    void StateChangedHandler(AIState* current, AIState* previous);

    // The bot debug line, only with debugging.enableLogs.
    void Log(const std::string& message) const;
    // Developer aid: the kart's name shows whether the path's end is reached and a request pending.
    void DebugKartState(AIState* state);

    // ---- Readings (tests, benchmarks, the tutorial bot) -------------------------------------------
    KartAIMovement& Movement() { return _movement; }
    KartAICaster* Caster() const { return _caster.get(); }
    AIStateMachine* StateMachine() const { return _stateMachine.get(); }
    AIState* MoveToObjectiveState() const { return _moveToObjective; }
    AIState* SearchForPathState() const { return _searchForPath; }
    AIState* PatrolState() const { return _patrol; }
    AIState* AvoidCrowdState() const { return _avoidCrowd; }
    AIState* ChaseEnemyState() const { return _chaseEnemy; }
    const AISettings* Settings() const { return _settings; }
    bool Initialized() const { return _initialized; }
    bool FoundObjectivePath() const { return _foundObjectivePath; }
    bool IsInZone() const { return _isInZone; }
    bool SelectedPatrolPoint() const { return _selectedPatrolPoint; }
    bool NeedsToMoveToObjective() const { return _needsToMoveToObjective; }
    bool IsCrowdedFlag() const { return _isCrowded; }
    bool IsAvoidingCrowd() const { return _isAvoidingCrowd; }
    bool IsChasingEnemy() const { return _isChasingEnemy; }
    bool IsSearchingForPathFlag() const { return _isSearchingForPath; }
    TarnwellKartPhysics::Kart* ChasedEnemy() const { return _chasedEnemy.Get(); }
    float FindPowerupCooldown() const { return _findPowerupCooldown; }
    float FindTrophyBoxCooldown() const { return _findTrophyBoxCooldown; }
    float FindEnemyToChaseCooldown() const { return _findEnemyToChaseCooldown; }
    float DeadTime() const { return _deadTime; }
    // The timers still held (the ExecuteDelayed list and the five named ones), running or not.
    std::vector<Tweening::SequenceHandle> Timers() const;

protected:
    // Builds the state machine: five states, their triggers and ten rules.
    virtual void InitStates();
    // The round runs, the kart exists and this peer owns it.
    bool CanThink() const;
    // A timer's action, run only while this brain still exists.
    std::function<void()> Guarded(std::function<void()> action);
    // The movement reached its path's end and no request is pending.
    bool PathDone() const { return _movement.ReachedEndOfPath && !_movement.PathPending; }
    Engine::Vector3 Position() const;

    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    KartAIMovement _movement;
    std::unique_ptr<KartAICaster> _caster;
    std::unique_ptr<AIStateMachine> _stateMachine;
    AIState* _moveToObjective = nullptr;
    AIState* _searchForPath = nullptr;
    AIState* _patrol = nullptr;
    AIState* _avoidCrowd = nullptr;
    AIState* _chaseEnemy = nullptr;
    const AISettings* _settings = nullptr;

    bool _foundObjectivePath = false;
    bool _isSearchingForPath = false;
    bool _isInZone = false;
    bool _selectedPatrolPoint = false;
    bool _needsToMoveToObjective = false;
    bool _isCrowded = false;
    bool _isAvoidingCrowd = false;
    bool _foundCrowdAvoidancePath = false;
    bool _isChasingEnemy = false;

    float _findEnemyToChaseCooldown = 0.0f;
    float _findPowerupCooldown = 0.0f;
    float _findTrophyBoxCooldown = 0.0f;
    float _crowdCheckCooldown = 0.0f;

    Engine::Ref<TarnwellKartPhysics::Kart> _chasedEnemy;

    std::vector<Tweening::SequenceHandle> _sequences;
    Tweening::SequenceHandle _searchingSequence;
    Tweening::SequenceHandle _patrolSequence;
    Tweening::SequenceHandle _moveToObjectiveSequence;
    Tweening::SequenceHandle _chaseEnemySequence;
    Tweening::SequenceHandle _findPathCooldown;

    GameplayManager* _gameplayManager = nullptr;
    KartManager* _kartManager = nullptr;
    // The objectives and death rules this brain subscribed to, so Dispose leaves others alone.
    ObjectivesController* _objectives = nullptr;
    const void* _deathController = nullptr;

    bool _initialized = false;
    std::string _initialName;
    float _deadTime = 0.0f;
    bool _warnedNoObjectives = false;
};

}  // namespace Marvane::AI
