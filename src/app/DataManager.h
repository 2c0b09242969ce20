#pragma once

#include "app/IService.h"
#include "platform/engine/Component.h"

namespace Marvane {

// Holds the static data, the current player mirror and the player statistics. A component of the core scene, registered where the start order puts it; its subsystem
// fills in the behaviour.
class DataManager : public Engine::Component, public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}
};

}  // namespace Marvane
