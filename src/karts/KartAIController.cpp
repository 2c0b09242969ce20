/*
 * Drives a bot's kart: it builds the state machine, the movement and the caster, and picks path
 * targets at the objective, pickups, enemies or emptier ground. Update refreshes the zone and
 * crowd readings, then steps the state machine, the movement and the caster in that order. The
 * state methods hold back repeated path requests with flags such as _foundObjectivePath and
 * _selectedPatrolPoint, which timers, finished paths and path errors clear again. Single and
 * multi-target requests share one cooldown. Init must complete before the bot thinks, and Dispose
 * stops the timers and leaves the services' events.
 */
#include "karts/KartAIController.h"

#include <algorithm>
#include <exception>

#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/extensions/MathTools.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemGiver.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "combat/LootboxGiver.h"
#include "combat/PowerupsController.h"
#include "karts/AISettings.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/Kart.h"
#include "karts/KartAICaster.h"
#include "match/DeathControllerImmortal.h"
#include "match/GameplayManager.h"
#include "match/GameplaySettings.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "match/WorldObjects.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/nav/Seeker.h"
#include "platform/physics/Physics.h"
#include "telemetry/MatchEventNames.h"

namespace Marvane::AI {

using Engine::Vector3;
using KartT = TarnwellKartPhysics::Kart;

namespace {

// Takes a point in the unit sphere, drops its height and scales the rest, so the offset is
// horizontal and at most `radius` long. Flattening a sphere makes points near the middle more
// likely than points near the rim.
Vector3 FlatRandom(float radius) {
    const Vector3 u = Engine::Random::InsideUnitSphere();
    return Vector3{u.x, 0.0f, u.z} * radius;
}

// The objective zone the match points at now; none without a current objective.
ObjectiveZone* CurrentZone(ObjectivesController* objectives) {
    if (!objectives || !objectives->CurrentObjective()) return nullptr;
    return objectives->CurrentObjective()->zone.Get();
}

// The roof weapon slot serves as the end point for line tests between karts; a kart without that
// slot is represented by its own position.
Vector3 RoofSlot(KartT* kart) {
    if (Engine::GameObject* slot = kart->weaponSlotRoof.Get()) return slot->transform()->position();
    return kart->transform()->position();
}

}  // namespace

KartAIController::KartAIController() = default;
KartAIController::~KartAIController() = default;

void KartAIController::Init() {
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _kart = gameObject()->GetComponent<KartT>();
    KartT* kart = _kart.Get();
    // Leaving here keeps _initialized false, so CanThink refuses every Update and OnDestroy has
    // nothing to dispose.
    if (!kart) {
        Engine::Debug::LogError("KartAIController: no kart on " + gameObject()->name());
        return;
    }
    // Kept from the start because DebugKartState rewrites the kart's name; log lines and the debug
    // name are built from this copy.
    _initialName = kart->KartName();
    _settings = &::Model::StaticDatas::StaticDataLoader::Current()->aiSettingsContainer.settings;

    _caster = std::make_unique<KartAICaster>();
    _caster->Init(kart, _settings);

    auto* seeker = gameObject()->AddComponent<Nav::Seeker>();
    auto* follower = gameObject()->AddComponent<TarnwellKartPhysics::BasicWaypointFollowerDrift>();
    auto* tutorial = ServiceLocator::TryGet<TutorialManager>();
    _movement.Init(kart, seeker, follower, _settings, tutorial && tutorial->IsTutorial(), _kartManager,
                   _gameplayManager);
    _movement.OnPathError.Subscribe([this] { OnPathErrorHandler(); }, this);
    _movement.OnReachedEndOfPath.Subscribe([this] { OnReachedEndOfPathHandler(); }, this);

    // The state machine is built before the round handlers are attached, and _initialized is set
    // last, so Update cannot step a half-built brain.
    InitStates();

    // The services outlive the brain but may be swapped (several peers in one process), so every
    // handler checks that its brain still exists.
    Engine::Ref<KartAIController> self(this);
    // The owner argument `this` is what Dispose later uses to remove the subscription; the
    // captured reference is what the handler checks when the event fires.
    if (_gameplayManager)
        _gameplayManager->OnRoundStarted.Subscribe(
            [self] {
                if (auto* brain = self.Get()) brain->RoundStartedHandler();
            },
            this);
    // Revivals are followed only when the match uses the immortal death controller; with another
    // controller the cast gives null and no handler is attached.
    if (_kartManager)
        if (auto* immortal = dynamic_cast<DeathControllerImmortal*>(_kartManager->DeathController())) {
            // Remembered so that Dispose can tell whether the manager still holds the same
            // controller before it unsubscribes.
            _deathController = immortal;
            immortal->OnRevive.Subscribe(
                [self](KartT* revived) {
                    if (auto* brain = self.Get()) brain->KartRevivedHandler(revived);
                },
                this);
        }

    // A brain made in the middle of a round has missed the start event, so it runs the handler
    // itself; otherwise it would never subscribe to that round's objectives.
    if (_gameplayManager && _gameplayManager->RoundStarted()) RoundStartedHandler();
    _initialized = true;
}

void KartAIController::InitStates() {
    using K = KartAIController;
    // The state pointers returned by AddState are kept in members because the transition rules
    // below and the names in the log both identify a state by its pointer.
    _stateMachine = std::make_unique<AIStateMachine>();
    _stateMachine->StateChanged.Subscribe([this](AIState* current, AIState* previous) {
        StateChangedHandler(current, previous);
    });
    AIStateMachine& m = *_stateMachine;

    _moveToObjective = m.AddState(StateAction(this, &K::MoveToObjective), false);
    _moveToObjective->AddTrigger(TriggerAction(this, &K::IsOutOfZone));
    _moveToObjective->AddTrigger(TriggerAction(this, &K::NeedToMoveToObjective));

    _searchForPath = m.AddState(StateAction(this, &K::Searching), false);
    _searchForPath->AddTrigger(TriggerAction(this, &K::IsSearchingForPath));

    _patrol = m.AddState(StateAction(this, &K::Patroling), true);
    _patrol->AddTrigger(TriggerAction(this, &K::CanSearchForPath));
    _patrol->AddTrigger(TriggerAction(this, &K::ObjectiveReached));
    _patrol->AddTrigger(TriggerAction(this, &K::NotCrowded));
    _patrol->AddTrigger(TriggerAction(this, &K::NotChasingEnemy));

    _avoidCrowd = m.AddState(StateAction(this, &K::AvoidCrowd), false);
    _avoidCrowd->AddTrigger(TriggerAction(this, &K::IsCrowded));
    _avoidCrowd->AddTrigger(TriggerAction(this, &K::ObjectiveReached));

    _chaseEnemy = m.AddState(StateAction(this, &K::ChaseEnemy), false);
    _chaseEnemy->AddTrigger(TriggerAction(this, &K::NotLowHealth));
    _chaseEnemy->AddTrigger(TriggerAction(this, &K::IsRamSpeed));
    _chaseEnemy->AddTrigger(TriggerAction(this, &K::NeedToChaseEnemy));
    _chaseEnemy->AddTrigger(TriggerAction(this, &K::NotCrowded));
    _chaseEnemy->AddTrigger(TriggerAction(this, &K::ObjectiveReached));

    // Every link is added in both directions, each with its own number. Searching is linked only
    // with MoveToObjective, and AvoidCrowd and ChaseEnemy only with each other and Patroling, so a
    // bot that is chasing must pass through Patroling to head for the objective.
    m.AddTransitionRuleBetweenStates(_moveToObjective, _searchForPath, 100);
    m.AddTransitionRuleBetweenStates(_moveToObjective, _patrol, 50);
    m.AddTransitionRuleBetweenStates(_searchForPath, _moveToObjective, 100);
    m.AddTransitionRuleBetweenStates(_patrol, _moveToObjective, 80);
    m.AddTransitionRuleBetweenStates(_avoidCrowd, _chaseEnemy, 100);
    m.AddTransitionRuleBetweenStates(_avoidCrowd, _patrol, 80);
    m.AddTransitionRuleBetweenStates(_patrol, _avoidCrowd, 50);
    m.AddTransitionRuleBetweenStates(_patrol, _chaseEnemy, 100);
    m.AddTransitionRuleBetweenStates(_chaseEnemy, _avoidCrowd, 80);
    m.AddTransitionRuleBetweenStates(_chaseEnemy, _patrol, 50);
}

// Only the owner copy of the kart thinks, and only once the round has started. Update relies on
// this check when it uses the gameplay manager and the kart without testing them again.
bool KartAIController::CanThink() const {
    const KartT* kart = _kart.Get();
    return _initialized && _gameplayManager && _gameplayManager->RoundStarted() && kart && kart->IsOwner;
}

Vector3 KartAIController::Position() const {
    const KartT* kart = _kart.Get();
    return kart ? kart->transform()->position() : Vector3{};
}

void KartAIController::Update() {
    if (!CanThink()) return;
    KartT* kart = _kart.Get();
    const float dt = Engine::Time::DeltaTime();
    const Vector3 position = Position();

    // Without a current zone the last answer stays in place; it is not reset to false.
    if (ObjectiveZone* zone = CurrentZone(_gameplayManager->ObjectivesController())) _isInZone = zone->ContainsPoint(position);

    // The crowd count walks the whole kart list, so it runs once per check interval and _isCrowded
    // holds the answer in between. The frame that brings the countdown to 0 only subtracts; the
    // next one does the count.
    if (_crowdCheckCooldown > 0.0f) {
        _crowdCheckCooldown -= dt;
    } else {
        _crowdCheckCooldown = _settings->crowdAvoidance.checkInterval;
        _isCrowded = IsPointCrowded(position);
    }

    _stateMachine->Update();
    _movement.Update();
    if (_caster) _caster->Update();

    // A kart without health counts as alive here.
    const int hp = kart->Health ? kart->Health->CurrentValue() : 1;
    if (hp <= 0) {
        _deadTime += dt;
        // Once the kart has had no health for more than 5 seconds in a row, this logs on every
        // further frame. A single frame with health above 0 starts the count again.
        if (_deadTime > 5.0f)
            Engine::Debug::LogError("<color=#22aa88>" + kart->KartName() + " is moving dead? hp = " + std::to_string(hp) +
                                    "</color>");
    } else {
        _deadTime = 0.0f;
    }
}

// ---- Triggers ---------------------------------------------------------------------------------------

bool KartAIController::CanSearchForPath() { return _movement.Stuck || !_isSearchingForPath; }

bool KartAIController::NotLowHealth() {
    const KartT* kart = _kart.Get();
    // Without health the answer is false, which also keeps FindEnemyToChase from searching.
    if (!kart || !kart->Health) return false;
    const int threshold = _gameplayManager ? _gameplayManager->Settings().lowHealthThreshold
                                           : GameplaySettings{}.lowHealthThreshold;
    // The comparison is strict: with a threshold of 30, a kart at exactly 30 percent counts as
    // low.
    return kart->Health->CurrentPercent() > static_cast<float>(threshold);
}

bool KartAIController::IsRamSpeed() {
    const KartT* kart = _kart.Get();
    // Both sides use the displayed speed, velMag x 6. With the minimum at its initial 130, a
    // velMag of 22 gives 132 and passes, while 21 gives 126 and fails.
    return kart && kart->SpeedKM() >= static_cast<float>(kart->MinimumSpeedForRamming());
}

bool KartAIController::HasNoWeapon() const {
    const KartT* kart = _kart.Get();
    return !kart || !kart->Weapon || kart->Weapon->Type == PowerupType::None;
}

bool KartAIController::HasNoBooster() const {
    const KartT* kart = _kart.Get();
    return !kart || !kart->Booster || kart->Booster->Type == PowerupType::None;
}

// ---- Crowd --------------------------------------------------------------------------------------------

bool KartAIController::IsPointCrowded(Vector3 point) const {
    if (!_kartManager) return false;
    const KartT* own = _kart.Get();
    const float radius = _settings->crowdAvoidance.radius;
    int count = 0;
    for (const auto& ref : _kartManager->Karts()) {
        const KartT* other = ref.Get();
        // The bot does not count itself, so a minimum of 2 means two other karts. Health is not
        // looked at, so dead karts that are still listed add to the crowd.
        if (!other || other == own) continue;
        if (Vector3::Distance(other->transform()->position(), point) <= radius) ++count;
    }
    return count >= _settings->crowdAvoidance.minimumPlayers;
}

Vector3 KartAIController::GetNotCrowdedPoint() const {
    const auto& crowd = _settings->crowdAvoidance;
    const Vector3 p = Position();
    Vector3 candidate = p;
    // Five tries bound the cost, since each one walks the kart list.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const float distance =
            Engine::Random::Range(crowd.radius + crowd.moveAwayDistance.min, crowd.radius + crowd.moveAwayDistance.max);
        const Vector3 u = Engine::Random::InsideUnitSphere();
        const Vector3 direction = Vector3{p.x + u.x, p.y, p.z + u.z}.Normalized();
        candidate = p + direction * distance;
        if (!IsPointCrowded(candidate)) return candidate;
    }
    // When all five tries were crowded, the last candidate is returned anyway, so the caller still
    // gets a place to drive to.
    return candidate;
}

