#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {

class GameObject;
class Transform;
struct Collision;
class Collider;

// A behaviour attached to a game object. The engine calls the virtual callbacks:
// Awake once, when the object is first active (after the whole template or scene is built);
// OnEnable/OnDisable whenever it becomes active-and-enabled or stops being so; Start once, before
// its first Update or FixedUpdate; Update, FixedUpdate and LateUpdate each frame or fixed step
// while active and enabled; OnDestroy once, when destroyed after it was awoken.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Starts a routine hosted on this component; its first step runs inside this call. It is
    // stopped when this component is disabled or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base bodies of the three per-frame callbacks do nothing but tell the engine so, which
    // then stops calling that one on this component: most ticking components have work in one or
    // two of the three. An override therefore never calls these base bodies.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    // Physics callbacks (raised by the physics layer after each physics step).
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    // Components that tick nothing can opt out of the frame walk altogether, for speed.
    virtual bool WantsUpdate() const { return true; }

    // The per-frame callbacks, as bits, whose base body this component has reached.
    static constexpr unsigned kFixedPhase = 1, kUpdatePhase = 2, kLatePhase = 4, kAllPhases = 7;
    unsigned idlePhases() const { return _idlePhases; }

    bool awoken() const { return _awoken; }
    bool started() const { return _started; }

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneSystem;
    friend class BuildScope;
    void RunAwake();
    void RunEnable();
    void RunDisable();
    void RunStartIfNeeded();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    unsigned char _idlePhases = 0;
    // The component whose base per-frame body ran last: the engine's walk compares it, by address
    // only, with the one it just called.
    static inline const Component* s_reachedIdle = nullptr;
};

}  // namespace Engine

#include "platform/engine/GameObject.h"

namespace Engine {
template <typename T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <typename T>
T* Component::GetComponentInParent() const {
    return _gameObject ? _gameObject->GetComponentInParent<T>() : nullptr;
}
}  // namespace Engine
