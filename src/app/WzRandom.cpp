/*
 * Produces a repeatable number sequence from a seed by subtracting entries of a 55-slot table from
 * each other. The constructor fills and mixes the table, InternalSample advances it, and both Next
 * overloads scale its output to a range. The static functions forward to one lazily created
 * generator, so the order and kind of all draws in the process decide what each caller gets.
 */
#include "app/WzRandom.h"

#include <chrono>
#include <climits>
#include <optional>
#include <stdexcept>

namespace Tools {

namespace {

constexpr std::int32_t MBIG = INT_MAX;
constexpr std::int32_t MSEED = 161803398;

// Two's-complement wrap-around, as the seeding relies on it when the seed is large.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Millisecond tick count, truncated to 32 bits, so unseeded runs differ from each other.
int TickCount() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms.count()));
}

std::optional<WzRandom::Generator>& SharedSlot() {
    static std::optional<WzRandom::Generator> generator;
    return generator;
}

}  // namespace

WzRandom::Generator::Generator(int seed) {
    // INT_MIN has no positive counterpart in 32 bits, so it is mapped to MBIG instead of being
    // negated.
    std::int32_t subtraction = seed == INT_MIN ? MBIG : (seed < 0 ? -seed : seed);
    std::int32_t mj = MSEED - subtraction;
    _seedArray[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // Since 21 and 55 share no factor, i = 1..54 reaches each slot 1..54 exactly once: 21, 42,
        // 8 and so on. Slot 55 is already set and slot 0 stays unused.
        int ii = (21 * i) % 55;
        _seedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk = WrapAdd(mk, MBIG);
        mj = _seedArray[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            _seedArray[i] = WrapSub(_seedArray[i], _seedArray[1 + (i + 30) % 55]);
            if (_seedArray[i] < 0) _seedArray[i] = WrapAdd(_seedArray[i], MBIG);
        }
    }
    _inext = 0;
    _inextp = 21;
}

int WzRandom::Generator::InternalSample() {
    // Both indices run over 1..55 and wrap to 1, skipping slot 0. The first sample after seeding
    // uses slots 1 and 22.
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    std::int32_t r = WrapSub(_seedArray[_inext], _seedArray[_inextp]);
    // Keeps the result below MBIG, so that Sample never reaches 1 and Next never returns maxValue.
    if (r == MBIG) --r;
    if (r < 0) r = WrapAdd(r, MBIG);
    _seedArray[_inext] = r;
    return r;
}

double WzRandom::Generator::Sample() { return static_cast<double>(InternalSample()) / MBIG; }

int WzRandom::Generator::Next(int maxValue) {
    if (maxValue < 0) throw std::out_of_range("WzRandom::Next: maxValue must be non-negative");
    return static_cast<int>(Sample() * maxValue);
}

int WzRandom::Generator::Next(int minValue, int maxValue) {
    if (minValue > maxValue) throw std::out_of_range("WzRandom::Next: minValue must not exceed maxValue");
    std::int64_t range = static_cast<std::int64_t>(maxValue) - minValue;
    // For Next(-5, 5) the range is 10; a sample of 0.73 gives 7, and adding -5 gives 2.
    if (range <= MBIG) return static_cast<int>(Sample() * static_cast<double>(range)) + minValue;
    // Ranges wider than 31 bits: one sample has too few bits, so a second sample picks the sign
    // of the first and the pair is folded into [0, 1).
    double wide = InternalSample();
    // This path consumes two samples instead of one, so peers must pass the same bounds to stay in
    // step.
    if (InternalSample() % 2 == 0) wide = -wide;
    // The signed value lies within ±(MBIG - 1); the shift makes it 0..2 * MBIG - 2, and the
    // divisor is one larger, which keeps the quotient below 1.
    wide += MBIG - 1.0;
    wide /= 2.0 * MBIG - 1.0;
    return static_cast<int>(static_cast<std::int64_t>(wide * static_cast<double>(range)) + minValue);
}

WzRandom::Generator& WzRandom::Shared() {
    auto& slot = SharedSlot();
    // A draw before any SetSeed starts from the clock, and Seed() still reports 0 then.
    if (!slot) slot.emplace(TickCount());
    return *slot;
}

namespace {
int g_seed = 0;
}

void WzRandom::SetSeed(int randomSeed) {
    g_seed = randomSeed;
    SharedSlot().emplace(randomSeed);
}

int WzRandom::Seed() { return g_seed; }

int WzRandom::Next(int maxValue) { return Shared().Next(maxValue); }

int WzRandom::Next(int minValue, int maxValue) { return Shared().Next(minValue, maxValue); }

}  // namespace Tools
