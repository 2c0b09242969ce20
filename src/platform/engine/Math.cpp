/*
 * Implements rotations as quaternions, 4x4 transforms and the conversions between them. Matrices
 * are stored as m[column][row] and act on column vectors, whereas the internal Basis is indexed
 * row first. Most intermediate work is done in double and narrowed to float at the end. Degenerate
 * input such as a zero axis, a zero quaternion or parallel directions takes its own branch instead
 * of dividing by zero. TRS and EulerAngles read rotations through ToBasis, while LookRotation goes
 * the other way through FromBasis.
 */
#include "platform/engine/Math.h"

#include <cstdio>

namespace Engine {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Rotation matrix of a unit quaternion, row-major: r[row][col].
struct Basis {
    double r[3][3];
};

// Normalises first, so callers may pass a quaternion that has drifted from unit length. A zero
// quaternion counts as no rotation.
Basis ToBasis(Quaternion q) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0.0) {
        x /= n; y /= n; z /= n; w /= n;
    } else {
        x = y = z = 0.0;
        w = 1.0;
    }
    Basis b;
    b.r[0][0] = 1 - 2 * (y * y + z * z);
    b.r[0][1] = 2 * (x * y - w * z);
    b.r[0][2] = 2 * (x * z + w * y);
    b.r[1][0] = 2 * (x * y + w * z);
    b.r[1][1] = 1 - 2 * (x * x + z * z);
    b.r[1][2] = 2 * (y * z - w * x);
    b.r[2][0] = 2 * (x * z - w * y);
    b.r[2][1] = 2 * (y * z + w * x);
    b.r[2][2] = 1 - 2 * (x * x + y * y);
    return b;
}

// Quaternion of an orthonormal basis given as its three columns (right, up, forward).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    // The names are row then column: m21 is the z part of up.
    double m00 = right.x, m10 = right.y, m20 = right.z;
    double m01 = up.x, m11 = up.y, m21 = up.z;
    double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    double trace = m00 + m11 + m22;
    double x, y, z, w;
    // Divide by the largest of the four candidates to stay clear of cancellation.
    if (trace > 0.0) {
        // The trace of a rotation is 4w² - 1, so s equals 4w. For the identity the trace is 3, s
        // is 4 and w comes out as 1.
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        // Here s is 4x. A half turn about X has m00 = 1 and m11 = m22 = -1, which gives s = 4, x =
        // 1 and w = 0; the trace branch would have divided by zero.
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w))
        .Normalized();
}

// Wraps degrees into [0, 360); a value that rounds up to 360 in float becomes 0.
float WrapDegrees(double deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 on the next line. An
    // input of -1e-10 ends just under 360 and rounds up to 360 in float, which the last line turns
    // into 0.
    double wrapped = std::fmod(deg, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float f = static_cast<float>(wrapped);
    return f >= 360.0f ? 0.0f : f;
}

// Any unit vector perpendicular to v (v itself a unit vector).
Vector3 Perpendicular(Vector3 v) {
    // When v lies almost along the X axis this cross product nearly vanishes, so the Y axis is
    // used instead; v cannot be close to both.
    Vector3 axis = Vector3::Cross(Vector3::Right(), v);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), v);
    return axis.Normalized();
}

}  // namespace

// Extreme floats can need more than the buffer holds; snprintf then cuts the text at 95 characters
// and still terminates it.
std::string Vector3::ToString() const {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", x, y, z);
    return buffer;
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // A quaternion stores the sine and cosine of half the turn. Euler(0, 90, 0) gives y = sin 45 =
    // 0.7071 and w = cos 45 = 0.7071.
    double hx = xDeg * kDeg2Rad * 0.5, hy = yDeg * kDeg2Rad * 0.5, hz = zDeg * kDeg2Rad * 0.5;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // yaw(Y) * pitch(X) * roll(Z), multiplied out.
    double x = cy * sx * cz + sy * cx * sz;
    double y = sy * cx * cz - cy * sx * sz;
    double z = cy * cx * sz - sy * sx * cz;
    double w = cy * cx * cz + sy * sx * sz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

// The axis may have any length, since it is normalised here; one that normalises to zero gives no
// rotation.
Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    double half = angleDeg * kDeg2Rad * 0.5;
    float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 right = Vector3::Cross(up, f);
    if (right.SqrMagnitude() < 1e-10f) {
        // Up is parallel to forward (or zero): no roll can be derived, so take the shortest turn.
        return FromToRotation(Vector3::Forward(), f);
    }
    // The given up need not be perpendicular to forward. It only fixes the right axis, and the
    // real up is rebuilt from the other two so that FromBasis gets an orthonormal basis.
    right.Normalize();
    Vector3 trueUp = Vector3::Cross(f, right);
    return FromBasis(right, trueUp, f);
}

// In double: near-opposite directions leave a short cross product that float would blur.
Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    double ax = from.x, ay = from.y, az = from.z;
    double bx = to.x, by = to.y, bz = to.z;
    double na = std::sqrt(ax * ax + ay * ay + az * az), nb = std::sqrt(bx * bx + by * by + bz * bz);
    // A vector this short has no dependable direction, so no turn is made.
    if (na < 1e-5 || nb < 1e-5) return Identity();
    ax /= na; ay /= na; az /= na;
    bx /= nb; by /= nb; bz /= nb;
    double d = ax * bx + ay * by + az * bz;
    if (d >= 1.0 - 1e-12) return Identity();
    // For opposite directions the cross product vanishes and names no axis, and a half turn about
    // any perpendicular one is correct.
    if (d <= -1.0 + 1e-10) return AngleAxis(180.0f, Perpendicular(from.Normalized()));
    // The cross product with 1 + dot as w is the wanted quaternion up to scale. From X to Y it is
    // (0, 0, 1, 1), and dividing by the square root of 2 gives z = w = 0.7071, a turn of 90
    // degrees about Z.
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx, w = 1.0 + d;
    double n = std::sqrt(cx * cx + cy * cy + cz * cz + w * w);
    return {static_cast<float>(cx / n), static_cast<float>(cy / n), static_cast<float>(cz / n),
            static_cast<float>(w / n)};
}

