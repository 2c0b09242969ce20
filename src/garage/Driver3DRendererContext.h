#pragma once

#include "garage/DriverObjectSelector.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Object.h"

namespace Marvane::Contexts {

// The menus' driver preview host: the single instance the screens reach the driver through.
class Driver3DRendererContext : public MonoContext {
public:
    static Driver3DRendererContext* Instance() { return _instance.Get(); }

    Engine::Ref<DriverObjectSelector> Driver;

    // The driver model back at scale one.
    void Reset();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<Driver3DRendererContext> _instance;
};

}  // namespace Marvane::Contexts
