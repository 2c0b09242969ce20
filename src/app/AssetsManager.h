#pragma once

#include "app/IService.h"
#include "platform/engine/Component.h"

namespace Marvane {

// Delivers downloadable content and loads scenes through it. A component of the core scene, registered where the start order puts it; its subsystem
// fills in the behaviour.
class AssetsManager : public Engine::Component, public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}
};

}  // namespace Marvane
