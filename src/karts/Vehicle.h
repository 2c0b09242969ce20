#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "karts/Events.h"
#include "karts/GroundSurfacePreset.h"
#include "karts/KartPresets.h"
#include "karts/VehicleStatus.h"
#include "karts/WallCollision.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Rigidbody;
class Transform;
class GameObject;
}  // namespace Engine

namespace Marvane {
class GameplayManager;
}

namespace TarnwellKartPhysics {

class KartWheel;
class GroundSurface;

// The simulated body of every kart: one rigid body carried by ray-cast wheels. The body never
// turns; the kart's heading lives in the `rotator` child, and the kart's collider sits on the
// rotator, so the physics layer re-reads its pose as a child of the body every step.
//
// Forces are accelerations (mass-independent) unless called kicks (instant velocity changes).
// Turn speeds are in hundreds of degrees per second, drift angles in radians.
class Vehicle : public Engine::Component {
public:
    using Status = Scripts::Kart::VehicleStatus;
    enum class SpinAxis { Yaw = 0, Pitch = 1, Roll = 2 };

    static constexpr float VISUAL_ROTATION_SPEED = 35.0f;
    // Degrees of nose-up pitch the visual holder is held at while a boost lifts it.
    static constexpr float MAX_NITRO_ANGLE = 12.0f;

    Vehicle();
    ~Vehicle() override;

    // ---- Scene references (set by the template and the kart creator) ----------------------
    Engine::Ref<Engine::Transform> rotator;
    Engine::Ref<Engine::Transform> visualHolder;
    Engine::Ref<Engine::Transform> vehicleModel;
    std::vector<KartWheel*> wheels;  // cast order of the one-at-a-time ground check
    Engine::Ref<Engine::GameObject> weaponSlotRoof;
    Engine::Ref<Engine::GameObject> weaponSlotBack;
    Engine::Transform* tr = nullptr;
    Engine::Ref<Engine::Rigidbody> rb;
    Marvane::GameplayManager* _gameplayManager = nullptr;
    std::unique_ptr<WallCollision> wallDetector;
    std::array<Engine::Vector3, 4> cornerCastPoints{};
    std::vector<Engine::Vector3> stableWheelPoints;  // rest points in the rotator's frame

    // ---- Identity and bookkeeping ---------------------------------------------------------
    bool IsMyVehicle = false;
    // Set by the game kart once its own initialisation is done; wall handling waits for it.
    bool IsInitialized = false;
    // This peer simulates the kart; only the owner measures velMag from the body.
    bool IsOwner = false;
    Engine::Ref<GroundSurface> Surface;
    const std::string& KartName() const { return _kartName; }
    void SetKartName(std::string name);
    int SuitID = 0;
    Status VehicleStatus = Status::GetDefault();
    // False makes the input setters store neutral inputs.
    bool active = true;
    Tweening::SequenceHandle _statusChangedSequence;
    int _currentGroundTriggers = 0;
    bool _needNotifyNitroFinish = false;

    // ---- Events ---------------------------------------------------------------------------
    Engine::Event<> NitroFinished;
    Engine::Event<Vehicle*> OnNameChanged;
    Engine::Event<> jumpEvent;
    // Air time in seconds.
    Events::SingleFloat landEvent;
    Engine::Event<> boostStartEvent;
    // Contact point and relative velocity, raised by the game kart's contact handling.
    Events::DoubleVector3 collisionEvent;
    Engine::Event<> spinOutEvent;

    // ---- The nine tuning groups (presets copy them in and out) ----------------------------
    KART_DIMENSIONS_FIELDS(KART_DECLARE_VEHICLE_FIELD)
    KART_SPEED_FIELDS(KART_DECLARE_VEHICLE_FIELD)
    float parkingSpeedMin = 0.5f;  // below this speed a parked body is held by drag
    float maxParkingDrag = 75.0f;  // drag limit of a parked body; also the drag added per second
    KART_STEER_FIELDS(KART_DECLARE_VEHICLE_FIELD)
    KART_SUSPENSION_FIELDS(KART_DECLARE_VEHICLE_FIELD)
    KART_WHEELS_FIELDS(KART_DECLARE_VEHICLE_FIELD)
    KART_JUMP_FIELDS(KART_DECLARE_VEHICLE_FIELD)
    KART_DRIFT_FIELDS(KART_DECLARE_VEHICLE_FIELD)
    KART_BOOST_FIELDS(KART_DECLARE_VEHICLE_FIELD)
    KART_WALLS_FIELDS(KART_DECLARE_VEHICLE_FIELD)

