#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace Engine {

// Every component of type T on objects of the loaded scenes (the persistent one included), in
// scene and creation order; objects inactive in the hierarchy only when asked.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine* engine = Engine::Current();
    if (!engine) return out;
    for (Scene* scene : engine->Scenes().LoadedScenes())
        for (auto& object : scene->Objects()) {
            if (!object->IsAlive() || object->IsDestroyPending()) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            for (T* c : object->template GetComponents<T>()) out.push_back(c);
        }
    return out;
}

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace Engine
