#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}

namespace TarnwellKartPhysics {

// The slope guard in a kart's hierarchy. Every 0.1 s while its object is active it measures the
// pitch of `rotator`; while that is steeper than `maxAngle`, up or down, it reports the
// magnitude of the pitch's cosine, and once the kart is level again it reports a single 1. The
// kart stops accelerating and slides back on such a slope. Nothing on the match server.
class Gyroscope : public Engine::Component {
public:
    static constexpr float CHECK_INTERVAL = 0.1f;

    // Steeper than this (|cos(pitch)|, or 1 when level again).
    Engine::Event<float> OnChangedMaximumAngleCallback;
    // The body part whose pitch is measured; none measures nothing.
    Engine::Ref<Engine::Transform> rotator;
    // Steepest allowed pitch, degrees.
    float maxAngle = 35.0f;

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    void CheckAngle();

private:
    Engine::Routine Poll();
    void BeginPolling();

    // Set once the guard has started somewhere it reports: polling resumes whenever the object
    // is shown again.
    bool _polling = false;
    // The "level again" report has been sent.
    bool _isReset = false;
    Engine::RoutineHandle _routine;
};

}  // namespace TarnwellKartPhysics
