#pragma once

#include <memory>
#include <string>

#include "karts/GroundSurfacePreset.h"
#include "karts/KartVisualStandins.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {
class Transform;
}

namespace TarnwellKartPhysics {

class Kart;
class GroundSurface;

// One ray-cast wheel of a kart skin: its contact with the ground, the surface it is on (from
// the surface triggers), its visual spin, steer and suspension travel, and its surface
// particles.
class KartWheel : public Engine::Component {
public:
    Engine::Transform* tr = nullptr;
    Engine::Ref<Kart> kartParent;
    float suspensionDistance = 1.0f;
    // Share of the suspension travel the visual wheel may use (0..1).
    float maxExtension = 1.0f;
    float extendDistance = 0.0f;
    float airExtendRate = 20.0f;
    float compressionTiltAmount = 0.0f;
    float radius = 1.0f, width = 1.0f;
    // How much the visual wheel follows the steer (0 for rear wheels).
    float steerAmount = 0.0f;
    // Spins in place during a burnout.
    bool driven = false;
    Engine::Ref<GroundSurface> _currentSurface;
    Engine::Ref<Engine::Transform> visualWheel;
    bool grounded = false;
    // Degrees per second and degrees.
    float rotationRate = 0.0f, rotAngle = 0.0f;
    float burnoutRotateSpeed = 1000.0f;
    // Velocity at the wheel in its own frame, relative to a moving ground body.
    Engine::Vector3 localVel;
    // +1 for a wheel on the right of the kart, -1 on the left.
    int flippedSideFactor = 1;
    Engine::Vector3 localContactPoint;
    Engine::Vector3 contactNormal;
    float contactDistance = 0.0f;
    Engine::Ref<Engine::Transform> contactTr;
    std::shared_ptr<GroundSurfacePreset> surfaceProps;
    float surfaceFriction = 1.0f, surfaceSpeed = 1.0f;
    Engine::Vector3 steerAngle;
    bool sliding = false;
    Engine::Ref<Engine::ParticleSystem> _mudParticles, _sandParticles, _baseGroundParticles, _grassParticles;

    GroundSurface* CurrentSurface() const { return _currentSurface.Get(); }
    // The last contact point in world space.
    Engine::Vector3 contactPoint() const;
    void SetContactPoint(Engine::Vector3 world);

    // Takes the surface's grip and speed for this wheel (none: grip 1, speed 0.75).
    void SetSurface(GroundSurface* surface);
    // Makes the four surface particle systems from their template names under the wheel.
    void InitializeParticles(const std::string& mud, const std::string& sand, const std::string& ground,
                             const std::string& grass);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    static void SetParticlesState(Engine::ParticleSystem* system, bool play);
    Engine::Routine BaseGroundParticles();
};

}  // namespace TarnwellKartPhysics
