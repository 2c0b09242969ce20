/*
 * Draws integers from an inclusive range, sums repeated draws and names the members that JSON data
 * can override. The engine's integer Range leaves out its top, which is why GetValue adjusts the
 * bounds.
 */
#include "app/extensions/MinMax.h"

#include <climits>

#include "backend/JsonOverrides.h"
#include "platform/engine/Random.h"

int MinMax::GetValue() const {
    // 8..10 becomes Range(8, 11); the test keeps max + 1 from overflowing.
    if (max < INT_MAX) return Engine::Random::Range(min, max + 1);
    // The exclusive top cannot be written for INT_MAX; shift the range down by one instead.
    return min > INT_MIN ? Engine::Random::Range(min - 1, max) + 1 : Engine::Random::Range(min, max);
}

int MinMax::GetValueSum(int times) const {
    int sum = 0;
    // Each pass is a separate draw: two draws from 8..10 can add up to 17, which one doubled draw
    // cannot.
    for (int i = 0; i < times; ++i) sum += GetValue();
    return sum;
}

std::string MinMax::ToString() const {
    return "[MinMax " + std::to_string(min) + "-" + std::to_string(max) + "]";
}

const Marvane::JsonOverrideTable<MinMax>& MinMax::OverrideMembers() {
    static const auto table =
        Marvane::JsonOverrideTable<MinMax>("MinMax").Member("min", &MinMax::min).Member("max", &MinMax::max);
    return table;
}
