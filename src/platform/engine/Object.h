#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class Object;

// Shared liveness record of one engine object; handles keep it after the object is gone.
struct ObjectLife {
    Object* object = nullptr;
    bool alive = true;
};

// Base of everything the engine owns and can destroy: game objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::int64_t GetInstanceID() const { return _instanceId; }
    // True until the object is really destroyed, which is at the end of the frame of Destroy.
    bool IsAlive() const { return _life->alive; }
    // True from Destroy until it takes effect.
    bool IsDestroyPending() const { return _destroyPending; }

    // Destroys the object at the end of the current frame (a game object with its children and
    // components). Calling it again, or on none, does nothing.
    static void Destroy(Object* object);
    // Destroys now; for engine internals and tests that must not wait a frame.
    static void DestroyImmediate(Object* object);

    const std::shared_ptr<ObjectLife>& Life() const { return _life; }

protected:
    friend class Engine;
    friend class GameObject;
    friend class SceneSystem;
    virtual void DestroyNow() = 0;
    // Called when Destroy is asked for, before it takes effect.
    virtual void OnDestroyRequested() {}

private:
    std::shared_ptr<ObjectLife> _life;
    std::int64_t _instanceId;
    bool _destroyPending = false;
};

// A handle to an engine object that reads as none once the object is destroyed. Game code keeps
// these instead of raw pointers wherever the object may go away first.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _life(object ? object->Life() : nullptr), _ptr(object) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _life(other.LifeRecord()), _ptr(other.Get()) {}

    T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        _life.reset();
        _ptr = nullptr;
    }
    const std::shared_ptr<ObjectLife>& LifeRecord() const { return _life; }

    // Handle of the same object seen as another type; none when it is not one.
    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    std::shared_ptr<ObjectLife> _life;
    T* _ptr = nullptr;
};

// Live check for raw pointers and handles alike: a destroyed object counts as none.
template <typename T>
bool IsAlive(const Ref<T>& ref) {
    return static_cast<bool>(ref);
}

}  // namespace Engine
