/*
 * Sends one path request at a time to the active Pathfinder and delivers its answer. Request
 * withdraws what this seeker still has queued, takes a new id and queues again; the Pathfinder
 * later calls Answer, which runs the modifiers, stores the path and calls back. _id and _pending
 * together decide whether an answer still counts.
 */
#include "platform/nav/Seeker.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/nav/PathModifier.h"
#include "platform/nav/Pathfinder.h"

namespace Nav {

void Seeker::StartPath(Engine::Vector3 start, Engine::Vector3 end, Callback callback) {
    Request(start, {end}, false, std::move(callback));
}

void Seeker::StartMultiTargetPath(Engine::Vector3 start, const std::vector<Engine::Vector3>& targets, bool,
                                  Callback callback) {
    Request(start, targets, true, std::move(callback));
}

void Seeker::Request(Engine::Vector3 start, std::vector<Engine::Vector3> targets, bool multi, Callback callback) {
    Pathfinder* finder = Pathfinder::active();
    if (finder) finder->Cancel(this);
    _callback = std::move(callback);
    ++_id;
    _pending = true;
    if (!finder) {
        // Nothing can answer; the request stays pending, as with a path-finding instance still loading.
        return;
    }
    PathRequest r;
    r.seeker = this;
    r.id = _id;
    r.start = start;
    r.targets = std::move(targets);
    r.multiTarget = multi;
    finder->Enqueue(std::move(r));
}

void Seeker::Answer(std::uint64_t id, std::unique_ptr<Path> path) {
    if (id != _id || !_pending) return;
    // Cleared before the callback, which may start the next request and set it again.
    _pending = false;
    if (!path->error) {
        std::vector<PathModifier*> modifiers;
        for (PathModifier* m : gameObject()->GetComponents<PathModifier>())
            if (m->enabled()) modifiers.push_back(m);
        std::stable_sort(modifiers.begin(), modifiers.end(),
                         [](const PathModifier* a, const PathModifier* b) { return a->Order() < b->Order(); });
        for (PathModifier* m : modifiers) m->Apply(*path);
    }
    _path = std::move(path);
    // Called through a copy, since a callback that starts a new path replaces _callback while it
    // runs; the Path it gets stays owned by this seeker.
    Callback callback = _callback;
    if (callback) callback(*_path);
}

void Seeker::OnDestroy() {
    if (Pathfinder* finder = Pathfinder::active()) finder->Cancel(this);
    _pending = false;
}

}  // namespace Nav