// ---- Path requests ------------------------------------------------------------------------------------

bool KartAIController::IsFindPathCooldown() {
    // This is a test with a side effect. When no cooldown runs it starts one and returns false,
    // which gives the caller leave to make exactly one request. Code that only wants to know reads
    // _findPathCooldown directly, because calling this would use up the turn.
    if (_findPathCooldown) return true;
    // The handle itself is the flag: it is non-null while the cooldown runs, and the callback sets
    // it back to null.
    _findPathCooldown = Utilities::DoActionDelayed(Guarded([this] { _findPathCooldown = nullptr; }),
                                                   _settings->pathfinding.findPathCooldown);
    return false;
}

void KartAIController::SetPathTarget(Vector3 point, MovementType type) {
    // A request made during the cooldown is dropped, not queued. The states therefore test
    // _findPathCooldown before they mark a path as chosen.
    if (!IsFindPathCooldown()) _movement.SetPathTarget(point, type);
}

void KartAIController::SetMultiTargetPath(const std::vector<Vector3>& points, bool allowNotOnlyShortestPaths) {
    if (!IsFindPathCooldown()) _movement.StartMultiTargetPath(points, allowNotOnlyShortestPaths);
}

// ---- Objective delay ----------------------------------------------------------------------------------

void KartAIController::RoundStartedHandler() {
    ObjectivesController* objectives = _gameplayManager ? _gameplayManager->ObjectivesController() : nullptr;
    // Without objectives nothing sets _needsToMoveToObjective through the objective event; the
    // warning appears once per brain, however many rounds start.
    if (!objectives) {
        if (!_warnedNoObjectives)
            Engine::Debug::LogWarning(_initialName + ": the round has no objectives; the bot only patrols");
        _warnedNoObjectives = true;
        return;
    }
    // A second round start must not subscribe twice.
    if (objectives == _objectives) objectives->OnObjectiveStarted.UnsubscribeOwner(this);
    _objectives = objectives;
    Engine::Ref<KartAIController> self(this);
    objectives->OnObjectiveStarted.Subscribe(
        [self](Objective& objective) {
            if (auto* brain = self.Get()) brain->ObjectivesStartedHandler(objective);
        },
        this);
}

