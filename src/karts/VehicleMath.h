#pragma once

// Small vector helpers of the vehicle code.

#include <cmath>

#include "platform/engine/Math.h"

namespace TarnwellKartPhysics::VehicleMath {

// The integer sign: -1, 0 or +1.
inline int ISign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

// v projected onto the plane with normal n, normalised.
inline Engine::Vector3 Flat(Engine::Vector3 v, Engine::Vector3 n) {
    return Engine::Vector3::ProjectOnPlane(v, n).Normalized();
}

// Spherical interpolation of directions with the lengths interpolated linearly; a zero vector
// at either end, or nearly parallel ones, interpolate linearly.
inline Engine::Vector3 Slerp(Engine::Vector3 a, Engine::Vector3 b, float t) {
    using Engine::Vector3;
    t = Engine::Mathf::Clamp01(t);
    float ma = a.Magnitude(), mb = b.Magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return Vector3::Lerp(a, b, t);
    float dot = Engine::Mathf::Clamp(Vector3::Dot(a, b) / (ma * mb), -1.0f, 1.0f);
    float length = ma + (mb - ma) * t;
    Vector3 ua = a / ma;
    if (dot > 1.0f - 1e-6f) return Vector3::Lerp(a, b, t);
    Vector3 axis;
    if (dot < -1.0f + 1e-6f) {
        axis = Vector3::Cross(ua, std::fabs(ua.x) < 0.9f ? Vector3::Right() : Vector3::Up()).Normalized();
    } else {
        axis = Vector3::Cross(a, b).Normalized();
    }
    float angle = std::acos(dot) * t * Engine::Mathf::Rad2Deg;
    return (Engine::Quaternion::AngleAxis(angle, axis) * ua) * length;
}

}  // namespace TarnwellKartPhysics::VehicleMath
