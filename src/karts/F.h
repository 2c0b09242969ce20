#pragma once

#include <initializer_list>
#include <span>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"

namespace TarnwellKartPhysics {

// Static helpers of the kart physics.
class F {
public:
    // The T on the highest of t and its ancestors that carries one; none when none does.
    template <typename T>
    static T* GetTopmostParentComponent(const Engine::Transform* t) {
        T* found = nullptr;
        for (const Engine::Transform* at = t; at; at = at->parent())
            if (T* c = at->gameObject()->GetComponent<T>()) found = c;
        return found;
    }
    template <typename T>
    static bool Is(const Engine::Collider& collider) {
        return GetTopmostParentComponent<T>(collider.transform()) != nullptr;
    }
    // Part of a game kart.
    static bool IsKart(const Engine::Collider& collider);
    // Part of a fired projectile item.
    static bool IsSpawnedProjectileItem(const Engine::Collider& collider);
    // Marked as a wall (a Wall marker on it or an ancestor).
    static bool IsWall(const Engine::Collider& collider);
    // The value of largest magnitude, with its sign; the earliest on ties; 0 for none.
    static float MaxAbs(std::span<const float> values);
    static float MaxAbs(std::initializer_list<float> values) { return MaxAbs(std::span<const float>(values.begin(), values.size())); }
    // The layer's bit is set in the mask.
    static bool Contains(Engine::LayerMask mask, int layer);
};

}  // namespace TarnwellKartPhysics
