#pragma once

#include "platform/binding/INotifyPropertyChanged.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace Marvane {

// View-model base that is a scene component (screens, popups, panels, widgets with an object of
// their own). Once the component or its object is destroyed (or its destruction is pending) it
// raises no more property notices.
class MonoContext : public Engine::Component, public Binding::INotifyPropertyChanged, public Binding::IViewModelProvider {
public:
    Binding::INotifyPropertyChanged* GetViewModel() override { return this; }
    bool WantsUpdate() const override { return false; }

protected:
    bool CanNotify() const override {
        if (!IsAlive() || IsDestroyPending()) return false;
        Engine::GameObject* go = gameObject();
        return go && go->IsAlive() && !go->IsDestroyPending() && go->transform() != nullptr;
    }
};

}  // namespace Marvane
