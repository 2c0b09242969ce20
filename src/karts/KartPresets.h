/*
 * Holds the kart's tuning fields as macro tables and turns each table into a preset struct. A
 * table takes the name of another macro as X and applies it to its rows, so the same rows can
 * declare members, as the two macros near the end do, or copy them, as KartPresetControl.cpp does.
 * Each row passes four arguments, and a macro given as X must accept all four, even those it
 * ignores.
 */
#pragma once

#include <limits>

#include "karts/WallCollision.h"
#include "platform/engine/Math.h"
#include "platform/physics/LayerMask.h"

namespace TarnwellKartPhysics {

// The numbers are written out, so reordering the names leaves each value as it is. Both defaults
// of boostType are DriftAuto, so an untouched boost preset holds value 0.
enum class KartBoostType { DriftAuto = 0, DriftManual = 1, Manual = 2 };

// The vehicle's nine groups of tuning fields, as (type, name, vehicle default, preset default).
// The vehicle and the nine preset assets are declared from these tables, and presets are loaded
// and saved by them, so a field cannot be missed on either side.
#define KART_DIMENSIONS_FIELDS(X)                                                        \
    X(float, rotationRateFactor, 10.0f, 10.0f)                                           \
    X(float, minRotationRate, 0.1f, 0.1f)                                                \
    X(float, maxRotationRate, 0.3f, 0.3f)                                                \
    X(float, visualRotationRate, 0.1f, 0.1f)                                             \
    X(float, airFlattenRate, 0.01f, 0.01f)                                               \
    X(float, frontLength, 1.0f, 1.0f)                                                    \
    X(float, backLength, 1.0f, 1.0f)                                                     \
    X(float, sideWidth, 1.0f, 1.0f)                                                      \
    X(Engine::Vector3, cornerCastSize, Engine::Vector3(1, 0, 1), Engine::Vector3(1, 0, 1)) \
    X(Engine::Vector3, cornerCastOffset, Engine::Vector3(0, 0, 0), Engine::Vector3(0, 0, 0)) \
    X(bool, oneCornerCastPerFrame, false, false)                                         \
    X(float, cornerCastDistance, 1.0f, 1.0f)                                             \
    X(float, spinRate, 10.0f, 10.0f)                                                     \
    X(float, spinHeight, 1.0f, 1.0f)

// A line comment between rows would swallow the rest of the table, because the backslashes join
// the lines before comments are removed. The last row has no backslash; one there would pull the
// next line into the macro.
#define KART_SPEED_FIELDS(X)                    \
    X(float, maxSpeed, 30.0f, 30.0f)            \
    X(float, maxReverseSpeed, 10.0f, 10.0f)     \
    X(float, acceleration, 1.0f, 1.0f)          \
    X(float, brakeForce, 1.5f, 1.5f)            \
    X(float, coastingFriction, 0.5f, 0.5f)      \
    X(float, slopeFriction, 0.5f, 0.5f)         \
    X(float, airDriveFriction, 0.0f, 0.0f)      \
    X(float, autoStopSpeed, 1.0f, 1.0f)         \
    X(float, autoStopForce, 1.0f, 1.0f)         \
    X(float, maxFallSpeed, 30.0f, 30.0f)        \
    X(float, spinDecel, 1.0f, 1.0f)

// turnTiltAmount, localTiltOffsetCompensation, accelTiltAmount and brakeSlipAmount default to
// zero. A load copies the whole group, so a preset that leaves them alone puts those zeros over
// whatever the kart had.
#define KART_STEER_FIELDS(X)                            \
    X(float, steerRate, 1.0f, 1.0f)                     \
    X(float, maxSteer, 1.0f, 1.0f)                      \
    X(float, minSteer, 0.5f, 0.5f)                      \
    X(float, airSteer, 0.5f, 0.5f)                      \
    X(float, steerSpeedLimit, 30.0f, 30.0f)             \
    X(float, steerSlowLimit, 5.0f, 5.0f)                \
    X(float, brakeSteerIncrease, 0.5f, 0.5f)            \
    X(float, visualSteerRate, 0.1f, 0.1f)               \
    X(float, visualSteerSpeedLimit, 10.0f, 10.0f)       \
    X(float, turnTiltAmount, 0.0f, 0.0f)                \
    X(float, turnTiltReferenceSpeed, 20.0f, 20.0f)      \
    X(float, turnTiltRate, 1.0f, 1.0f)                  \
    X(float, turnTiltSideOffsetFactor, 1.0f, 1.0f)      \
    X(bool, invertTurnTiltHeightOffset, false, false)   \
    X(float, localTiltOffsetCompensation, 0.0f, 0.0f)   \
    X(float, accelTiltAmount, 0.0f, 0.0f)               \
    X(float, sidewaysFriction, 10.0f, 10.0f)            \
    X(float, airSidewaysFriction, 5.0f, 5.0f)           \
    X(float, brakeSlipAmount, 0.0f, 0.0f)

// springDampVelMin and springDampVelMax are the two ends of one range, -1 to 1 by default. The
// table does not keep them in order, so check one when changing the other.
#define KART_SUSPENSION_FIELDS(X)                   \
    X(float, springForce, 50.0f, 50.0f)             \
    X(float, springDampening, 0.1f, 0.1f)           \
    X(float, springDampVelMin, -1.0f, -1.0f)        \
    X(float, springDampVelMax, 1.0f, 1.0f)          \
    X(float, compressionSpringFactor, 0.5f, 0.5f)   \
    X(float, groundStickForce, 100.0f, 100.0f)      \
    X(float, groundStickCompression, 0.5f, 0.5f)

// The rows mix a mask, an int, a bool and a float. Both sides of a copy take their type from the
// same row, so no value is converted on the way.
#define KART_WHEELS_FIELDS(X)                                                        \
    X(Engine::LayerMask, wheelCastMask, Engine::LayerMask(1), Engine::LayerMask(1))  \
    X(int, maxWheelCastHits, 2, 2)                                                   \
    X(bool, oneWheelCastPerFrame, true, true)                                        \
    X(float, groundNormalSmoothRate, 10.0f, 10.0f)

// gravityAdd is the one negative default in this group, so mind its sign when tuning.
#define KART_JUMP_FIELDS(X)                 \
    X(bool, canJump, true, true)            \
    X(float, jumpForce, 100.0f, 100.0f)     \
    X(float, jumpDuration, 0.1f, 0.1f)      \
    X(float, jumpStickForce, 10.0f, 10.0f)  \
    X(float, airJumpTimeLimit, 0.1f, 0.1f)  \
    X(float, gravityAdd, -10.0f, -10.0f)

// The cancel flags are separate from those in the boost group, and their defaults are opposite:
// the wall flag is on for drift and off for boost, the brake flag off for drift and on for boost.
#define KART_DRIFT_FIELDS(X)                            \
    X(bool, canDrift, true, true)                       \
    X(float, minDriftAngle, 0.5f, 0.5f)                 \
    X(float, maxDriftAngle, 1.5f, 1.5f)                 \
    X(float, visualDriftFactor, 0.5f, 0.5f)             \
    X(float, visualDriftAirFactor, 0.5f, 0.5f)          \
    X(float, driftSwingDuration, 0.5f, 0.5f)            \
    X(float, driftSwingForce, 1.0f, 1.0f)               \
    X(float, minDriftSpeed, 5.0f, 5.0f)                 \
    X(bool, wallCollisionCancelsDrift, true, true)      \
    X(bool, brakeCancelsDrift, false, false)            \
    X(float, burnoutSpeed, 1.0f, 1.0f)                  \
    X(float, burnoutSpeedLimit, 5.0f, 5.0f)

// With boostReserveLimit at infinity, any finite amount compares below it, so it limits nothing
// until a preset gives a number. Infinity copies like any other float, but subtracting it from
// itself gives NaN.
#define KART_BOOST_FIELDS(X)                                                                   \
    X(KartBoostType, boostType, KartBoostType::DriftAuto, KartBoostType::DriftAuto)            \
    X(bool, canBoost, true, true)                                                              \
    X(float, boostSpeedAdd, 10.0f, 10.0f)                                                      \
    X(float, boostAccelAdd, 1.0f, 1.0f)                                                        \
    X(float, boostDrive, 1.0f, 1.0f)                                                           \
    X(float, boostPower, 1.0f, 1.0f)                                                           \
    X(int, maxBoosts, 3, 3)                                                                    \
    X(float, autoBoostInterval, 1.0f, 1.0f)                                                    \
    X(float, driftManualBoostLimit, 0.5f, 0.5f)                                                \
    X(bool, driftManualFailCancel, true, true)                                                 \
    X(float, boostRate, 1.0f, 1.0f)                                                            \
    X(float, airLandBoost, 2.0f, 2.0f)                                                         \
    X(float, driftBoostAdd, 1.0f, 1.0f)                                                        \
    X(float, boostBurnRate, 1.0f, 1.0f)                                                        \
    X(float, boostGroundPush, 10.0f, 10.0f)                                                    \
    X(float, boostAirPush, 5.0f, 5.0f)                                                         \
    X(float, boostAmount, 10.0f, 10.0f)                                                        \
    X(float, boostAmountLimit, 10.0f, 10.0f)                                                   \
    X(float, boostReserveLimit, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()) \
    X(bool, brakeCancelsBoost, true, true)                                                     \
    X(bool, wallCollisionCancelsBoost, false, false)                                           \
    X(float, boostWheelie, 0.5f, 0.5f)

// wallFriction is the one field in the nine tables whose two defaults differ. A kart starts at 1,
// and loading an untouched KartWallsPreset raises it to 5, while an untouched preset of another
// group changes nothing on a kart that still has its defaults.
#define KART_WALLS_FIELDS(X)                                                              \
    X(float, wallFriction, 1.0f, 5.0f)                                                    \
    X(float, wallBounceTurnAmount, 0.5f, 0.5f)                                            \
    X(float, wallBounceTurnDecayRate, 20.0f, 20.0f)                                       \
    X(float, minWallHitSpeed, 5.0f, 5.0f)                                                 \
    X(float, wallHitDuration, 0.5f, 0.5f)                                                 \
    X(WallDetectProps, wallCollisionProps, WallDetectProps::Default(), WallDetectProps::Default()) \
    X(bool, localUpWallDotComparison, true, true)

// Ends with its own semicolon because a table sets its rows side by side with no separator. The
// commas inside Vector3(1, 0, 1) are shielded by the parentheses; a type with a comma between
// angle brackets would be split into two arguments.
#define KART_DECLARE_VEHICLE_FIELD(type, name, vehicleDefault, presetDefault) type name = vehicleDefault;
#define KART_DECLARE_PRESET_FIELD(type, name, vehicleDefault, presetDefault) type name = presetDefault;

// The editor preset assets: each holds one group, with the group's preset defaults.
struct KartDimensionsPreset { KART_DIMENSIONS_FIELDS(KART_DECLARE_PRESET_FIELD) };
// Expands to float maxSpeed = 30.0f; float maxReverseSpeed = 10.0f; and so on in row order, so a
// new object can be loaded without being filled in first.
struct KartSpeedPreset { KART_SPEED_FIELDS(KART_DECLARE_PRESET_FIELD) };
struct KartSteerPreset { KART_STEER_FIELDS(KART_DECLARE_PRESET_FIELD) };
struct KartSuspensionPreset { KART_SUSPENSION_FIELDS(KART_DECLARE_PRESET_FIELD) };
struct KartWheelsPreset { KART_WHEELS_FIELDS(KART_DECLARE_PRESET_FIELD) };
struct KartJumpPreset { KART_JUMP_FIELDS(KART_DECLARE_PRESET_FIELD) };
struct KartDriftPreset { KART_DRIFT_FIELDS(KART_DECLARE_PRESET_FIELD) };
// The table only mentions KartBoostType; the name is looked up here, where the macro expands, so
// the enum has to be declared above this line.
struct KartBoostPreset { KART_BOOST_FIELDS(KART_DECLARE_PRESET_FIELD) };
struct KartWallsPreset { KART_WALLS_FIELDS(KART_DECLARE_PRESET_FIELD) };

}  // namespace TarnwellKartPhysics
