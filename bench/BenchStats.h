// The figures the benchmarks print from their interleaved runs.
#pragma once

#include <algorithm>
#include <vector>

namespace Bench {

// The middle value, or the mean of the two middle ones for an even count; 0 for none.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

}  // namespace Bench