    // ---- Run-time state -------------------------------------------------------------------
    Engine::Vector3 forwardDir{0, 0, 1}, upDir{0, 1, 0}, rightDir{1, 0, 0};
    Engine::Vector3 localVel, localVelPrev, localAccel;
    float velMag = 0;
    float velMagBasedOnDirection = 0;
    float targetInput = 0, targetSpeed = 0;
    bool _isParked = false;
    bool ignoreParking = false;
    float targetTurnSpeed = 0;
    float visualSteer = 0;
    float forwardTilt = 0, sideTilt = 0;
    Engine::Vector3 targetForward{0, 0, 1};
    bool spinningOut = false;
    Engine::Vector3 spinForward{0, 0, 1}, spinUp{0, 1, 0}, spinOffset;
    bool grounded = false, airGrounded = false;
    float compression = 0;
    Engine::Vector3 groundNormal{0, 1, 0}, rawGroundNormal;
    float maxGroundFriction = 1.0f, maxGroundSpeed = 0.8f;
    Engine::Vector3 groundVel, groundAngVel;
    int curWheelCast = 0, lastGroundedWheel = 0, curCornerCast = 0, lastGroundedCorner = 0;
    float jumpTime = 0;
    bool jumped = false, leftGroundJump = false;
    float airTime = 0;
    bool drifting = false;
    int driftDir = 0;
    bool driftReleased = false;
    float driftSwingTime = 0;
    bool burnout = false;
    int boostCount = 0;
    float boostTime = 0;
    bool boostFailed = false;
    float boostReserve = 0;
    bool boostPadUsed = false;
    float boostPadTimer = 0;
    float wallBounceTurn = 0, wallHitTime = 0;
    float accelInput = 0, brakeInput = 0, steerInput = 0;
    bool driftButton = false, driftButtonDown = false, boostButton = false, boostButtonDown = false;
    float lastLandTime = 0;

    // ---- Set-up and status ----------------------------------------------------------------
    // Once, from the kart creator, after the skin's wheels were copied in.
    void Initialize();
    // Sets the status; a timed invincible or frozen status returns to the default afterwards.
    void SetVehicleStatus(Status status, float duration);
    // Cancels a pending restore and leaves the body free to move (rotation stays locked).
    void ResetStatusChangeSequence();

    // ---- Input (from the input bridge and the bots, every frame) --------------------------
    void SetAccel(float value);
    void SetBrake(float value);
    void SetSteer(float value);
    void SetDrift(bool drift);
    void SetBoost(bool boost);

    float GetVisualSteer() const { return visualSteer; }
    // Air time while a hop lasts, else 0.
    float GetJumpedAirTime() const { return jumped ? airTime : 0.0f; }
    void SetVelocityFromNetwork(float velocity) { velMag = velocity; }
    float SteerInput() const { return steerInput; }
    float SteerRate() const { return steerRate; }
    void SetSteerRate(float v) { steerRate = v; }
    float MaxSteer() const { return maxSteer; }
    void SetMaxSteer(float v) { maxSteer = v; }

    virtual float GetModifiedTurnSpeed(float turnSpeed) { return turnSpeed; }
    virtual float GetModifiedGroundSpeed() { return maxGroundSpeed; }

    // ---- Fixed step, boosts and spin-outs --------------------------------------------------
    void FixedUpdate() override;
    // Logs "TargetSpeed is NaN!" and answers true for a target speed that is not a number.
    bool CheckTargetSpeedIsNaN();
    // Adds boost and kicks the body forward by pushForce.
    void AddBoost(float boostToAdd, float pushForce);
    void AddBoost(float boostToAdd);
    void SpinOut(SpinAxis spinType, int spinCount);
    Engine::Routine SpinCycle(SpinAxis spinType, float spinAmount);

    // ---- Ground contact -------------------------------------------------------------------
    void GroundCheck();
    // The first hit, in cast order, that is not part of this kart.
    bool EvaluateGroundHits(std::span<const Engine::RaycastHit> hits, Engine::RaycastHit& hit) const;
    bool IsWheelSliding() const;
    // The surface preset of the first grounded (and, when asked, sliding) wheel; none otherwise.
    std::shared_ptr<GroundSurfacePreset> GetWheelSurface(bool onlySliding = false) const;

    // ---- Per-frame update, drift boost and meter ------------------------------------------
    void Update() override;
    void EndDriftBoost();
    void CancelDriftBoost(bool failed);
    void CancelDrift();
    void EmptyBoostReserve() { boostReserve = 0; }
    float GetBoostValue() const;
    bool IsBoostReady() const;

    // ---- Contacts --------------------------------------------------------------------------
    void OnCollisionStay(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void Push(Engine::Vector3 acceleration);
    void Kick(Engine::Vector3 velocityChange);
    // The drive push of the fixed step, with `friction` as the grip factor.
    float DriveForce(float friction) const;

private:
    GroundSurface* FindTriggerSurface(const Engine::Collider& trigger) const;
    void EndSpinOut();

    std::string _kartName;
    std::vector<Engine::RaycastHit> _contactHits, _wheelHits, _cornerHits;
    Engine::RoutineHandle _spinRoutine;
};

}  // namespace TarnwellKartPhysics
