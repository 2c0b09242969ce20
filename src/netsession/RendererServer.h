#pragma once

#include "platform/engine/RenderPipeline.h"

namespace Marvane {

// The match server's renderer: every step is empty, so a camera that uses it records no drawing
// work at all.
class RendererServer : public Engine::ScriptableRenderer {
public:
    void Setup(Engine::ScriptableRenderContext& context, Engine::RenderingData& data) override;
    void SetupLights(Engine::ScriptableRenderContext& context, Engine::RenderingData& data) override;
    void FinishRendering(Engine::ScriptableRenderContext& context) override;
};

}  // namespace Marvane
