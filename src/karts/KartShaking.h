#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/AnimationCurve.h"

namespace Engine {
class Transform;
}
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// Tilts the visible kart body into its turns and shakes it with speed, harder off the road.
// Phones only: the match server switches it off.
class KartShaking : public Engine::Component {
public:
    Engine::Transform* target = nullptr;
    Engine::Ref<TarnwellKartPhysics::Kart> kart;
    // Degrees of roll per unit of steer input.
    float bodyTilt = 8.0f;
    // Pitch and roll shake profiles over one shaking period (time 0..1).
    Engine::AnimationCurve shakingCurveX;
    Engine::AnimationCurve shakingCurveZ;
    float minSpeedToShake = 20.0f;  // km/h
    float shakingLerpSpeed = 0.2f;
    float shakingDuration = 2.0f;
    // Amplitudes in degrees at the kart's maximum base speed.
    float maxShakingX_road = 10.0f, maxShakingX_offroad = 25.0f;
    float maxShakingZ_road = 0.0f, maxShakingZ_offroad = 15.0f;

    float ShakingTime() const { return _shakingTime; }

    void Awake() override;
    void Update() override;

private:
    float _shakingTime = 0;
};

}  // namespace Marvane
