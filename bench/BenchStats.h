// The figures the benchmarks print from their interleaved runs.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Bench {

// The middle value, or the mean of the two middle ones for an even count; 0 for none.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Per-round frame times with and without the part under test, and the part's share: the
// median of the rounds' differences, which the machine's drifting load cancels out of.
struct Share {
    std::vector<double> with, without;

    std::vector<double> Differences() const {
        std::vector<double> d;
        for (std::size_t i = 0; i < with.size() && i < without.size(); ++i) d.push_back(with[i] - without[i]);
        return d;
    }
    double MedianShare() const { return Median(Differences()); }
    double Lowest() const {
        const std::vector<double> d = Differences();
        return d.empty() ? 0 : *std::min_element(d.begin(), d.end());
    }
    double Highest() const {
        const std::vector<double> d = Differences();
        return d.empty() ? 0 : *std::max_element(d.begin(), d.end());
    }
};

// Runs `rounds` pairs, without the part and then with it, so both see the same load, printing
// each pair; `run(bool withPart)` returns a result with `usPerFrame`. Returns the last result
// with the part, for the checks the benchmark prints beside its figure.
template <typename RunFn>
auto Interleave(int rounds, const char* part, Share& share, RunFn run) {
    decltype(run(true)) last{};
    for (int round = 0; round < rounds; ++round) {
        share.without.push_back(run(false).usPerFrame);
        last = run(true);
        share.with.push_back(last.usPerFrame);
        std::printf("round %d: %.2f us per frame with %s, %.2f without\n", round + 1, share.with.back(), part,
                    share.without.back());
    }
    return last;
}

}  // namespace Bench