// Each new objective restarts the delay, and its random length keeps several bots from setting off
// at the same moment.
void KartAIController::ObjectivesStartedHandler(Objective&) {
    DelayMovingToObjective(_settings->movingToObjective.delay.min, _settings->movingToObjective.delay.max);
}

void KartAIController::KartRevivedHandler(KartT* kart) {
    // The event reports other karts as well; only this bot's own revival restarts its delay.
    if (!kart || kart != _kart.Get()) return;
    DelayMovingToObjective(_settings->movingToObjective.delayAfterRespawn.min,
                           _settings->movingToObjective.delayAfterRespawn.max);
}

void KartAIController::DelayMovingToObjective(float minDelay, float maxDelay) {
    // Both flags are cleared first, so the wait begins with no wish to move and no path marked as
    // found. When the timer fires, MoveToObjective is free to ask for a fresh path.
    _needsToMoveToObjective = false;
    _foundObjectivePath = false;
    // A delay still running is replaced: if the bot is revived while the objective's delay counts
    // down, only the respawn delay remains, and the old timer cannot set the flag early.
    _moveToObjectiveSequence = Utilities::KillSequence(_moveToObjectiveSequence);
    _moveToObjectiveSequence = Utilities::DoActionDelayed(Guarded([this] {
                                                              _needsToMoveToObjective = true;
                                                              _moveToObjectiveSequence = nullptr;
                                                          }),
                                                          Engine::Random::Range(minDelay, maxDelay));
}

