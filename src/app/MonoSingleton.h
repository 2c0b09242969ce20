#pragma once

#include <vector>

#include "app/TypeName.h"
#include "platform/engine/Component.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Misc {

// Base of scene components of which one instance serves the whole program. The first object
// created becomes the instance; AwakeImpl runs on every copy, first or not.
template <typename T>
class MonoSingleton : public Engine::Component {
public:
    // The live instance; found in the scenes, or created, when there is none.
    static T* Instance() {
        if (T* live = _instance.Get()) return live;
        auto found = Engine::FindObjectsOfType<T>();
        if (found.size() == 1) {
            _instance = found.front();
            found.front()->gameObject()->SetName(Marvane::ShortTypeName<T>());
            return found.front();
        }
        if (found.size() > 1) {
            Engine::Debug::LogError("Class " + Marvane::ShortTypeName<T>() +
                                    " exists multiple times in violation of singleton pattern. Destroying all copies");
            for (T* copy : found) Engine::Object::Destroy(copy->gameObject());
            _instance.Reset();
        }
        if (!_instance) {
            Engine::GameObject* go = Engine::GameObject::Create(Marvane::ShortTypeName<T>());
            if (!go) return nullptr;
            // Set before AddComponent, whose Awake would otherwise claim the slot first anyway.
            _instance = go->AddComponent<T>();
        }
        return _instance.Get();
    }
    // The instance if one is live, without searching or creating.
    static T* InstanceIfAny() { return _instance.Get(); }

    void Awake() override {
        if (!_instance) _instance = GetInstance();
        AwakeImpl();
    }

protected:
    virtual T* GetInstance() = 0;
    virtual void AwakeImpl() {}

    static inline Engine::Ref<T> _instance;
};

}  // namespace Misc
