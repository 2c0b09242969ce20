/*
 * Keeps the first instance that wakes as the shared one and frees the slot when that instance is
 * destroyed.
 */
#include "garage/Driver3DRendererContext.h"

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace Marvane::Contexts {

void Driver3DRendererContext::Awake() {
    if (_instance) {
        Engine::Debug::LogError("Driver3DRendererContext Instance already initialized!");
        return;
    }
    _instance = this;
}

void Driver3DRendererContext::OnDestroy() {
    // A duplicate refused in Awake never held the slot, so its destruction must leave it alone.
    if (_instance.Get() == this) _instance = nullptr;
}

void Driver3DRendererContext::Reset() {
    if (DriverObjectSelector* driver = Driver.Get()) driver->transform()->SetLocalScale(Engine::Vector3::One());
}

}  // namespace Marvane::Contexts
