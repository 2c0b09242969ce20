#include "platform/engine/RenderPipeline.h"

namespace Engine {

ScriptableRenderer::~ScriptableRenderer() = default;

void ScriptableRenderer::Execute(ScriptableRenderContext& context, RenderingData& data) {
    _passes.clear();
    Setup(context, data);
    SetupLights(context, data);
    // A pass may queue another; the swap leaves this frame's list to run on its own.
    std::vector<RenderPass> passes;
    passes.swap(_passes);
    for (auto& pass : passes) pass(context, data);
    FinishRendering(context);
}

ScriptableRendererData::~ScriptableRendererData() = default;

}  // namespace Engine