// ---- States -------------------------------------------------------------------------------------------

void KartAIController::MoveToObjective() {
    // A pickup on the way comes first. Marking the objective path as found keeps the code below
    // from replacing the pickup's path; the mark is cleared here once PathDone reports true.
    if (FindPowerup()) {
        Log("<color=#55ff99>" + _initialName + " PICKING POWERUP</color>");
        _foundObjectivePath = true;
        return;
    }
    ObjectiveZone* zone = CurrentZone(_gameplayManager ? _gameplayManager->ObjectivesController() : nullptr);
    if (!zone) return;
    if (PathDone()) _foundObjectivePath = false;
    // The cooldown is tested before the flag is set. Otherwise the request would be dropped while
    // the flag claimed a path, and the bot would wait for one that was never asked for.
    if (_foundObjectivePath || _findPathCooldown) return;
    _foundObjectivePath = true;
    Log("<color=#55ff99>" + _initialName + " searches for a path for: MoveToObjective</color>");

    // One random offset is shared by all the points, so it shifts the whole group; the spread
    // within the group comes from FlatRandom.
    const Vector3 offset = MathTools::GetRandomVector3(3.0f);
    const Vector3 centre = zone->mainPoint ? zone->mainPoint->position() : zone->transform()->position();
    std::vector<Vector3> points;
    const int count = _settings->pathfinding.multiTargetPathPoints;
    // A negative setting is raised to 0 first, because converted to an unsigned size it would ask
    // for an enormous reservation.
    points.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // Each point draws its own extra radius. With a zone radius of 20 and a draw of 5, it lies
        // at most 25 horizontally from the shifted centre, so some points can fall outside the
        // zone.
        const float r = _settings->movingToObjective.outerRadius.Random();
        points.push_back(offset + centre + FlatRandom(zone->radius + r));
    }
    SetMultiTargetPath(points, true);
}

