#pragma once

#include <array>
#include <cstdint>

#include "app/IService.h"

namespace Tools {

// The match's shared integer generator. Host and clients seed it with the session's "randomSeed",
// so every peer of one build draws the same numbers after the common seed. The state is one per
// process (static), whichever WzRandom object is asked.
//
// The algorithm is a subtractive generator with fixed constants and 32-bit wrap-around arithmetic;
// changing any step breaks the agreement between peers.
class WzRandom : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}

    // Replaces the shared state with a new one seeded by randomSeed (s and -s give the same sequence).
    static void SetSeed(int randomSeed);
    // The seed last given to SetSeed; 0 before any.
    static int Seed();
    // In [0, maxValue); 0 for 0 (still consumes a sample). Throws std::out_of_range for maxValue < 0.
    static int Next(int maxValue);
    // In [minValue, maxValue); minValue when both are equal. Throws std::out_of_range when minValue > maxValue.
    static int Next(int minValue, int maxValue);

    // One generator state; exposed so the algorithm can be checked on its own.
    class Generator {
    public:
        explicit Generator(int seed);
        // Raw sample in [0, 1).
        double Sample();
        int Next(int maxValue);
        int Next(int minValue, int maxValue);

    private:
        int InternalSample();

        std::array<std::int32_t, 56> _seedArray{};
        int _inext = 0;
        int _inextp = 0;
    };

private:
    static Generator& Shared();
};

}  // namespace Tools
