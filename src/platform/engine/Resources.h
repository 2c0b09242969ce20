#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Scene.h"

namespace Engine {

// The engine's hold on loaded assets. Meshes and materials live as long as something holds them
// (shared handles), and content loads keep no cache, so there is nothing left to drop once the
// last holder lets go; the unload is still asked for and counted, so callers can be checked.
class Resources {
public:
    // Drops every asset nothing references; done when it returns.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // Unloads asked for since the program started.
    static std::uint64_t UnloadUnusedAssetsCount();
};

}  // namespace Engine
