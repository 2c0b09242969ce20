/*
 * Compares the seeded random service with fixed values and with a second generator written here,
 * then checks seeds, bounds, errors and its life as a service. The static calls share one
 * generator, so each test that relies on a sequence calls SetSeed first, and every draw moves the
 * sequence on. A separate Generator object gives the same numbers for the same seed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "app/WzRandom.h"

using Tools::WzRandom;

namespace {

// A second, plain transcription of the generator: 64-bit arithmetic, folded back into 32 bits
// after every step, to check the service's own wrap-around handling.
class ReferenceGenerator {
public:
    explicit ReferenceGenerator(std::int64_t seed) {
        const std::int64_t mbig = 2147483647;
        // The sign of the seed is dropped. INT_MIN has no positive counterpart in 32 bits, so it
        // takes the largest value instead.
        std::int64_t d = seed == INT_MIN ? mbig : (seed < 0 ? -seed : seed);
        std::int64_t mj = Fold(161803398 - d);
        table[55] = mj;
        std::int64_t mk = 1;
        for (int i = 1; i <= 54; ++i) {
            // 21 and 55 share no factor, so i from 1 to 54 visits each slot from 1 to 54 once: 21,
            // 42, 8 and so on. Slot 55 was filled before the loop.
            int ii = (21 * i) % 55;
            table[ii] = mk;
            mk = Fold(mj - mk);
            if (mk < 0) mk = Fold(mk + mbig);
            mj = table[ii];
        }
        for (int pass = 0; pass < 4; ++pass) {
            for (int i = 1; i <= 55; ++i) {
                // The partner index stays within 1 to 55: i = 1 uses slot 32, i = 24 uses 55 and i
                // = 25 uses 1. Slot 55 starts negative for large seeds, for example -1838196602
                // for 2000000000, so a difference can leave the 32-bit range and must be folded
                // before the sign test.
                table[i] = Fold(table[i] - table[1 + (i + 30) % 55]);
                if (table[i] < 0) table[i] = Fold(table[i] + mbig);
            }
        }
    }
    double Sample() {
        const std::int64_t mbig = 2147483647;
        // Both positions advance before use and return to 1 after 55, so the first draw subtracts
        // slot 22 from slot 1.
        inext = inext + 1 >= 56 ? 1 : inext + 1;
        inextp = inextp + 1 >= 56 ? 1 : inextp + 1;
        std::int64_t r = Fold(table[inext] - table[inextp]);
        // Keeps the quotient below 1, so a scaled result cannot reach its upper bound.
        if (r == mbig) r = mbig - 1;
        if (r < 0) r = Fold(r + mbig);
        table[inext] = r;
        return static_cast<double>(r) / static_cast<double>(mbig);
    }
    int Next(int maxValue) { return static_cast<int>(Sample() * maxValue); }
    int Next(int minValue, int maxValue) {
        // The width is computed in 64 bits, but the scaled value becomes an int before the minimum
        // is added. The width must therefore fit an int; the test below uses at most 10000.
        return static_cast<int>(Sample() * (static_cast<std::int64_t>(maxValue) - minValue)) + minValue;
    }

private:
    // Reduces to the signed 32-bit value with the same low 32 bits.
    static std::int64_t Fold(std::int64_t v) {
        // The remainder of a negative number is negative in C++, hence the added 2^32 and second
        // remainder. For example, 2147483648 becomes -2147483648, while -1 stays -1.
        std::int64_t m = ((v % 4294967296LL) + 4294967296LL) % 4294967296LL;
        return m >= 2147483648LL ? m - 4294967296LL : m;
    }
    // Slots 1 to 55 are used; index 0 stays idle.
    std::int64_t table[56] = {};
    int inext = 0;
    int inextp = 21;
};

}  // namespace

// Golden values for seed 0, worked out independently of this code; they pin the constants.
TEST(WzRandom, SeedZeroGivesTheKnownSamples) {
    WzRandom::Generator generator(0);
    EXPECT_NEAR(generator.Sample(), 0.7262432699679598, 1e-15);
    EXPECT_NEAR(generator.Sample(), 0.8173253595909687, 1e-15);
    EXPECT_NEAR(generator.Sample(), 0.7680226893946634, 1e-15);

    WzRandom::SetSeed(0);
    // Elements of a braced list are evaluated left to right, so the draws come in sequence. Each
    // is a sample times 1000, cut to an int: 0.7262 gives 726.
    EXPECT_EQ((std::vector<int>{WzRandom::Next(1000), WzRandom::Next(1000), WzRandom::Next(1000),
                                WzRandom::Next(1000), WzRandom::Next(1000), WzRandom::Next(1000)}),
              (std::vector<int>{726, 817, 768, 558, 206, 558}));
}

// Seeds above the generator's own constant make the seeding wrap around 32 bits.
TEST(WzRandom, MatchesTheReferenceForManySeeds) {
    for (int seed : {1, 42, 12345, 161803398, 166140207, 1000000007, 2000000000, INT_MAX, -7, -2000000000, INT_MIN}) {
        WzRandom::SetSeed(seed);
        ReferenceGenerator reference(seed);
        for (int i = 0; i < 300; ++i) {
            // Gives bounds from 1 to 5000. Both overloads draw from the same stream, so mixing
            // them also checks that each uses exactly one sample.
            int bound = 1 + (i * 7919) % 5000;
            if (i % 3 == 0) {
                ASSERT_EQ(WzRandom::Next(-bound, bound), reference.Next(-bound, bound)) << "seed " << seed << " draw " << i;
            } else {
                ASSERT_EQ(WzRandom::Next(bound), reference.Next(bound)) << "seed " << seed << " draw " << i;
            }
        }
    }
}

TEST(WzRandom, SameSeedSameSequenceAndSignDoesNotMatter) {
    for (int seed : {5, 99, 123456789, 2000000000}) {
        std::vector<int> first, again, negated;
        WzRandom::SetSeed(seed);
        for (int i = 0; i < 50; ++i) first.push_back(WzRandom::Next(0, 100000));
        WzRandom::SetSeed(seed);
        for (int i = 0; i < 50; ++i) again.push_back(WzRandom::Next(0, 100000));
        WzRandom::SetSeed(-seed);
        for (int i = 0; i < 50; ++i) negated.push_back(WzRandom::Next(0, 100000));
        EXPECT_EQ(first, again) << seed;
        EXPECT_EQ(first, negated) << seed;
    }
}

TEST(WzRandom, SmallestSeedIsAcceptedAndActsAsTheLargest) {
    std::vector<int> smallest, largest;
    WzRandom::SetSeed(INT_MIN);
    // A bound this large keeps nearly all the detail of each sample, so different sequences would
    // hardly pass as equal.
    for (int i = 0; i < 20; ++i) smallest.push_back(WzRandom::Next(1 << 30));
    WzRandom::SetSeed(INT_MAX);
    for (int i = 0; i < 20; ++i) largest.push_back(WzRandom::Next(1 << 30));
    EXPECT_EQ(smallest, largest);
    for (int v : smallest) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 1 << 30);
    }
}

TEST(WzRandom, NextZeroStillConsumesASample) {
    WzRandom::SetSeed(77);
    WzRandom::Next(1000);
    int secondDraw = WzRandom::Next(1000);

    WzRandom::SetSeed(77);
    // Returning 0 early without drawing would make the next call repeat the first value instead of
    // giving the second.
    EXPECT_EQ(WzRandom::Next(0), 0);
    EXPECT_EQ(WzRandom::Next(1000), secondDraw);
}

TEST(WzRandom, EqualBoundsGiveTheBoundAndResultsStayInRange) {
    WzRandom::SetSeed(3);
    // Equal bounds are valid and return that bound; otherwise the upper bound is excluded.
    EXPECT_EQ(WzRandom::Next(5, 5), 5);
    EXPECT_EQ(WzRandom::Next(-4, -4), -4);
    for (int i = 0; i < 2000; ++i) {
        int v = WzRandom::Next(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        int w = WzRandom::Next(7);
        ASSERT_GE(w, 0);
        ASSERT_LT(w, 7);
    }
}

TEST(WzRandom, WideRangesStayInRange) {
    WzRandom::SetSeed(11);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 500; ++i) {
        // The width here is 4294967295, too large for an int. Seeing both signs shows that the
        // results reach both sides of zero.
        int v = WzRandom::Next(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(WzRandom, ArgumentErrorsAreProgrammingErrors) {
    // Zero and equal bounds are the limits of what is accepted; a negative maximum or a minimum
    // above the maximum throws.
    EXPECT_THROW(WzRandom::Next(-1), std::out_of_range);
    EXPECT_THROW(WzRandom::Next(6, 5), std::out_of_range);
}

TEST(WzRandom, IsAServiceWithEmptyLifecycle) {
    WzRandom::SetSeed(9);
    // The expected value comes from a separate generator, so computing it does not advance the
    // shared one.
    int expected = WzRandom::Generator(9).Next(100);
    WzRandom service;
    Marvane::IService& asService = service;
    asService.Init();
    asService.Dispose();
    EXPECT_EQ(WzRandom::Next(100), expected) << "Init and Dispose leave the shared state alone";
}
