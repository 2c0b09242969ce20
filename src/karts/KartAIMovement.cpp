/*
 * Turns path requests into target points for the kart's driver, and notices arrival and lack of
 * progress on the way. A request sets PathPending and hands the seeker a callback; the callback
 * stores the new points, and Update then walks along them, giving the follower the current one.
 * The previous path is still driven until its replacement arrives, so its end can be reported
 * while a request is pending.
 */
#include "karts/KartAIMovement.h"

#include "karts/AISettings.h"
#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/Kart.h"
#include "karts/KartPathfindingModifier.h"
#include "match/UnstuckController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/nav/PathModifier.h"
#include "platform/nav/Seeker.h"

namespace Marvane::AI {

using Engine::Vector3;

KartAIMovement::KartAIMovement() = default;
KartAIMovement::~KartAIMovement() = default;

// The path modifiers go on the seeker's own object; a tutorial kart gets the smoothing one alone.
void KartAIMovement::Init(TarnwellKartPhysics::Kart* kart, Nav::Seeker* seeker,
                          TarnwellKartPhysics::BasicWaypointFollowerDrift* follower, const AISettings* settings,
                          bool isTutorial, KartManager* karts, GameplayManager* gameplay) {
    _kart = kart;
    _seeker = seeker;
    _follower = follower;
    _settings = settings;
    _unstuck = std::make_unique<Marvane::UnstuckController>(kart, karts, gameplay);
    if (kart) _initialName = kart->gameObject()->name();
    if (seeker) {
        Engine::GameObject* go = seeker->gameObject();
        go->AddComponent<Nav::SimpleSmoothModifier>();
        if (!isTutorial) go->AddComponent<KartPathfindingModifier>();
    }
}

// The advance radius changes at once, so it also applies to the old path until the new one
// arrives.
void KartAIMovement::SetPathTarget(Vector3 destination, MovementType type) {
    _destination = destination;
    PathPending = true;
    Stuck = false;
    if (_settings)
        _nextWaypointDistance = type == MovementType::FindingPowerups ? _settings->findingPowerups.nextWaypointRadius
                                                                      : _settings->patroling.nextWaypointRadius;
    _advanceSet = true;
    Nav::Seeker* seeker = _seeker.Get();
    TarnwellKartPhysics::Kart* kart = _kart.Get();
    if (!seeker || !kart) return;
    // The callback can outlive this object, so it checks this token before touching the captured
    // pointer.
    std::weak_ptr<int> alive = _alive;
    seeker->StartPath(kart->transform()->position(), destination, [this, alive](Nav::Path& path) {
        if (!alive.expired()) OnPathComplete(path);
    });
}

// An empty list changes nothing: the current path, destination and flags stay.
void KartAIMovement::StartMultiTargetPath(const std::vector<Vector3>& waypoints, bool allowNotOnlyShortestPaths) {
    if (waypoints.empty()) return;
    _destination = waypoints.back();
    PathPending = true;
    Stuck = false;
    // Before any single-target request the advance distance would be 0 and the kart would never get
    // past its first point: take the patrol one until a single-target request sets it.
    if (!_advanceSet && _settings) _nextWaypointDistance = _settings->patroling.nextWaypointRadius;
    Nav::Seeker* seeker = _seeker.Get();
    TarnwellKartPhysics::Kart* kart = _kart.Get();
    if (!seeker || !kart) return;
    std::weak_ptr<int> alive = _alive;
    seeker->StartMultiTargetPath(kart->transform()->position(), waypoints, allowNotOnlyShortestPaths,
                                 [this, alive](Nav::Path& path) {
                                     if (!alive.expired()) OnPathComplete(path);
                                 });
}

void KartAIMovement::OnPathComplete(Nav::Path& path) {
    // Cleared before the error event, so a handler can make a new request without its flag being
    // overwritten here. After an error the old points and index stay in use.
    PathPending = false;
    if (path.error) {
        OnPathError.Raise();
        return;
    }
    _path = path.vectorPath;
    _currentWaypoint = 0;
    TarnwellKartPhysics::Kart* kart = _kart.Get();
    if (kart) _previousPosition = kart->transform()->position();
    _stuckDuration = 0.0f;
}

void KartAIMovement::Update() {
    TarnwellKartPhysics::Kart* kart = _kart.Get();
    TarnwellKartPhysics::BasicWaypointFollowerDrift* follower = _follower.Get();
    if (!kart || !_path || _path->empty() || !follower) return;
    // During an unstuck run progress is frozen, and ReachedEndOfPath keeps its last value.
    if (_unstuck && _unstuck->UnstuckProgress() > 0.0f) return;
    ReachedEndOfPath = false;
    const Vector3 position = kart->transform()->position();
    const auto& points = *_path;
    // One step can pass several points: with a radius of 5 and points 2, 4 and 9 m away, the index
    // goes from 0 to 2.
    while (Vector3::Distance(position, points[_currentWaypoint]) < _nextWaypointDistance) {
        if (_currentWaypoint + 1 >= static_cast<int>(points.size())) {
            // Set before the event so handlers see it. The event repeats on each update that finds
            // the kart within the radius of the last point, so handlers must tolerate repeats.
            ReachedEndOfPath = true;
            OnReachedEndOfPath.Raise();
            break;
        }
        ++_currentWaypoint;
        _previousPosition = position;
        _stuckDuration = 0.0f;
    }
    if (!_path) return;  // a handler may not clear it, but stay safe if it did
    follower->SetTargetPoint((*_path)[_currentWaypoint]);
    // Waiting at the end doesn't count as being stuck.
    if (ReachedEndOfPath) return;

    // Only unbroken time within 1 m of the anchor counts: leaving it moves the anchor to the kart.
    if (Vector3::Distance(position, _previousPosition) > 1.0f) {
        _previousPosition = position;
        _stuckDuration = 0.0f;
        return;
    }
    _stuckDuration += Engine::Time::DeltaTime();
    const float timeout = _settings ? _settings->pathfinding.stuckTimeout : 5.0f;
    if (_stuckDuration >= timeout) {
        Stuck = true;
        // Restarting the count gives each attempt a full timeout before the next; Stuck itself
        // stays set until a new request.
        _stuckDuration = 0.0f;
        if (_unstuck) _unstuck->Unstuck();
    }
}

// Dropping y keeps the point at the origin's height: radius 10 and a draw of (0.5, 0.8, -0.2) give
// an offset of (5, 0, -2).
Vector3 KartAIMovement::GetRandomPoint(float radius, Vector3 origin) {
    const Vector3 u = Engine::Random::InsideUnitSphere();
    return origin + Vector3{u.x, 0.0f, u.z} * radius;
}

}  // namespace Marvane::AI
