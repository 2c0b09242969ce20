/*
 * Turns changes in a component's state into its lifecycle callbacks, with flags that keep each
 * callback to its turn. Enabling only queues Start with the running engine, which calls
 * RunStartIfNeeded later. Changes that affect which components tick also mark the tick list as
 * changed, so the engine gathers its walk again.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TickList.h"
#include "platform/engine/Transform.h"

namespace Engine {

Component::~Component() = default;

// The bit outlasts this call, so later gathers leave the phase out; the pointer tells the walk in
// progress that this very call did nothing.
void Component::FixedUpdate() {
    _idlePhases |= kFixedPhase;
    s_reachedIdle = this;
}
void Component::Update() {
    _idlePhases |= kUpdatePhase;
    s_reachedIdle = this;
}
void Component::LateUpdate() {
    _idlePhases |= kLatePhase;
    s_reachedIdle = this;
}

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string none;
    return _gameObject ? _gameObject->name() : none;
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && IsAlive() && _gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    TickListChanged();
    if (!_gameObject || !_gameObject->activeInHierarchy() || !_awoken) return;
    if (enabled && !_enabledCalled)
        RunEnable();
    else if (!enabled && _enabledCalled)
        RunDisable();
}

void Component::RunAwake() {
    _awoken = true;
    Awake();
}

void Component::RunEnable() {
    // Set before OnEnable runs, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    _enabledCalled = true;
    if (!_started)
        if (Engine* engine = Engine::Current()) engine->QueueStart(this);
    OnEnable();
}

void Component::RunDisable() {
    _enabledCalled = false;
    if (Engine* engine = Engine::Current()) engine->Routines().StopAll(this);
    OnDisable();
}

void Component::RunStartIfNeeded() {
    if (_started || !isActiveAndEnabled()) return;
    // Set before Start, so a component queued twice, by enable, disable and enable again before
    // its Start, starts once.
    _started = true;
    TickListChanged();
    Start();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    Engine* engine = Engine::Current();
    if (!routine) return {};
    if (!engine || !isActiveAndEnabled()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    return engine->Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (Engine* engine = Engine::Current()) engine->Routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (Engine* engine = Engine::Current()) engine->Routines().StopAll(this);
}

void Component::DestroyNow() {
    if (!_gameObject) return;
    if (dynamic_cast<Transform*>(this) == _gameObject->transform()) {
        Debug::LogError("Can't destroy the Transform of '" + name() + "'; destroy the game object instead.");
        return;
    }
    // Held locally because the removal below deletes this object; clearing alive first lets queues
    // and walks that share the record skip it.
    auto life = Life();
    if (_enabledCalled) RunDisable();
    // Also covers routines begun inside OnDisable, or before OnEnable ever ran.
    if (Engine* engine = Engine::Current()) engine->Routines().StopAll(this);
    if (life->alive && _awoken) OnDestroy();
    life->alive = false;
    _gameObject->RemoveComponentNow(this);  // deletes this
}

}  // namespace Engine
