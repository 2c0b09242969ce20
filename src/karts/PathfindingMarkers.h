#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {
class Collider;
class Transform;
}
namespace Nav {
class Pathfinder;
class Seeker;
struct Path;
}  // namespace Nav

namespace Marvane::AI {

// Scene markers that change their objects from the moment they wake until the end of the next
// graph scan of the scene's path-finding instance, then undo the change. Without an active
// instance nothing would ever undo it, so they leave their objects alone.
class PathfindingMarker : public Engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

protected:
    // Subscribes the after-scan handler; false when the scene has no path-finding instance.
    bool SubscribeScan();
    void UnsubscribeScan();
    virtual void GraphScanFinishedHandler() = 0;

private:
    Engine::Ref<Nav::Pathfinder> _finder;
    Engine::EventToken _token = 0;
};

// Puts its object on the obstacle layer for the scan, so the graph goes around it.
class PathfindingObstacle : public PathfindingMarker {
public:
    static constexpr const char* OBSTACLE_LAYER = "Obstacle";
    void Awake() override;
    void SetState(bool prepare);
    void GraphScanFinishedHandler() override;

protected:
    int _layer = 0;
};

// Cuts the graph like an obstacle, then is deactivated: it exists only for the scan.
class PathfindingBlockerArea : public PathfindingObstacle {
public:
    void GraphScanFinishedHandler() override;
};

// A tunnel: during the scan its walls bound the passage and its body is out of the way; in play
// the walls are off and the body is solid.
class PathfindingTunnel : public PathfindingMarker {
public:
    Engine::Ref<Engine::Collider> mainCollider;
    // Missing (destroyed) entries are skipped.
    std::vector<Engine::Ref<Engine::Collider>> walls;
    void Awake() override;
    void SetState(bool prepare);
    void GraphScanFinishedHandler() override;
};

// A tunnel's roof: a trigger during the scan, so the ground probes see through it.
class PathfindingTunnelRoof : public PathfindingMarker {
public:
    void Awake() override;
    void GraphScanFinishedHandler() override;
};

// Asks the scene's path-finding instance to scan all graphs when the scene starts it.
class PathfindingScanner : public Engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void Start() override;
};

// Marks a group of waypoints that belong together; no behaviour.
class WaypointsConnector : public Engine::Component {
public:
    bool WantsUpdate() const override { return false; }
};

// An editor aid on a waypoint: keeps it near the terrain and out of colliders.
class WaypointPositionFixer : public Engine::Component {
public:
    static constexpr int CHECKS_LIMIT = 100;
    static constexpr float MAX_HEIGHT_ABOVE_TERRAIN = 40.0f;  // m
    static constexpr float OVERLAP_RADIUS = 8.0f;             // m
    static constexpr float RAISE_STEP = 2.0f;                 // m

    bool WantsUpdate() const override { return false; }
    void CheckPosition();
    // A collider that is not a trigger lies within 8 m of the waypoint.
    bool IsOverlapping() const;
    void FixPosition();
    // Grandparent/parent/own name; a missing one gives an empty part.
    std::string FullName() const;
};

#ifdef MARVANE_DEV_TOOLS
// A developer aid: finds a path between two objects and logs the outcome.
class PathfinderTester : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> start;
    Engine::Ref<Engine::Transform> target;
    bool WantsUpdate() const override { return false; }
    void FindPath();
    void OnPathComplete(Nav::Path& path);

private:
    Engine::Ref<Nav::Seeker> _seeker;
};
#endif

}  // namespace Marvane::AI