void KartAIController::Patroling() {
    if (PathDone()) _selectedPatrolPoint = false;
    // The setting decides which search goes first. When the first one succeeds the second is not
    // called, so its countdown does not move in that frame, as both count down only inside their
    // own calls.
    const bool found = _settings->findingTrophyBoxes.prioritizeOverPowerups ? (FindTrophyBox() || FindPowerup())
                                                                             : (FindPowerup() || FindTrophyBox());
    if (found) return;
    // With a target found, no patrol point is chosen in this call.
    if (FindEnemyToChase(true, false)) return;
    if (_selectedPatrolPoint || _findPathCooldown) return;

    _isAvoidingCrowd = false;
    _selectedPatrolPoint = true;
    // Patroling, AvoidCrowd and ChaseEnemy share _patrolSequence. Whoever starts a new timer must
    // kill the old one, or its callback would later clear flags that now belong to another state.
    _patrolSequence = Utilities::KillSequence(_patrolSequence);
    // A time limit on the patrol point: if the path is not finished by then, the flag is cleared
    // and another point can be chosen.
    _patrolSequence = Utilities::DoActionDelayed(Guarded([this] {
                                                     _selectedPatrolPoint = false;
                                                     _patrolSequence = nullptr;
                                                 }),
                                                 _settings->patroling.maximumDuration);

    // A bot inside the zone patrols around the zone's centre and so tends to stay near it;
    // elsewhere it wanders around its own position.
    Vector3 centre = Position();
    if (_isInZone)
        if (ObjectiveZone* zone = CurrentZone(_gameplayManager->ObjectivesController()))
            centre = zone->transform()->position();
    SetPathTarget(centre + FlatRandom(_settings->patroling.radius), MovementType::Patroling);
}

void KartAIController::AvoidCrowd() {
    if (PathDone()) _foundCrowdAvoidancePath = false;
    // One avoidance path at a time: a new point is picked only after the last path is done, its
    // timer has run out or the flag was otherwise cleared, and never during the request cooldown.
    if (_foundCrowdAvoidancePath || _findPathCooldown) return;
    _isAvoidingCrowd = true;
    _foundCrowdAvoidancePath = true;
    _patrolSequence = Utilities::KillSequence(_patrolSequence);
    // After the longest allowed time both flags are cleared, so a bot that cannot reach its point
    // may pick another.
    _patrolSequence = Utilities::DoActionDelayed(Guarded([this] {
                                                     _isAvoidingCrowd = false;
                                                     _foundCrowdAvoidancePath = false;
                                                     _patrolSequence = nullptr;
                                                 }),
                                                 _settings->crowdAvoidance.maxAvoidanceDuration);
    SetPathTarget(GetNotCrowdedPoint(), MovementType::Patroling);
}

// Reaching the end ends the avoidance early; _foundCrowdAvoidancePath is left for the next
// AvoidCrowd call or the timer to clear.
void KartAIController::OnReachedEndOfPathHandler() { _isAvoidingCrowd = false; }

void KartAIController::ChaseEnemy() {
    KartT* enemy = _chasedEnemy.Get();
    if (!enemy) return;
    const auto& chasing = _settings->chasingEnemies;
    // The first call of a chase only starts its clock, with a random length; paths are requested
    // from the next call on. When the clock runs out, the target is forgotten.
    if (!_isChasingEnemy) {
        _isChasingEnemy = true;
        _chaseEnemySequence = Utilities::KillSequence(_chaseEnemySequence);
        _chaseEnemySequence = Utilities::DoActionDelayed(Guarded([this] {
                                                             _chasedEnemy = nullptr;
                                                             _isChasingEnemy = false;
                                                             _chaseEnemySequence = nullptr;
                                                         }),
                                                         chasing.duration.Random());
        return;
    }
    const Vector3 enemyPosition = enemy->transform()->position();
    // In a chase _selectedPatrolPoint means that a path was requested within the last
    // updatePathInterval. Close to the enemy that wait is cut short, so the next call can aim
    // again as soon as the request cooldown allows.
    if (_selectedPatrolPoint || _findPathCooldown) {
        if (Vector3::Distance(enemyPosition, Position()) <= chasing.closeToEnemyDistance) {
            _selectedPatrolPoint = false;
            _patrolSequence = Utilities::KillSequence(_patrolSequence);
        }
    } else {
        _selectedPatrolPoint = true;
        _patrolSequence = Utilities::KillSequence(_patrolSequence);
        _patrolSequence = Utilities::DoActionDelayed(Guarded([this] {
                                                         _selectedPatrolPoint = false;
                                                         _patrolSequence = nullptr;
                                                     }),
                                                     chasing.updatePathInterval);
        const int roll = Engine::Random::Range(1, 100);
        // With a ramChance of 30, a roll of 30 aims straight at the enemy and a roll of 31 at a
        // random point around it.
        const Vector3 target = roll > chasing.ramChance ? enemyPosition + FlatRandom(chasing.randomPointRadius)
                                                        : enemyPosition;
        SetPathTarget(target, MovementType::Patroling);
    }
    // Keeps the present target unless a weakened enemy is found nearby, so a chase can switch over
    // to an easier victim.
    FindEnemyToChase(false, true);
}

