/*
 * Reshapes some paths so that each inner point becomes an arc joined to its neighbours by straight
 * tangents. Apply on a path draws the chance, thins the points and swaps in the new list only if
 * it is finite. The list overload first walks the segments, adjusting radii where no tangent
 * exists, then samples an arc at each corner from a1, where the path arrives, to a2, where it
 * leaves. The working arrays and _result are members reused between calls, so one instance handles
 * one path at a time.
 */
#include "karts/KartPathfindingModifier.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace Marvane::AI {

using Engine::Vector3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool Finite(const std::vector<Vector3>& points) {
    for (const Vector3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

}  // namespace

bool KartPathfindingModifier::RightOrOn(Vector3 a, Vector3 b, Vector3 p) {
    // The sign of the XZ cross product gives the side: from (0,0) towards (0,1), the point (1,0)
    // gives -1 and counts as right.
    return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x) <= 0.0f;
}

TangentType KartPathfindingModifier::CalculateTangentType(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4) {
    const int t1 = RightOrOn(p1, p2, p3) ? 1 : 0, t2 = RightOrOn(p2, p3, p4) ? 1 : 0;
    // The two turns form a two-bit number that picks the flag: left then right is 1,
    // InnerRightLeft; right twice is 3, OuterLeft. The names tell the side on which the path
    // passes the corner, so a right turn swings out to the left.
    return static_cast<TangentType>(1 << (2 * t1 + t2));
}

TangentType KartPathfindingModifier::CalculateTangentTypeSimple(Vector3 p1, Vector3 p2, Vector3 p3) {
    return static_cast<TangentType>(1 << (3 * (RightOrOn(p1, p2, p3) ? 1 : 0)));
}

bool KartPathfindingModifier::CalculateCircleInner(Vector3 p1, Vector3 p2, float r1, float r2, float& a, float& sigma) {
    const float m = Vector3::Distance(p1, p2);
    if (m < r1 + r2) {
        a = sigma = 0.0f;
        return false;
    }
    // The check above keeps the ratio within 1, as acos needs. Distance 5 with radii 1 and 1.5
    // gives 0.5, so a is 60 degrees.
    a = static_cast<float>(std::acos(static_cast<double>(r1 + r2) / static_cast<double>(m)));
    sigma = static_cast<float>(std::atan2(static_cast<double>(p2.z - p1.z), static_cast<double>(p2.x - p1.x)));
    return true;
}

bool KartPathfindingModifier::CalculateCircleOuter(Vector3 p1, Vector3 p2, float r1, float r2, float& a, float& sigma) {
    const float m = Vector3::Distance(p1, p2);
    if (m < std::fabs(r1 - r2)) {
        a = sigma = 0.0f;
        return false;
    }
    // Equal radii give acos(0), a right angle, so the tangent runs parallel to the line between
    // the centres.
    a = static_cast<float>(std::acos(static_cast<double>(r1 - r2) / static_cast<double>(m)));
    sigma = static_cast<float>(std::atan2(static_cast<double>(p2.z - p1.z), static_cast<double>(p2.x - p1.x)));
    return true;
}

void KartPathfindingModifier::Grow(std::size_t n) {
    if (radi.size() >= n) return;
    radi.assign(n, 0.0f);
    a1.assign(n, 0.0f);
    a2.assign(n, 0.0f);
    dir.assign(n, false);
}

void KartPathfindingModifier::Apply(Nav::Path& path) {
    // With chance 20 a draw of 1 to 20 goes on; chance 0 lets no path through.
    if (Engine::Random::Range(1, 100) > chance) return;
    // Repeated points (a grid path can start on its first node twice) give a zero-length segment,
    // whose angles are not numbers: drop them first.
    std::vector<Vector3> cleaned = Nav::ListPool<Vector3>::Claim();
    for (const Vector3& p : path.vectorPath)
        if (cleaned.empty() || Vector3::Distance(cleaned.back(), p) >= 0.001f) cleaned.push_back(p);
    std::vector<Vector3>* result = Apply(&cleaned);
    if (result == &cleaned) {
        Nav::ListPool<Vector3>::Release(std::move(cleaned));
        return;
    }
    Nav::ListPool<Vector3>::Release(std::move(cleaned));
    if (!Finite(*result)) {
        Nav::ListPool<Vector3>::Release(std::move(*result));
        return;
    }
    std::swap(path.vectorPath, *result);
    Nav::ListPool<Vector3>::Release(std::move(*result));
}

