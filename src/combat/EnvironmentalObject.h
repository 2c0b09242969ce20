#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {
class Collider;
class ParticleSystem;
}  // namespace Engine

namespace Marvane {

class IEnvironmentObjectDestructor;

// A destructible map prop. Props are plain scene objects: every peer breaks its own copy when it
// sees the contact.
class EnvironmentalObject : public Engine::Component {
public:
    // Seconds a prop without an explosion effect stays before it is destroyed.
    static constexpr float NoEffectLifetime = 1.0f;

    // Template of the effect shown where the prop breaks; empty for none.
    std::string explosionEffectTemplate;
    // Scale factor applied to the effect.
    float _effectSizeMultiplier = 1.0f;
    // The effect instance while it plays.
    Engine::Ref<Engine::ParticleSystem> explosionEffect;

    // Breaks the prop: plays its effect, hides its meshes and switches its colliders off, and
    // destroys it once the effect has played. With `addToStatistics`, the destructor (a kart, or a
    // projectile's caster when it still exists) is credited one destroyed object.
    virtual void ProcessDestructibleObject(IEnvironmentObjectDestructor* objDestructor, bool addToStatistics);
    // Broken on this peer: it is waiting to be destroyed.
    bool IsBroken() const { return _broken; }
    bool WantsUpdate() const override { return false; }

protected:
    // The destructor on the collider's object or its parents; none for anything else.
    static IEnvironmentObjectDestructor* FindDestructor(const Engine::Collider& collider);

private:
    bool _broken = false;
};

}  // namespace Marvane
