#pragma once

#include "app/IService.h"
#include "platform/engine/Component.h"

namespace Marvane {

// Plays sounds and music by kind. A component of the core scene, registered where the start order puts it; its subsystem
// fills in the behaviour.
class SoundManager : public Engine::Component, public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}
};

}  // namespace Marvane