// Uses atan2 on the relative rotation because acos loses precision near 1, which would blur small
// angles. The absolute w treats q and -q as the same rotation, so the result lies between 0 and
// 180.
float Quaternion::Angle(Quaternion a, Quaternion b) {
    Quaternion d = Inverse(a) * b;
    double v = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(double(d.w))) * kRad2Deg);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// A t outside 0..1 carries on past the end points along the same arc. Both inputs are normalised
// because acos below needs the dot product of unit quaternions.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = a.Normalized();
    b = b.Normalized();
    double d = Dot(a, b);
    // q and -q are one rotation: flip to take the shorter arc.
    if (d < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa, wb;
    // As theta nears zero the division by sin(theta) breaks down. Above 0.9995, a theta under
    // about 1.8 degrees, plain linear weights are close enough, and the final normalisation
    // restores unit length.
    if (d > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(d);
        double s = std::sin(theta);
        // For theta = 45 degrees and t = 0.5 both weights are sin 22.5 / sin 45 = 0.541.
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                      static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w))
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    // Flipping the sign of b when the dot product is negative picks the shorter arc, as in
    // SlerpUnclamped. The normalised straight blend follows the same arc, but not at a constant
    // speed.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float u = 1.0f - t;
    return Quaternion(u * a.x + sign * t * b.x, u * a.y + sign * t * b.y, u * a.z + sign * t * b.z,
                      u * a.w + sign * t * b.w)
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Equal rotations return at once, since the angle is the divisor below.
    if (angle == 0.0f) return to;
    // At 90 degrees apart with a limit of 30, t is 1/3. A limit beyond the angle is cut to 1, so
    // the target is never overshot.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Normalized() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    // Too short to hold a direction, so the result is the identity rather than a division by
    // nearly zero.
    if (n < 1e-12) return Identity();
    return {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n),
            static_cast<float>(w / n)};
}

// Inverts Euler(): the rotation matrix of yaw(Y) * pitch(X) * roll(Z) has
// r12 = -sin(x), r02 / r22 = tan(y) and r10 / r11 = tan(z), each scaled by cos(x).
// At x = +-90 degrees yaw and roll turn about the same axis; roll is then taken as 0.
Vector3 Quaternion::EulerAngles() const {
    Basis b = ToBasis(*this);
    // A length is never negative, so pitch lies between -90 and 90 before wrapping; a pitch of -30
    // is reported as 330.
    double cosX = std::hypot(b.r[1][0], b.r[1][1]);
    double ex = std::atan2(-b.r[1][2], cosX);
    double ey, ez;
    if (cosX > 1e-6) {
        ey = std::atan2(b.r[0][2], b.r[2][2]);
        ez = std::atan2(b.r[1][0], b.r[1][1]);
    } else {
        // With roll taken as 0, the first matrix column is (cos y, 0, -sin y), which still yields
        // the yaw when the usual entries vanish.
        ey = std::atan2(-b.r[2][0], b.r[0][0]);
        ez = 0.0;
    }
    return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Basis b = ToBasis(r);
    Matrix4x4 out;
    const float scale[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c) {
        // Each rotated axis becomes a column multiplied by its own scale factor, so a point is
        // scaled first, then rotated, then moved.
        for (int row = 0; row < 3; ++row) out.m[c][row] = static_cast<float>(b.r[row][c] * scale[c]);
        out.m[c][3] = 0.0f;
    }
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    out.m[3][3] = 1.0f;
    return out;
}

// Each result column is this matrix applied to the same column of `o`, so for a transformed point
// `o` acts first.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[k][r] * o.m[c][k];
            out.m[c][r] = sum;
        }
    }
    return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // Matrices from TRS give w = 1 and skip the division; it is meant for projective ones. A w of
    // 0 has no finite point, so the undivided values are returned.
    if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out column 3, so translation does not affect a direction; scale still does.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

// General inverse by cofactors, in double. A singular matrix gives all zeros.
Matrix4x4 Matrix4x4::Inverse() const {
    // Flattened column by column: a[c * 4 + r] is m[c][r], and `inv` uses the same layout.
    double a[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) a[c * 4 + r] = m[c][r];
    double inv[16];
    // Each entry is a signed 3x3 minor, already in transposed position, so dividing by the
    // determinant is all that remains.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing minors computed above. For a uniform scale of 2,
    // inv[0] is 4 and the determinant 8, which gives 4 / 8 = 0.5 on the diagonal.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 out;
    // The limit is absolute, so a uniform scale of 1e-11, with a determinant near 1e-33, also
    // counts as singular.
    if (std::fabs(det) < 1e-30) {
        for (auto& column : out.m)
            for (float& v : column) v = 0.0f;
        return out;
    }
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.m[c][r] = static_cast<float>(inv[c * 4 + r] / det);
    return out;
}

}  // namespace Engine
