/*
 * Answers whether a path can be loaded and completes asynchronous requests from a process-wide
 * queue. LoadAsync hooks the queue to the engine's events and adds a request; the before-frame
 * event then drains the queue, looks up each path and raises the completions. Lookups ask the
 * current engine's templates first, then the registered finders.
 */
#include "platform/engine/Resources.h"

#include <vector>

#include "platform/engine/Engine.h"

namespace Engine {

namespace {
std::uint64_t unloads = 0;

// Built on first use, so a finder can be added during static initialisation of another source
// file.
std::vector<Resources::Finder>& Finders() {
    static std::vector<Resources::Finder> finders;
    return finders;
}

struct LoadQueue {
    std::vector<std::shared_ptr<ResourceRequest>> requests;
    EventToken frameToken = 0;
    EventToken shutdownToken = 0;
};

LoadQueue& Pending() {
    static LoadQueue pending;
    return pending;
}

// Completes every request made before this frame; requests made by a completion wait for the
// next one.
void CompletePending() {
    // Taken out first, so a completion that calls LoadAsync does not grow the vector being walked.
    std::vector<std::shared_ptr<ResourceRequest>> due = std::move(Pending().requests);
    Pending().requests.clear();
    for (const auto& request : due) {
        // Looked up now rather than at the request, so a template registered in between is found.
        request->found = Resources::Exists(request->path);
        request->progress = 1;
        request->isDone = true;
        request->completed.Raise(*request);
    }
}

void EnsureHooked() {
    LoadQueue& pending = Pending();
    // A non-zero token means both events are already subscribed; a second subscription would run
    // the drain twice.
    if (pending.frameToken != 0) return;
    pending.frameToken = Engine::BeforeFrame().Subscribe(CompletePending);
    // A request left over from a finished engine never completes into the next one.
    pending.shutdownToken = Engine::EngineShutdown().Subscribe([] { Pending().requests.clear(); });
}
}  // namespace

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    ++unloads;
    auto op = std::make_shared<AsyncOperation>();
    op->progress = 1;
    op->isDone = true;
    return op;
}

std::uint64_t Resources::UnloadUnusedAssetsCount() { return unloads; }

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
    EnsureHooked();
    auto request = std::make_shared<ResourceRequest>();
    request->path = path;
    Pending().requests.push_back(request);
    return request;
}

bool Resources::Exists(const std::string& path) {
    if (Engine* engine = Engine::Current(); engine != nullptr && engine->Scenes().HasTemplate(path)) return true;
    for (const Finder& finder : Finders())
        if (finder && finder(path)) return true;
    return false;
}

void Resources::AddFinder(Finder finder) { Finders().push_back(std::move(finder)); }

std::size_t Resources::PendingLoads() { return Pending().requests.size(); }

}  // namespace Engine
