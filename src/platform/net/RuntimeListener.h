#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/net/RuntimeCallbacks.h"

namespace Net {

// Base of the scene components that hear the match runtime: its own callbacks and the global
// events of the schema, which each event type's dispatch hands to the listener interfaces the
// component implements. While enabled, the component is in the list the runtime delivers to; a
// subclass that overrides OnEnable or OnDisable calls these.
class RuntimeListener : public Engine::Component, public RuntimeCallbacks {
public:
    // The enabled listeners, in the order they were enabled.
    static const std::vector<RuntimeListener*>& Enabled();

    ~RuntimeListener() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Net