// ---- Searches -----------------------------------------------------------------------------------------

bool KartAIController::FindEnemyToChase(bool resetCurrentTarget, bool lookForLowHp) {
    // A weak or slow bot gets false at once, and neither the countdown nor the present target is
    // touched.
    if (!NotLowHealth() || !IsRamSpeed()) return false;
    if (_findEnemyToChaseCooldown > 0.0f) {
        _findEnemyToChaseCooldown -= Engine::Time::DeltaTime();
        // Between searches the answer is simply whether a target is still held and still exists.
        return static_cast<bool>(_chasedEnemy);
    }
    const auto& chasing = _settings->chasingEnemies;
    _findEnemyToChaseCooldown = chasing.searchCooldown;
    // Patrolling starts from nothing, so an old target out of range is forgotten; a running chase
    // passes false and keeps its target when the search finds none.
    if (resetCurrentTarget) _chasedEnemy = nullptr;

    KartT* own = _kart.Get();
    const Vector3 position = Position();
    struct Candidate {
        KartT* kart;
        float key;
    };
    std::vector<Candidate> candidates;
    float healthLimit = 0.0f;
    if (lookForLowHp) {
        const GameplaySettings defaults{};
        const GameplaySettings& gameplay = _gameplayManager ? _gameplayManager->Settings() : defaults;
        healthLimit = static_cast<float>(gameplay.mediumHealthThreshold);
        const KartT* chased = _chasedEnemy.Get();
        // Once the chased enemy is itself low, only enemies at or under the low threshold qualify.
        // With thresholds of 50 and 25, chasing a kart at 60 percent admits others up to 50, while
        // chasing one at 20 percent admits only those up to 25.
        if (chased && chased->Health &&
            chased->Health->CurrentPercent() <= static_cast<float>(gameplay.lowHealthThreshold))
            healthLimit = static_cast<float>(gameplay.lowHealthThreshold);
    }
    if (_kartManager)
        for (const auto& ref : _kartManager->Karts()) {
            KartT* other = ref.Get();
            if (!other || other == own || !other->Health || !other->Health->IsAlive() ||
                !other->gameObject()->activeInHierarchy())
                continue;
            const float distance = Vector3::Distance(other->transform()->position(), position);
            if (lookForLowHp) {
                // The limit is compared in percent but the sorting key is health in points, so a
                // kart with 20 of 50 points comes before one with 30 of 100, although its
                // percentage is higher.
                if (other->Health->CurrentPercent() <= healthLimit && distance <= chasing.lowHealthRadius)
                    candidates.push_back({other, static_cast<float>(other->Health->CurrentValue())});
            } else if (distance <= chasing.searchRadius) {
                // In the ordinary search the key is distance, so the nearest enemy comes first.
                candidates.push_back({other, distance});
            }
        }
    // Both kinds of key sort upwards, and the stable sort leaves karts with equal keys in the
    // order of the manager's list.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    Log(_initialName + " is looking for one of " + std::to_string(candidates.size()) + " enemies.");

    if (chasing.useLineOfSight) {
        const Vector3 from = own ? RoofSlot(own) : position;
        for (const Candidate& c : candidates) {
            Engine::RaycastHit hit;
            const Vector3 to = RoofSlot(c.kart) - Vector3{0.0f, 0.2f, 0.0f};
            if (Engine::Physics::Linecast(from, to, hit, chasing.lineOfSightMask, Engine::QueryTriggerInteraction::Ignore)) {
                _chasedEnemy = c.kart;
                break;
            }
        }
    } else if (!candidates.empty()) {
        _chasedEnemy = candidates.front().kart;
    }

    const KartT* chased = _chasedEnemy.Get();
    if (lookForLowHp && chased)
        Log("<color=#5577ff>" + _initialName + " Prioritized low hp enemy: " + chased->KartName() + "</color>");
    Log(_initialName + " wants to chase the enemy: " + (chased ? chased->KartName() : std::string()));
    // True also when this search found nobody but an earlier target was kept.
    return chased != nullptr;
}

