/*
 * Turns the contact data held for one wheel into what is seen: spin, steer, suspension travel,
 * surface particles and the sliding flag. Update only reads grounded, localVel and
 * contactDistance, so they must be fresh before it runs. Awake has to come first, since it finds
 * the transform and the kart. SetSurface switches the particles of a surface at once, while a
 * half-second coroutine looks after the plain ground particles as long as there is no surface.
 */
#include "karts/KartWheel.h"

#include <cmath>

#include "karts/GroundSurface.h"
#include "karts/Kart.h"
#include "karts/TerrainSurface.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace TarnwellKartPhysics {

using Engine::Vector3;
using Engine::Mathf::Clamp;
using Engine::Mathf::Clamp01;

void KartWheel::Awake() {
    tr = transform();
    kartParent = GetComponentInParent<Kart>();
    // The small tolerance puts a wheel at x = 0 on the right: 0.9 and 0 give 1, -0.9 gives -1.
    flippedSideFactor = tr->localPosition().x > -0.01f ? 1 : -1;
}

void KartWheel::OnEnable() {
    SetParticlesState(_mudParticles.Get(), false);
    SetParticlesState(_sandParticles.Get(), false);
    SetParticlesState(_baseGroundParticles.Get(), false);
    StartCoroutine(BaseGroundParticles());
}

Vector3 KartWheel::contactPoint() const { return tr ? tr->TransformPoint(localContactPoint) : localContactPoint; }

// Kept in the wheel's own frame, so the point moves with the wheel until the next one is set.
// Before Awake there is no transform and the value passes through unchanged both ways.
void KartWheel::SetContactPoint(Vector3 world) { localContactPoint = tr ? tr->InverseTransformPoint(world) : world; }

void KartWheel::SetParticlesState(Engine::ParticleSystem* system, bool play) {
    if (!system) return;
    if (play) {
        if (system->isPlaying()) return;
        // InitializeParticles leaves the object inactive, so it must be activated before Play.
        // Stopping does not deactivate it again.
        system->gameObject()->SetActive(true);
        system->Play();
    } else if (system->isPlaying()) {
        system->Stop();
    }
}

void KartWheel::SetSurface(GroundSurface* surface) {
    _currentSurface = surface;
    const Vector3 at = tr ? tr->position() : Vector3{};
    if (surface) {
        // A terrain has no single preset: the dominant one under the wheel is picked, and grip and
        // speed come from that same preset.
        if (auto* terrain = dynamic_cast<TerrainSurface*>(surface)) {
            surfaceProps = terrain->GetDominantGroundSurfaceAtPoint(at);
            surfaceFriction = terrain->GetFriction(surfaceProps);
            surfaceSpeed = terrain->GetSpeed(surfaceProps);
        } else {
            surfaceProps = surface->props;
            surfaceFriction = surface->GetFriction(at);
            surfaceSpeed = surface->GetSpeed(at);
        }
        const GroundSurfaceType type = surface->GetProps()->type;
        SetParticlesState(_mudParticles.Get(), type == GroundSurfaceType::Dirt && grounded);
        SetParticlesState(_sandParticles.Get(), type == GroundSurfaceType::Sand);
        SetParticlesState(_grassParticles.Get(), type == GroundSurfaceType::Grass);
        SetParticlesState(_baseGroundParticles.Get(), false);
    } else {
        surfaceProps = nullptr;
        surfaceFriction = 1.0f;
        surfaceSpeed = 0.75f;
        SetParticlesState(_mudParticles.Get(), false);
        SetParticlesState(_sandParticles.Get(), false);
        SetParticlesState(_grassParticles.Get(), false);
    }
}

