#pragma once

#include <string>
#include <vector>

#include "karts/ConditionalParticle.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rendering.h"

namespace TarnwellKartPhysics {

// The effect objects of a kart's visual model; the kart creator hands it to the kart's effects.
class KartEffectsDataContainer : public Engine::Component {
public:
    // Exhaust while no boost is ready, and while one is.
    ConditionalParticles exhaustParticles;
    ConditionalParticles exhaustBoostReadyParticles;
    ConditionalParticles boostParticles;
    // The burst when a boost starts.
    Engine::Ref<Engine::ParticleSystem> boostStartParticles;
    // Entry i shows drift-boost level i + 1.
    std::vector<ConditionalParticle> driftBoostParticles;
    Engine::Ref<Engine::ParticleSystem> lightSmokeHealthParticle;
    Engine::Ref<Engine::ParticleSystem> heavySmokeHealthParticle;
    // Moved to each collision point.
    Engine::Ref<Engine::ParticleSystem> collisionParticles;
    Engine::Ref<Engine::ParticleSystem> explosionParticles;
    // Template name of the nitro flame (an animator with an "End" trigger), made twice.
    std::string nitroPrefab;
    Engine::Ref<Engine::Animator> monsterWheels;
    Engine::Ref<Engine::Animator> invincibility;
    // At least two; the second one's cycle is the reference the bloodlust fit scales.
    std::vector<Engine::Ref<Engine::ParticleSystem>> bloodLustPart;

    bool WantsUpdate() const override { return false; }
};

}  // namespace TarnwellKartPhysics
