#include "platform/engine/Random.h"

#include <chrono>

namespace Engine {

namespace {

struct Xorshift128 {
    std::uint32_t x, y, z, w;

    // The state words come from splitmix64 of the seed: filled straight from a small seed, the
    // first few outputs of xorshift would barely differ from one another.
    void Seed(std::uint32_t seed) {
        std::uint64_t s = seed;
        std::uint64_t a = SplitMix(s), b = SplitMix(s);
        x = static_cast<std::uint32_t>(a);
        y = static_cast<std::uint32_t>(a >> 32);
        z = static_cast<std::uint32_t>(b);
        w = static_cast<std::uint32_t>(b >> 32);
        if ((x | y | z | w) == 0) w = 1;  // the one state xorshift never leaves
    }

    static std::uint64_t SplitMix(std::uint64_t& s) {
        std::uint64_t r = (s += 0x9E3779B97F4A7C15ull);
        r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
        r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
        return r ^ (r >> 31);
    }

    std::uint32_t Next() {
        std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

Xorshift128& Generator() {
    static Xorshift128 generator = [] {
        Xorshift128 g{};
        auto now = std::chrono::system_clock::now().time_since_epoch().count() ^
                   std::chrono::steady_clock::now().time_since_epoch().count();
        g.Seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
        return g;
    }();
    return generator;
}

}  // namespace

void Random::InitState(int seed) { Generator().Seed(static_cast<std::uint32_t>(seed)); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Width in 64 bits so the full int range does not overflow; scaled by multiply, not modulo.
    auto width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    std::uint64_t offset = (static_cast<std::uint64_t>(Generator().Next()) * width) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(offset));
}

float Random::Range(float min, float max) {
    float t = Value();
    float v = (1.0f - t) * min + t * max;
    float lo = std::min(min, max), hi = std::max(min, max);
    return Mathf::Clamp(v, lo, hi);
}

float Random::Value() {
    // 23 bits over 2^23 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(Generator().Next() & 0x7FFFFFu) / 8388607.0f;
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    // Uniform height and longitude give a uniform spread on the sphere (Archimedes).
    float z = Range(-1.0f, 1.0f);
    float phi = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Quaternion Random::Rotation() {
    // Shoemake's uniform unit quaternion from three uniform numbers.
    float u1 = Value(), u2 = Value(), u3 = Value();
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    float t2 = 2.0f * Mathf::PI * u2, t3 = 2.0f * Mathf::PI * u3;
    return Quaternion(a * std::sin(t2), a * std::cos(t2), b * std::sin(t3), b * std::cos(t3)).Normalized();
}

}  // namespace Engine
