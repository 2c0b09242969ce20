#pragma once

#include "app/IService.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace Marvane {

// The currency bar of the menus; its subsystem fills in the bar itself.
class ResourcePanelContext : public MonoContext {
public:
    // Shows the whole bar.
    void Enable() { gameObject()->SetActive(true); }
    // Hides the whole bar.
    void Disable() { gameObject()->SetActive(false); }
};

// Registered in its place in the start order; its subsystem fills in the behaviour.
class ResourcePanelManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}

    // The current scene's bar, or none in a scene without one.
    ResourcePanelContext* ResourcePanel() const { return _resourcePanel.Get(); }

protected:
    Engine::Ref<ResourcePanelContext> _resourcePanel;
};

}  // namespace Marvane
