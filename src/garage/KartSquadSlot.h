#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Marvane::UI {

// A squad place's view: its child "Active" marks it taken. Hidden when made.
class KartSquadSlot {
public:
    explicit KartSquadSlot(Engine::Transform* slot);
    void SetActive(bool value);

private:
    Engine::Ref<Engine::GameObject> _active;
};

}  // namespace Marvane::UI
