#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Nav {
class Seeker;
struct Path;
}  // namespace Nav
namespace TarnwellKartPhysics {
class BasicWaypointFollowerDrift;
class Kart;
}  // namespace TarnwellKartPhysics

namespace Marvane {
struct AISettings;
class GameplayManager;
class KartManager;
class UnstuckController;
}  // namespace Marvane

namespace Marvane::AI {

enum class MovementType { Patroling = 0, FindingPowerups = 1 };

// A bot's path following: asks the seeker for paths, walks their points, hands the current one to
// the driver, and hands the kart to its unstuck watcher when it makes no headway.
class KartAIMovement {
public:
    KartAIMovement();
    ~KartAIMovement();

    Engine::Event<> OnPathError;
    Engine::Event<> OnReachedEndOfPath;

    TarnwellKartPhysics::Kart* Kart() const { return _kart.Get(); }
    Marvane::UnstuckController* UnstuckController() const { return _unstuck.get(); }
    bool ReachedEndOfPath = false;
    bool PathPending = false;
    bool Stuck = false;
    TarnwellKartPhysics::BasicWaypointFollowerDrift* Follower() const { return _follower.Get(); }
    // The path being driven; none before the first answer without error.
    const std::vector<Engine::Vector3>* CurrentPath() const { return _path ? &*_path : nullptr; }
    int CurrentWaypoint() const { return _currentWaypoint; }
    float NextWaypointDistance() const { return _nextWaypointDistance; }
    float StuckDuration() const { return _stuckDuration; }

    // `isTutorial`: the tutorial's bot drives without the turn-radius modifier. The services feed
    // the kart's unstuck watcher and may be none.
    void Init(TarnwellKartPhysics::Kart* kart, Nav::Seeker* seeker, TarnwellKartPhysics::BasicWaypointFollowerDrift* follower,
              const AISettings* settings, bool isTutorial, KartManager* karts = nullptr,
              GameplayManager* gameplay = nullptr);
    void SetPathTarget(Engine::Vector3 destination, MovementType type);
    void StartMultiTargetPath(const std::vector<Engine::Vector3>& waypoints, bool allowNotOnlyShortestPaths);
    void OnPathComplete(Nav::Path& path);
    // One step; the owner calls it once per frame.
    void Update();
    static Engine::Vector3 GetRandomPoint(float radius, Engine::Vector3 origin);

private:
    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    std::unique_ptr<Marvane::UnstuckController> _unstuck;
    float _stuckDuration = 0.0f;
    const AISettings* _settings = nullptr;
    Engine::Ref<TarnwellKartPhysics::BasicWaypointFollowerDrift> _follower;
    Engine::Ref<Nav::Seeker> _seeker;
    std::optional<std::vector<Engine::Vector3>> _path;
    Engine::Vector3 _destination, _previousPosition;
    int _currentWaypoint = 0;
    float _nextWaypointDistance = 0.0f;
    bool _advanceSet = false;
    std::string _initialName;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::AI
