/*
 * Gives the pipeline's three render steps empty bodies, which leave the context and the rendering
 * data untouched.
 */
#include "netsession/RendererServer.h"

namespace Marvane {

void RendererServer::Setup(Engine::ScriptableRenderContext&, Engine::RenderingData&) {}

void RendererServer::SetupLights(Engine::ScriptableRenderContext&, Engine::RenderingData&) {}

void RendererServer::FinishRendering(Engine::ScriptableRenderContext&) {}

}  // namespace Marvane
