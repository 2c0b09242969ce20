#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/nav/GridGraph.h"
#include "platform/nav/Path.h"

namespace Nav {

class Seeker;

// One search asked for by a seeker.
struct PathRequest {
    Seeker* seeker = nullptr;
    std::uint64_t id = 0;
    std::int64_t frame = 0;  // frame the request was made in; answered on a later one
    Engine::Vector3 start;
    std::vector<Engine::Vector3> targets;
    bool multiTarget = false;
};

// The scene's path-finding instance: its graphs, their scan and the search queue. Searches run in
// its Update on the main thread, within a time budget per frame (at least one search a frame).
class Pathfinder : public Engine::Component {
public:
    // The instance of the running scene, or none.
    static Pathfinder* active();

    std::vector<GridGraph>& graphs() { return _graphs; }
    GridGraph& AddGraph(const GridGraphSettings& settings);

    // Scans every graph, then raises OnGraphsScanned.
    void Scan();
    Engine::Event<>& OnGraphsScanned() { return _scanned; }

    // Time searches may take per frame, milliseconds; once over, the rest wait for the next frame.
    float maxFrameTimeMs = 1.0f;
    // A start farther than this (horizontally, metres) from every walkable node is an error.
    float maxNearestNodeDistance = 10.0f;

    void Enqueue(PathRequest request);
    // Raised by Enqueue with each request as it joins the queue (tests and benchmarks count them).
    Engine::Event<const PathRequest&>& OnRequestQueued() { return _requestQueued; }
    // Drops every queued request of the seeker.
    void Cancel(const Seeker* seeker);
    std::size_t Queued() const { return _queue.size(); }

    // Runs one search now and fills `path` (the seeker's answer path).
    void Search(const PathRequest& request, Path& path);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct OpenEntry {
        std::int64_t f;  // f in units of 10 micrometres
        float h;
        int node;
    };
    struct Scratch {
        std::vector<float> g;
        std::vector<int> parent;
        std::vector<std::uint32_t> seen;  // search stamp per node: reset costs nothing
        std::vector<std::uint32_t> closed;
        std::vector<OpenEntry> open;  // binary heap, least f (then least h) on top
        std::uint32_t stamp = 0;
    };

    std::vector<GridGraph> _graphs;
    std::deque<PathRequest> _queue;
    Engine::Event<> _scanned;
    Engine::Event<const PathRequest&> _requestQueued;
    Scratch _scratch;
};

}  // namespace Nav