bool KartAIController::FindPowerup() {
    const float dt = Engine::Time::DeltaTime();
    // The countdown moves only on calls of this method, so it stands still in states that do not
    // look for pickups.
    if (_findPowerupCooldown > 0.0f) {
        _findPowerupCooldown -= dt;
        return false;
    }
    const bool noWeapon = HasNoWeapon();
    const bool noBooster = HasNoBooster();
    // Both slots full: the countdown keeps falling below 0, so a search starts as soon as one empties.
    if (!noWeapon && !noBooster) {
        _findPowerupCooldown -= dt;
        return false;
    }
    const auto& finding = _settings->findingPowerups;
    // One roll serves the whole search, so the wish to swap weapons is the same for every pickup
    // in it.
    const int roll = Engine::Random::Range(1, 100);
    const Vector3 position = Position();
    WorldObjects* world = _gameplayManager ? _gameplayManager->WorldObjects() : nullptr;
    if (world)
        for (const auto& ref : world->Powerups) {
            const ItemGiver* pickup = ref.Get();
            if (!pickup) continue;
            const Vector3 at = pickup->transform()->position();
            if (!(Vector3::Distance(at, position) < finding.radius)) continue;
            const PowerupType type = pickup->powerupType;
            // An empty weapon slot takes any weapon; a filled one is swapped only when the roll is
            // within switchWeaponChance. Since two full slots have already returned above, a swap
            // is considered only while the booster slot is empty. A booster is never swapped.
            const bool wanted = (PowerupsController::IsWeapon(type) && (roll <= finding.switchWeaponChance || noWeapon)) ||
                                (PowerupsController::IsBooster(type) && noBooster);
            if (!wanted) continue;
            Log("<color=#557799>" + _initialName + " is looking for: " + std::string(Enumerators::EnumName(type)) +
                "</color>");
            // The first wanted pickup in list order wins, even if another is nearer. A find waits
            // a random cooldown, while a search without one waits only the minimum.
            _findPowerupCooldown = finding.cooldown.Random();
            SetPathTarget(at, MovementType::Patroling);
            return true;
        }
    _findPowerupCooldown = finding.cooldown.min;
    return false;
}

bool KartAIController::FindTrophyBox() {
    // Works like FindPowerup but without any look at the slots: the first box in the list that
    // lies within the radius is taken.
    if (_findTrophyBoxCooldown > 0.0f) {
        _findTrophyBoxCooldown -= Engine::Time::DeltaTime();
        return false;
    }
    const auto& finding = _settings->findingTrophyBoxes;
    const Vector3 position = Position();
    WorldObjects* world = _gameplayManager ? _gameplayManager->WorldObjects() : nullptr;
    if (world)
        for (const auto& ref : world->Lootboxes) {
            const LootboxGiver* box = ref.Get();
            if (!box) continue;
            const Vector3 at = box->transform()->position();
            // The comparison is strict, so a box exactly at the radius is left out.
            if (!(Vector3::Distance(at, position) < finding.radius)) continue;
            Log("<color=#557799>" + _initialName + " is looking for: " + box->gameObject()->name() + "</color>");
            _findTrophyBoxCooldown = finding.cooldown.Random();
            SetPathTarget(at, MovementType::Patroling);
            return true;
        }
    _findTrophyBoxCooldown = finding.cooldown.min;
    return false;
}

// ---- Path and state events ------------------------------------------------------------------------------

void KartAIController::OnPathErrorHandler() {
    // Both flags are cleared because the path they stood for has failed; the states may then
    // choose a new target once the request cooldown is over.
    _foundObjectivePath = false;
    _selectedPatrolPoint = false;
    _isSearchingForPath = true;
    // A second error during the search restarts its timeout. The old handle is taken out of
    // _sequences by hand, because a killed timer does not run the callback that would remove it.
    if (_searchingSequence) {
        std::erase(_sequences, _searchingSequence);
        _searchingSequence = Utilities::KillSequence(_searchingSequence);
    }
    _searchingSequence = ExecuteDelayed(
        [this] {
            _isSearchingForPath = false;
            _searchingSequence = nullptr;
        },
        _settings->pathfinding.searchTimeout);
}

namespace {
// Names a state by comparing its pointer with the brain's five states. Null or an unknown state
// gives an empty string, which covers a change with no previous state.
const char* ActionName(const KartAIController& brain, const AIState* state) {
    if (!state) return "";
    if (state == brain.MoveToObjectiveState()) return "MoveToObjective";
    if (state == brain.SearchForPathState()) return "Searching";
    if (state == brain.PatrolState()) return "Patroling";
    if (state == brain.AvoidCrowdState()) return "AvoidCrowd";
    if (state == brain.ChaseEnemyState()) return "ChaseEnemy";
    return "";
}
}  // namespace

void KartAIController::StateChangedHandler(AIState* current, AIState* previous) {
    // Leaving a chase stops its clock but keeps _isChasingEnemy and the target.
    _chaseEnemySequence = Utilities::KillSequence(_chaseEnemySequence);
    // Log makes the same test, but checking here first avoids building the long message on every
    // state change while logs are off.
    if (_settings && _settings->debugging.enableLogs)
        Log("<color=#ff7799>" + _initialName + " executes: StateChangedHandler, " + ActionName(*this, previous) +
            " to " + ActionName(*this, current) + "</color>");
}

