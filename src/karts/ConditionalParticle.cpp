/*
 * Compares a condition with the particle system's current state on every update and calls Play or
 * Stop only when the two differ.
 */
#include "karts/ConditionalParticle.h"

namespace TarnwellKartPhysics {

void ConditionalParticle::Update() {
    Engine::ParticleSystem* system = particles.Get();
    if (system == nullptr) return;
    // An emptied std::function counts as false here; calling it would throw
    // std::bad_function_call.
    const bool on = condition && condition();
    if (on && !system->isEmitting()) system->Play(true);
    else if (!on && system->isEmitting()) system->Stop(true);
}

void ConditionalParticles::Update() {
    for (const auto& ref : particles) {
        Engine::ParticleSystem* system = ref.Get();
        if (system == nullptr) continue;
        const bool on = condition && condition();
        if (on && !system->isPlaying()) system->Play();
        else if (!on && system->isPlaying()) system->Stop();
    }
}

}  // namespace TarnwellKartPhysics
