#pragma once

#include <memory>

#include "platform/engine/RenderPipeline.h"

namespace Marvane {

// The renderer settings of the match server's render-pipeline configuration.
class RendererServerData : public Engine::ScriptableRendererData {
public:
    // A new RendererServer (the data holds no settings it would read).
    std::unique_ptr<Engine::ScriptableRenderer> Create() const override;
};

}  // namespace Marvane
