#pragma once

#include <string>

#include "app/TypeName.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace Marvane {

// A scene component of which a scene holds one: the first one awake is the instance until it
// is destroyed; a second one logs an error and is not used.
template <typename T>
class SceneInstance : public Engine::Component {
public:
    static T* Instance() { return _instance.Get(); }

    void Awake() override {
        if (_instance && _instance.Get() != this) {
            Engine::Debug::LogError(gameObject()->name() + " - " + ShortTypeName<T>() +
                                    " component already exists in the scene.");
            return;
        }
        _instance = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (_instance.Get() == this) _instance.Reset();
    }
    bool WantsUpdate() const override { return false; }

private:
    static inline Engine::Ref<T> _instance;
};

}  // namespace Marvane
