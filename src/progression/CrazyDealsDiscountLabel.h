#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

namespace Engine {
class GameObject;
}

namespace Marvane {

// The crazy-deals mark on a shop tile: shown while the event runs, hidden the moment it ends,
// and shown the moment it starts when the shop stays open across the start.
class CrazyDealsDiscountLabel : public Engine::Component {
public:
    Engine::GameObject* content = nullptr;
    // The new running state, at each start or end the label saw.
    Engine::Event<bool> OnStatusChanged;

    bool WantsUpdate() const override { return false; }
    void Start() override;
    void OnDestroy() override;

private:
    void SetShown(bool shown);
    Engine::RoutineHandle _timer;
};

}  // namespace Marvane
