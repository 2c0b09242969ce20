#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/nav/Path.h"

namespace Nav {

// Asks the scene's Pathfinder for paths and hands each answer, after this object's path
// modifiers, to the request's callback on a later frame. A new request replaces a pending one,
// whose answer is then never given.
class Seeker : public Engine::Component {
public:
    using Callback = std::function<void(Path&)>;

    void StartPath(Engine::Vector3 start, Engine::Vector3 end, Callback callback);
    // One path to the nearest of the targets, over all graphs. Paths to every target are not kept
    // apart: `pathsForAll` is accepted and the answer is still the path to the nearest.
    void StartMultiTargetPath(Engine::Vector3 start, const std::vector<Engine::Vector3>& targets, bool pathsForAll,
                              Callback callback);
    bool PathPending() const { return _pending; }
    bool IsDone() const { return !_pending; }
    // The last answer, or none.
    const Path* GetCurrentPath() const { return _path.get(); }

    // Called by the Pathfinder: runs the modifiers and the callback when `id` is the latest request.
    void Answer(std::uint64_t id, std::unique_ptr<Path> path);

    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

private:
    void Request(Engine::Vector3 start, std::vector<Engine::Vector3> targets, bool multi, Callback callback);

    std::unique_ptr<Path> _path;
    Callback _callback;
    std::uint64_t _id = 0;
    bool _pending = false;
};

}  // namespace Nav
