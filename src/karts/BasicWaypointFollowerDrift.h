#pragma once

#include "karts/KartInput.h"
#include "platform/engine/Math.h"

namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

namespace TarnwellKartPhysics {

class BasicWaypoint;

// Shared by the bots' drivers: the stall watch that backs a kart out after it has crawled too long.
struct ReverseWatch {
    bool reversing = false;
    float reverseTime = 0.0f;
    float reverseSpeedLimit = 5.0f;     // speed units
    float reverseTimeThreshold = 3.0f;  // s below the limit before reversing
    float reverseDuration = 1.0f;       // s
    float reverseSteer = 1.0f;
    // While reversing: counts the time and returns true (the caller backs out this frame).
    bool StepReversing(float dt);
    // At or above the limit the count restarts; below it for the threshold, reversing starts, with
    // the steering away from the target's side (a side of exactly 0 counts as right).
    void Watch(float speed, float side, float dt);
};

// A bot's driver: turns a point (or a chain of markers) into accelerator, brake, steering and
// drift values each frame.
class BasicWaypointFollowerDrift : public KartInput {
public:
    static constexpr float RADIUS = 10.0f;  // m, advance radius of a point target

    Engine::Transform* tr = nullptr;
    Engine::Rigidbody* rb = nullptr;
    Kart* kart = nullptr;
    BasicWaypoint* targetWaypoint = nullptr;
    BasicWaypoint* nextWaypoint = nullptr;
    float steerAmount = 10.0f;
    float maxBrake = 0.2f;
    float minAccel = 0.5f;
    ReverseWatch reverse;
    float driftStartThreshold = 1.0f;
    float driftEndThreshold = 0.2f;
    float driftSpeedMultiplier = 0.02f;
    float driftSpeedMultiplierCap = 2.0f;
    float distanceAdvanceFactor = 0.05f;

    Engine::Vector3 Target() const;
    void SetTargetPoint(Engine::Vector3 point);
    void SetTargetPoint(BasicWaypoint* waypoint);
    bool targetSet() const { return _targetSet; }

    void Awake() override;
    void Update() override;

private:
    Engine::Vector3 _start, _target;
    float _radius = RADIUS;
    bool _targetSet = false;
};

// A simpler driver along a chain of markers; no drift.
class BasicWaypointFollower : public KartInput {
public:
    Engine::Transform* tr = nullptr;
    BasicWaypoint* targetPoint = nullptr;
    float steerAmount = 10.0f;
    float maxBrake = 0.2f;
    float minAccel = 0.5f;
    ReverseWatch reverse;

    void Awake() override;
    void Update() override;
};

}  // namespace TarnwellKartPhysics
