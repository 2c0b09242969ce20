#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Scene.h"

namespace Engine {

// An asynchronous load by path. It completes on a later frame (never inside the call that asked
// for it); `found` then tells whether anything answers to the path.
class ResourceRequest : public AsyncOperation {
public:
    std::string path;
    bool found = false;
};

// The engine's hold on loaded assets. Meshes and materials live as long as something holds them
// (shared handles), and content loads keep no cache, so there is nothing left to drop once the
// last holder lets go; the unload is still asked for and counted, so callers can be checked.
// Loadable resources are the engine's templates and whatever the registered finders know (the
// interface layer's view templates).
class Resources {
public:
    using Finder = std::function<bool(const std::string& path)>;

    // Drops every asset nothing references; done when it returns.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // Unloads asked for since the program started.
    static std::uint64_t UnloadUnusedAssetsCount();

    // Starts loading `path`; the request completes (isDone, progress 1, `completed` raised) at
    // the start of the next frame.
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);
    // Whether a load of `path` would find it now.
    static bool Exists(const std::string& path);
    // Another source of loadable paths; process-wide, like the code that registers it.
    static void AddFinder(Finder finder);
    // Requests started and not completed yet.
    static std::size_t PendingLoads();
};

}  // namespace Engine