// Wraps a timer callback so that it runs only while the brain exists. The actions capture a plain
// `this`, so a timer that outlived the brain would otherwise write into freed memory.
std::function<void()> KartAIController::Guarded(std::function<void()> action) {
    Engine::Ref<KartAIController> self(this);
    return [self, action = std::move(action)] {
        if (self) action();
    };
}

Tweening::SequenceHandle KartAIController::ExecuteDelayed(std::function<void()> action, float delay) {
    // The callback has to know its own timer, but the handle exists only after the call below
    // returns, so a shared cell is filled in afterwards. The cell holds a weak pointer; a strong
    // one would let the timer keep itself alive through its own callback.
    auto own = std::make_shared<std::weak_ptr<Tweening::Sequence>>();
    Tweening::SequenceHandle timer = Utilities::DoActionDelayed(
        Guarded([this, own, action = std::move(action)] {
            // An exception from the action is logged here, so the removal of the timer below still
            // takes place.
            try {
                action();
            } catch (const std::exception& e) {
                Engine::Debug::LogError(std::string("Exception during executeDelayed: ") + e.what());
            }
            if (auto me = own->lock()) std::erase(_sequences, me);
        }),
        delay);
    *own = timer;
    // Tracked so that Dispose can stop the timer; when it fires, it takes itself off the list.
    _sequences.push_back(timer);
    return timer;
}

// The search timer sits both in _sequences and in its own member, so the members are added only
// when not already listed. Each running timer appears once and null handles are left out.
std::vector<Tweening::SequenceHandle> KartAIController::Timers() const {
    std::vector<Tweening::SequenceHandle> timers = _sequences;
    for (const auto& t : {_searchingSequence, _patrolSequence, _moveToObjectiveSequence, _chaseEnemySequence,
                          _findPathCooldown})
        if (t && std::find(timers.begin(), timers.end(), t) == timers.end()) timers.push_back(t);
    return timers;
}

// ---- Lifetime -----------------------------------------------------------------------------------------

void KartAIController::OnDestroy() {
    // After an explicit Dispose, or an Init that found no kart, _initialized is false and nothing
    // is done here.
    if (_initialized) Dispose();
}

void KartAIController::Dispose() {
    // Every timer, not only the tracked ones: each would otherwise fire into a destroyed brain.
    for (auto& timer : _sequences) Utilities::KillSequence(timer);
    // Cleared before the search timer's member is handled, which may hold a handle that was on
    // this list and is already killed.
    _sequences.clear();
    _searchingSequence = Utilities::KillSequence(_searchingSequence);
    _patrolSequence = Utilities::KillSequence(_patrolSequence);
    _moveToObjectiveSequence = Utilities::KillSequence(_moveToObjectiveSequence);
    _chaseEnemySequence = Utilities::KillSequence(_chaseEnemySequence);
    _findPathCooldown = Utilities::KillSequence(_findPathCooldown);

    // Only services still registered are touched: at shutdown the registry may be gone first.
    if (_gameplayManager && ServiceLocator::TryGet<GameplayManager>() == _gameplayManager) {
        _gameplayManager->OnRoundStarted.UnsubscribeOwner(this);
        // Compared by pointer first, because the manager may have moved to another objectives
        // controller since the subscription and the stored pointer may no longer be valid.
        if (_objectives && _gameplayManager->ObjectivesController() == _objectives)
            _objectives->OnObjectiveStarted.UnsubscribeOwner(this);
    }
    if (_kartManager && _deathController && ServiceLocator::TryGet<KartManager>() == _kartManager &&
        _kartManager->DeathController() == _deathController)
        if (auto* immortal = dynamic_cast<DeathControllerImmortal*>(_kartManager->DeathController()))
            immortal->OnRevive.UnsubscribeOwner(this);
    // From here on CanThink is false, so a late Update does nothing and OnDestroy does not dispose
    // a second time.
    _initialized = false;
}

// ---- Debug --------------------------------------------------------------------------------------------

void KartAIController::Log(const std::string& message) const {
    // The callers build their text before this test, so logs that are switched off still cost the
    // string work in code that runs often.
    if (_settings && _settings->debugging.enableLogs) Engine::Debug::Log(message);
}

void KartAIController::DebugKartState(AIState*) {
    KartT* kart = _kart.Get();
    if (!kart) return;
    // Adds two marks to the name, the first for ReachedEndOfPath and the second for PathPending,
    // with "o" meaning true. Starting from _initialName keeps repeated calls from piling up marks.
    kart->SetKartName(_initialName + " " + (_movement.ReachedEndOfPath ? "o" : "\u266A") + " " +
                      (_movement.PathPending ? "o" : "\u266A"));
}

}  // namespace Marvane::AI
