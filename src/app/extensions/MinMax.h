#pragma once

#include <string>

namespace Marvane {
template <typename T>
class JsonOverrideTable;
}

// An inclusive integer range of the weapon and booster settings ("damage 8..10").
struct MinMax {
    int min = 0;
    int max = 0;

    constexpr MinMax() = default;
    constexpr MinMax(int min_, int max_) : min(min_), max(max_) {}

    // Uniform in [min, max], both ends included, from the engine random.
    int GetValue() const;
    // The sum of `times` draws of GetValue; 0 for times <= 0.
    int GetValueSum(int times) const;
    // "[MinMax 8-10]".
    std::string ToString() const;

    // Title data changes `min` and `max` one by one: a member it leaves out keeps its value.
    static const Marvane::JsonOverrideTable<MinMax>& OverrideMembers();
};
