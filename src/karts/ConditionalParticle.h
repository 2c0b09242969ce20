#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Rendering.h"

namespace TarnwellKartPhysics {

// One particle system that runs while its condition holds. It tests the emitting flag, so a
// system stopped a moment ago restarts at once.
struct ConditionalParticle {
    std::function<bool()> condition = [] { return false; };
    Engine::Ref<Engine::ParticleSystem> particles;

    ConditionalParticle() = default;
    explicit ConditionalParticle(Engine::ParticleSystem* system) : particles(system) {}

    // Plays or stops the system, with its children, by the condition.
    void Update();
};

// A set of particle systems that run while their condition holds. It tests the playing flag, so
// a stopped system is not restarted until its last particles have faded.
struct ConditionalParticles {
    std::function<bool()> condition = [] { return false; };
    std::vector<Engine::Ref<Engine::ParticleSystem>> particles;

    ConditionalParticles() = default;
    explicit ConditionalParticles(std::vector<Engine::Ref<Engine::ParticleSystem>> systems)
        : particles(std::move(systems)) {}

    // Evaluates the condition once per system that exists.
    void Update();
};

}  // namespace TarnwellKartPhysics
