#pragma once

#include "app/IService.h"
#include "platform/engine/Component.h"

namespace Marvane {

struct CommonSpritesData;

// Holds the static data, the current player mirror and the player statistics. A component of the core scene, registered where the start order puts it; its subsystem
// fills in the behaviour.
class DataManager : public Engine::Component, public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}

    // The common sprites of the static data; none until the static data exists.
    const CommonSpritesData* CommonSprites() const { return nullptr; }
};

}  // namespace Marvane
