/*
 * Builds a new renderer on each call and hands its ownership to the caller.
 */
#include "netsession/RendererServerData.h"

#include "netsession/RendererServer.h"

namespace Marvane {

std::unique_ptr<Engine::ScriptableRenderer> RendererServerData::Create() const { return std::make_unique<RendererServer>(); }

}  // namespace Marvane
