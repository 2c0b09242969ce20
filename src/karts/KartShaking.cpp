/*
 * Turns the target's local rotation a little each frame towards a lean from speed and steering,
 * blended with a periodic shake. Update starts from the rotation it finds on the target, so its
 * steps build on each other and smooth the motion. While the kart is airborne or slow it writes
 * nothing, and the body holds its last pose.
 */
#include "karts/KartShaking.h"

#include <algorithm>

#include "karts/GroundSurface.h"
#include "karts/Kart.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Marvane {

void KartShaking::Awake() {
    if (NetworkManager::IsMatchmakingServer()) {
        SetEnabled(false);
        return;
    }
    if (target == nullptr) target = transform();
    _shakingTime = 0;
}

void KartShaking::Update() {
    TarnwellKartPhysics::Kart* k = kart.Get();
    if (target == nullptr || k == nullptr || !k->grounded) return;
    const float speed = k->SpeedKM();
    if (speed < minSpeedToShake) return;
    const float steer = k->SteerInput();
    const float yaw = target->localEulerAngles().y;
    // At least 1, so the divisions below cannot be by zero.
    const float maxBase = static_cast<float>(std::max(1, k->MaxBaseSpeed()));

    const float tiltPitch = std::lerp(0.0f, -5.0f, std::clamp(speed / maxBase, 0.0f, 1.0f));
    // Full steer of 1 with bodyTilt 8 rolls 8 degrees, or about 2.7 while drifting.
    const float roll = (k->drifting ? steer / 3.0f : steer) * bodyTilt;
    const Engine::Quaternion tilt =
        Engine::Quaternion::Slerp(target->localRotation(), Engine::Quaternion::Euler(tiltPitch, yaw, roll), 0.05f);

    if (_shakingTime > shakingDuration) _shakingTime = 0;
    _shakingTime += Engine::Time::DeltaTime();

    const auto* surface = k->Surface.Get();
    const bool road = surface != nullptr && surface->GetProps()->type == TarnwellKartPhysics::GroundSurfaceType::DefaultRoad;
    const float maxX = road ? maxShakingX_road : maxShakingX_offroad;
    const float maxZ = road ? maxShakingZ_road : maxShakingZ_offroad;

    // Not clamped: a boost past the base speed shakes harder.
    const float f = speed / maxBase;
    const float t = shakingDuration > 0 ? _shakingTime / shakingDuration : 0.0f;
    // At speed 60 with maxBase 120, f is 0.5, so an off-road amplitude of 25 peaks at 12.5 degrees
    // before blending.
    const Engine::Quaternion shake =
        Engine::Quaternion::Euler(f * maxX * shakingCurveX.Evaluate(t), yaw, f * maxZ * shakingCurveZ.Evaluate(t));
    target->SetLocalRotation(Engine::Quaternion::Lerp(tilt, shake, shakingLerpSpeed).Normalized());
}

}  // namespace Marvane
