/*
 * Controls the life of engine objects through a liveness record shared with handles. Deferred
 * destruction marks the object, notifies it and queues it with the engine; immediate destruction,
 * also the fallback when no engine is current, goes straight to DestroyNow.
 */
#include "platform/engine/Object.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TickList.h"

namespace Engine {

namespace {
std::int64_t g_nextInstanceId = 1;
}

Object::Object() : _life(std::make_shared<ObjectLife>()), _instanceId(g_nextInstanceId++) {
    _life->object = this;
}

Object::~Object() {
    _life->alive = false;
    _life->object = nullptr;
}

void Object::Destroy(Object* object) {
    if (object == nullptr || !object->IsAlive() || object->_destroyPending) return;
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        DestroyImmediate(object);
        return;
    }
    // Set before the hook runs, so a nested Destroy of this object returns early and it is queued
    // once.
    object->_destroyPending = true;
    TickListChanged();
    object->OnDestroyRequested();
    engine->QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    object->_destroyPending = true;
    TickListChanged();
    object->DestroyNow();
}

}  // namespace Engine
