/*
 * Sets a kart up and holds the small entry points other code drives it through: timed statuses,
 * inputs and pushes. Inputs are only stored here; the fixed step reads them later. Statuses share
 * one pending sequence, so setting a new one first cancels the restore of the previous one.
 */
#include "karts/Vehicle.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "karts/KartAudio.h"
#include "karts/KartWheel.h"
#include "match/GameplayManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

Vehicle::Vehicle() {
    OnNameChanged.Subscribe([](Vehicle*) {});
}

Vehicle::~Vehicle() = default;

void Vehicle::SetKartName(std::string name) {
    _kartName = std::move(name);
    OnNameChanged.Raise(this);
}

void Vehicle::Initialize() {
    _gameplayManager = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
    tr = transform();
    rb = GetComponent<Engine::Rigidbody>();
    if (rb) rb->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
    cornerCastPoints.fill(Engine::Vector3{});
    stableWheelPoints.clear();
    // A missing wheel or rotator still adds a zero point, so that indices here keep matching
    // `wheels`.
    for (KartWheel* wheel : wheels)
        stableWheelPoints.push_back(wheel && rotator ? rotator->InverseTransformPoint(wheel->transform()->position())
                                                     : Engine::Vector3{});
    _currentGroundTriggers = 0;
    wallDetector = WallCollision::CreateFromType(wallCollisionProps.wallDetectionType);
}

// ---- Status ----------------------------------------------------------------------------------

void Vehicle::SetVehicleStatus(Status status, float duration) {
    VehicleStatus = status;
    // Must come before the freeze below: it puts the constraints back to rotation only and would
    // undo FreezeAll.
    ResetStatusChangeSequence();
    if (!status.CanMove && rb) {
        rb->SetVelocity(Engine::Vector3{});
        rb->SetAngularDrag(0);
        rb->SetAngularVelocity(Engine::Vector3{});
        rb->SetConstraints(Engine::RigidbodyConstraints::FreezeAll);
    }
    // A duration of 0 or less makes the status permanent until the next call. The callback holds a
    // Ref and tests it, since the kart may be gone by then. The 5 it passes on matters only if the
    // default status is itself invincible or immobile.
    if (duration > 0 && (status.Invincible || !status.CanMove)) {
        Engine::Ref<Vehicle> self(this);
        _statusChangedSequence = Marvane::Utilities::DoActionDelayed(
            [self] {
                if (Vehicle* v = self.Get()) v->SetVehicleStatus(Status::GetDefault(), 5);
            },
            duration);
    }
    // In the tutorial a frozen kart falls silent, and a freed one follows the sound switch.
    auto* tutorial = Marvane::OptionalService<Marvane::TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial())
        if (auto* audio = GetComponent<KartAudio>()) {
            auto* sounds = Marvane::OptionalService<Marvane::SoundManager>();
            // A missing sound service counts as sound off, so the freed kart stays muted.
            if (status.CanMove) audio->SetMuted(!(sounds != nullptr && sounds->SoundOn()));
            else audio->Mute();
        }
}

void Vehicle::ResetStatusChangeSequence() {
    _statusChangedSequence = Marvane::Utilities::KillSequence(_statusChangedSequence);
    if (rb) rb->SetConstraints(Engine::RigidbodyConstraints::FreezeRotation);
}

// ---- Input -----------------------------------------------------------------------------------

void Vehicle::SetAccel(float value) { accelInput = active ? Engine::Mathf::Clamp01(value) : 0.0f; }

void Vehicle::SetBrake(float value) { brakeInput = active ? Engine::Mathf::Clamp01(value) : 0.0f; }

void Vehicle::SetSteer(float value) { steerInput = active ? Engine::Mathf::Clamp(value, -1.0f, 1.0f) : 0.0f; }

// The down flag compares with the stored button and must be set before it. Two calls with true
// give down = true, then false, so a press shows for one call only; an inactive kart reads as
// released.
void Vehicle::SetDrift(bool drift) {
    driftButtonDown = drift && active && !driftButton;
    driftButton = drift && active;
}

void Vehicle::SetBoost(bool boost) {
    boostButtonDown = boost && active && !boostButton;
    boostButton = boost && active;
}

// ---- Pushes ----------------------------------------------------------------------------------

void Vehicle::Push(Engine::Vector3 acceleration) {
    if (rb) rb->AddForce(acceleration, Engine::ForceMode::Acceleration);
}

void Vehicle::Kick(Engine::Vector3 velocityChange) {
    if (rb) rb->AddForce(velocityChange, Engine::ForceMode::VelocityChange);
}

// Cancels the delayed restore so that it does not outlive the kart.
void Vehicle::OnDestroy() { ResetStatusChangeSequence(); }

}  // namespace TarnwellKartPhysics