std::vector<Vector3>* KartPathfindingModifier::Apply(std::vector<Vector3>* points) {
    if (!points) return nullptr;
    const std::vector<Vector3>& p = *points;
    const int n = static_cast<int>(p.size());
    if (n < 3) return points;
    Grow(static_cast<std::size_t>(n));

    const float r = Engine::Random::Range(radiusMin, radiusMax);
    for (int k = 0; k < n; ++k) radi[k] = r;
    // Zero radii make the tangents meet the first and last points exactly.
    radi[0] = radi[n - 1] = 0.0f;

    int i = 0, passes = 0;
    while (i < n - 1) {
        // Failed segments can send i back, so the pass count bounds the loop; five points allow
        // nine attempts.
        if (++passes >= 2 * n) {
            Engine::Debug::LogWarning(kTooComplexWarning);
            break;
        }
        bool t1, t2;
        if (i == 0) {
            t1 = t2 = RightOrOn(p[0], p[1], p[2]);
        } else if (i == n - 2) {
            t1 = t2 = RightOrOn(p[i - 1], p[i], p[i + 1]);
        } else {
            t1 = RightOrOn(p[i - 1], p[i], p[i + 1]);
            t2 = RightOrOn(p[i], p[i + 1], p[i + 2]);
        }
        const TangentType type = static_cast<TangentType>(1 << (2 * (t1 ? 1 : 0) + (t2 ? 1 : 0)));
        float a = 0.0f, sigma = 0.0f;
        if (type & Inner) {
            if (CalculateCircleInner(p[i], p[i + 1], radi[i], radi[i + 1], a, sigma)) {
                if (type == InnerRightLeft) {
                    // A crossing tangent touches the two circles on opposite sides, hence the half
                    // turn between the angles; an outer tangent uses one angle for both.
                    a2[i] = sigma - a;
                    a1[i + 1] = sigma - a + kPi;
                    dir[i] = true;
                } else {
                    a2[i] = sigma + a;
                    a1[i + 1] = sigma + a + kPi;
                    dir[i] = false;
                }
                ++i;
            } else {
                const float m = Vector3::Distance(p[i], p[i + 1]);
                // Overlapping circles split the distance in the ratio of their radii: 3 apart with
                // radii 2 and 2 gives 1.5 each, and 0.99 makes that 1.485 so the retry fits.
                // Stepping back redoes the previous segment, whose tangent used the old radius.
                radi[i] = m * radi[i] / (radi[i] + radi[i + 1]);
                radi[i + 1] = m - radi[i];
                radi[i] *= 0.99f;
                radi[i + 1] *= 0.99f;
                i -= 1;
            }
        } else {
            if (CalculateCircleOuter(p[i], p[i + 1], radi[i], radi[i + 1], a, sigma)) {
                if (type == OuterRight) {
                    a2[i] = a1[i + 1] = sigma - a;
                    dir[i] = true;
                } else {
                    a2[i] = a1[i + 1] = sigma + a;
                    dir[i] = false;
                }
                ++i;
            } else {
                const float m = Vector3::Distance(p[i], p[i + 1]);
                if (i == n - 2) {
                    // The last point lies inside this circle and its own radius must stay 0, so
                    // this circle shrinks to just under the distance.
                    radi[i] = m * 0.99f;
                    i -= 1;
                } else {
                    radi[i + 1] = (radi[i] > radi[i + 1] ? radi[i] - m : radi[i] + m) * 0.99f;
                }
            }
        }
        if (i < 0) i = 0;
    }

    std::vector<Vector3>* out = &_result;
    *out = Nav::ListPool<Vector3>::Claim();
    out->push_back(p[0]);
    if (detail < 1.0f) detail = 1.0f;
    // A detail of 6 puts arc points 60 degrees apart; the floor of 1 keeps the step finite and
    // positive.
    const float step = 2.0f * kPi / detail;
    for (int k = 1; k <= n - 2; ++k) {
        const float rk = radi[k];
        float start = a1[k], end = a2[k];
        auto circle = [&](float t) { return Vector3{p[k].x + rk * std::cos(t), p[k].y, p[k].z + rk * std::sin(t)}; };
        if (dir[k]) {
            // A full turn is added so the count can cross the wrap: 5.5 to 0.5 runs as 5.5 to
            // about 6.78.
            if (end < start) end += 2.0f * kPi;
            for (float t = start; t < end; t += step) out->push_back(circle(t));
        } else {
            if (start < end) start += 2.0f * kPi;
            for (float t = start; t > end; t -= step) out->push_back(circle(t));
        }
    }
    out->push_back(p[n - 1]);
    return out;
}

}  // namespace Marvane::AI