void KartWheel::InitializeParticles(const std::string& mud, const std::string& sand, const std::string& ground,
                                    const std::string& grass) {
    Engine::Engine* engine = Engine::Engine::Current();
    // A missing engine also counts as unknown, so past the check below the engine is never null.
    // One unknown name means that none of the four systems is made.
    auto known = [engine](const std::string& name) { return engine && !name.empty() && engine->Scenes().HasTemplate(name); };
    if (!known(mud) || !known(sand) || !known(ground) || !known(grass)) {
        Engine::Debug::LogError("Some SURFACE PARTICLES are not set! mudParticlesPrefab = " + mud + ", " +
                                "sandParticlesPrefab = " + sand + ", groundParticlesPrefab = " + ground +
                                ", grassParticlesPrefab = " + grass);
        return;
    }
    if (Marvane::NetworkManager::IsMatchmakingServer()) return;
    auto make = [&](const std::string& name) -> Engine::ParticleSystem* {
        Engine::GameObject* go = engine->Scenes().Instantiate(name, tr);
        if (!go) return nullptr;
        go->transform()->SetLocalPosition(Vector3{});
        auto* system = go->GetComponent<Engine::ParticleSystem>();
        if (!system) system = go->AddComponent<Engine::ParticleSystem>();
        system->Stop();
        go->SetActive(false);
        return system;
    };
    _mudParticles = make(mud);
    _sandParticles = make(sand);
    _baseGroundParticles = make(ground);
    _grassParticles = make(grass);
}

Engine::Routine KartWheel::BaseGroundParticles() {
    for (;;) {
        co_await Engine::WaitForSeconds(0.5f);
        // On a surface SetSurface has already stopped these particles, so the round changes
        // nothing.
        if (!kartParent || _currentSurface) continue;
        const bool play = grounded && (!kartParent->IsMyVehicle || kartParent->SpeedKM() >= 100.0f || kartParent->drifting);
        SetParticlesState(_baseGroundParticles.Get(), play);
    }
}

void KartWheel::Update() {
    if (!kartParent || Marvane::NetworkManager::IsMatchmakingServer()) return;
    const float frameTime = Engine::Time::DeltaTime();
    const Kart& kart = *kartParent;

    if (kart.burnout) rotationRate = driven ? burnoutRotateSpeed * flippedSideFactor : 0.0f;
    else rotationRate = localVel.z / (radius * 2 * 3.1415927f) * 314.15927f * flippedSideFactor;
    // The side factor is already in the rate, so multiplying by it again cancels it and both sides
    // roll the same way. With localVel.z 10 and radius 0.5 the rate is 1000 on the right and -1000
    // on the left; a 0.02 s frame lowers either angle by 20.
    rotAngle = Engine::Mathf::Repeat(rotAngle - rotationRate * frameTime * flippedSideFactor, 360.0f);

    // A vector along the kart's forward axis, not an angle: added to the axle direction below it
    // yaws the wheel. With steer 1 and amount 0.5 the axle leans by atan(0.5), about 27 degrees.
    steerAngle = tr->forward() * kart.visualSteer * static_cast<float>(flippedSideFactor) * -steerAmount;

    extendDistance = grounded ? contactDistance : Engine::Mathf::Lerp(extendDistance, suspensionDistance, airExtendRate * frameTime);
    const Vector3 wheelPoint = grounded ? contactPoint() : tr->TransformPoint(Vector3::Down() * extendDistance);

    if (Engine::Transform* visual = visualWheel.Get()) {
        const float t = suspensionDistance <= 0 ? 1.0f : Clamp01(Vector3::Distance(tr->position(), wheelPoint) / suspensionDistance);
        // The wheel's centre sits one radius above the contact: distance 0.64, suspension 1 and
        // radius 0.3 put it 0.34 down. Clamping at 0 keeps it from rising above the suspension
        // point.
        visual->SetLocalPosition(Vector3::Down() * Clamp(t * suspensionDistance - radius, 0.0f, suspensionDistance) *
                                 Clamp01(maxExtension));
        const float a = rotAngle * Engine::Mathf::Deg2Rad;
        // The visual's forward axis is the axle and points outwards. The tilt is zero at half
        // travel; a compressed wheel (t below 0.5) leans its axle up.
        const Vector3 look = steerAngle + tr->right() * static_cast<float>(flippedSideFactor) +
                             tr->up() * compressionTiltAmount * (0.5f - t);
        const Vector3 spinUp = tr->TransformDirection(Vector3(0, std::sin(a), std::cos(a)));
        visual->SetRotation(Engine::Quaternion::LookRotation(look, spinUp));
    }

    const bool drifts = kart.drifting && kart.driftDir != 0;
    // The speed floor keeps a kart standing on a slippery surface from counting as sliding.
    const bool slides = surfaceProps && surfaceProps->alwaysSlide && localVel.Magnitude() >= kart.autoStopSpeed;
    sliding = grounded && (drifts || (driven && kart.burnout) || kart.spinningOut || slides);
}

}  // namespace TarnwellKartPhysics
