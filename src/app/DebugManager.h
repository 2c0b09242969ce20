#pragma once

#include "app/MonoSingleton.h"
#include "platform/engine/Object.h"

namespace Model::DebugTools {

// Placed in a scene it removes itself: debug objects never survive into a build.
class DebugManager : public Misc::MonoSingleton<DebugManager> {
public:
    bool WantsUpdate() const override { return false; }

protected:
    DebugManager* GetInstance() override { return this; }
    void AwakeImpl() override { Engine::Object::Destroy(gameObject()); }
};

}  // namespace Model::DebugTools
