#include "platform/engine/Resources.h"

namespace Engine {

namespace {
std::uint64_t unloads = 0;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    ++unloads;
    auto op = std::make_shared<AsyncOperation>();
    op->progress = 1;
    op->isDone = true;
    return op;
}

std::uint64_t Resources::UnloadUnusedAssetsCount() { return unloads; }

}  // namespace Engine
