/*
 * Prepares scene objects for a path-finding graph scan and restores them afterwards. A marker
 * subscribes to the active instance's after-scan event in Awake and changes its layer or colliders
 * only if that worked; PathfindingScanner requests the scan in Start, and the handler unsubscribes
 * and undoes the change. A marker therefore has to wake before the scan it is meant to shape, and
 * reacts to one scan only. The rest are tools: one moves waypoints out of colliders, the other
 * logs a test path.
 */
#include "karts/PathfindingMarkers.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/nav/Pathfinder.h"
#include "platform/nav/Seeker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

namespace Marvane::AI {

bool PathfindingMarker::SubscribeScan() {
    Nav::Pathfinder* finder = Nav::Pathfinder::active();
    if (!finder) return false;
    // The instance is remembered so that unsubscribing reaches the one that issued the token, even
    // if another has become active since.
    _finder = finder;
    _token = finder->OnGraphsScanned().Subscribe([this] { GraphScanFinishedHandler(); }, this);
    return true;
}

// Can be called repeatedly: after the first call the reference is empty and nothing is removed.
// The scan handlers call it while the event is being raised, so the event has to allow removal
// during its own notice.
void PathfindingMarker::UnsubscribeScan() {
    if (Nav::Pathfinder* finder = _finder.Get()) finder->OnGraphsScanned().Unsubscribe(_token);
    _finder.Reset();
    _token = 0;
}

// The subscription captures this component's address, so it must end here if the object goes
// before the scan does.
void PathfindingMarker::OnDestroy() { UnsubscribeScan(); }

void PathfindingObstacle::Awake() {
    // The layer must be read before SetState(true) overwrites it, since SetState(false) puts this
    // value back.
    _layer = gameObject()->layer();
    if (SubscribeScan()) SetState(true);
}

void PathfindingObstacle::SetState(bool prepare) {
    gameObject()->SetLayer(prepare ? Engine::LayerMask::NameToLayer(OBSTACLE_LAYER) : _layer);
}

void PathfindingObstacle::GraphScanFinishedHandler() {
    UnsubscribeScan();
    SetState(false);
}

void PathfindingBlockerArea::GraphScanFinishedHandler() {
    // The layer is restored before the object is switched off, so it has its own layer again if
    // something reactivates it.
    PathfindingObstacle::GraphScanFinishedHandler();
    gameObject()->SetActive(false);
}

void PathfindingTunnel::Awake() {
    if (SubscribeScan()) SetState(true);
}

void PathfindingTunnel::SetState(bool prepare) {
    if (Engine::Collider* body = mainCollider.Get()) body->SetEnabled(!prepare);
    for (const auto& wall : walls)
        if (Engine::Collider* w = wall.Get()) w->SetEnabled(prepare);
}

void PathfindingTunnel::GraphScanFinishedHandler() {
    UnsubscribeScan();
    SetState(false);
}

void PathfindingTunnelRoof::Awake() {
    Engine::Collider* collider = GetComponent<Engine::Collider>();
    // The collider is checked first, so a roof without one never subscribes.
    if (!collider || !SubscribeScan()) return;
    collider->SetTrigger(true);
}

void PathfindingTunnelRoof::GraphScanFinishedHandler() {
    UnsubscribeScan();
    // The earlier trigger flag is not kept: the collider is solid after the scan, whatever it was
    // before.
    if (Engine::Collider* collider = GetComponent<Engine::Collider>()) collider->SetTrigger(false);
}

void PathfindingScanner::Start() {
    if (Nav::Pathfinder* finder = Nav::Pathfinder::active()) finder->Scan();
}

void WaypointPositionFixer::CheckPosition() {
    Engine::GameObject* terrain = Engine::GameObject::Find("Terrain");
    if (!terrain) {
        Engine::Debug::LogError("Terrain not found");
        return;
    }
    Engine::Transform* tr = transform();
    Engine::Vector3 p = tr->position();
    const float height = terrain->transform()->position().y;
    // The reference is the height of the terrain object's origin, not of the ground under the
    // waypoint. With the origin at 10, a waypoint at 55 is set to 10, while one at 45 stays.
    if (std::fabs(p.y - height) > MAX_HEIGHT_ABOVE_TERRAIN) {
        p.y = height;
        tr->SetPosition(p);
    }
    if (IsOverlapping()) FixPosition();
}

bool WaypointPositionFixer::IsOverlapping() const {
    // Brings the physics world up to date with transforms moved since the last step, so the query
    // does not meet colliders at their old places.
    Engine::Physics::SyncTransforms();
    return !Engine::Physics::OverlapSphere(transform()->position(), OVERLAP_RADIUS, Engine::Physics::AllLayers,
                                           Engine::QueryTriggerInteraction::Ignore)
                .empty();
}

void WaypointPositionFixer::FixPosition() {
    Engine::Transform* tr = transform();
    // Raises before testing, because CheckPosition has already found an overlap. Over flat solid
    // ground at height 0, a waypoint at 1 is tried at 3, 5, 7 and 9 and stays at 9, the first
    // height more than 8 m clear. If all 100 steps overlap, it ends 200 m higher with no message.
    for (int i = 0; i < CHECKS_LIMIT; ++i) {
        tr->SetPosition(tr->position() + Engine::Vector3{0, RAISE_STEP, 0});
        if (!IsOverlapping()) {
            Engine::Debug::LogWarning("<color=#ffff22>Position Fixed for: " + FullName() + "</color>");
            return;
        }
    }
}

std::string WaypointPositionFixer::FullName() const {
    // The separators stay when a level is missing: a root object named A gives "//A".
    const Engine::Transform* parent = transform()->parent();
    const Engine::Transform* grandparent = parent ? parent->parent() : nullptr;
    return (grandparent ? grandparent->gameObject()->name() : std::string()) + "/" +
           (parent ? parent->gameObject()->name() : std::string()) + "/" + gameObject()->name();
}

#ifdef MARVANE_DEV_TOOLS
void PathfinderTester::FindPath() {
    if (!_seeker) _seeker = GetComponent<Nav::Seeker>();
    if (!start) start = transform();
    Engine::Transform* to = target.Get();
    if (!to) {
        Engine::Debug::LogError("target cannot be null");
        return;
    }
    Nav::Seeker* seeker = _seeker.Get();
    if (!seeker) return;
    // The callback holds this component directly, so the component has to exist until the path is
    // delivered.
    seeker->StartPath(start->position(), to->position(), [this](Nav::Path& path) { OnPathComplete(path); });
}

void PathfinderTester::OnPathComplete(Nav::Path& path) {
    const std::string& name = gameObject()->name();
    if (!path.error) {
        Engine::Debug::LogError("<color=#aaff99>" + name + " Found a path!</color>");
        return;
    }
    Engine::Debug::LogError("<color=#ff7799>" + name + " returned an error while finding a path: " +
                            (path.error ? "True" : "False") + ", details: " + path.errorLog + "</color>");
}
#endif

}  // namespace Marvane::AI
