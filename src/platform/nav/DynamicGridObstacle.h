#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Nav {

// A moving obstacle in the active path finder's grids: while its updates are on, the walkable
// nodes under its box footprint (its object's pose, `halfExtents` in its own axes) are marked
// unwalkable and follow it once it has moved `updateDistance`, checked every `checkTime`. Off,
// the nodes it took are given back and the grid no longer follows it.
class DynamicGridObstacle : public Engine::Component {
public:
    // Half size of the footprint along the object's x and z axes, metres.
    Engine::Vector3 halfExtents{1, 1, 1};
    // Seconds between two checks of its movement.
    float checkTime = 0.2f;
    // Metres it must move before the grid is updated again.
    float updateDistance = 1.0f;

    void SetUpdatesEnabled(bool enabled);
    bool UpdatesEnabled() const { return _updates; }
    // Nodes currently taken, over every graph.
    std::size_t BlockedCount() const;
    // Grid updates made since it was created.
    int UpdateCount() const { return _updateCount; }

    void Update() override;
    void OnDestroy() override;

private:
    void Release();
    void Move();

    bool _updates = true;
    bool _placed = false;
    float _countdown = 0.0f;
    Engine::Vector3 _placedAt;
    // Per graph of the path finder, the nodes this obstacle made unwalkable.
    std::vector<std::vector<int>> _blocked;
    int _updateCount = 0;
};

}  // namespace Nav
