/*
 * Checks an integer range that draws random values with both ends included, sums several draws and
 * prints itself. The engine's random state is seeded before the draws, so the loops see the same
 * values on each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "app/extensions/MinMax.h"
#include "platform/engine/Random.h"

TEST(MinMax, ValuesCoverBothEnds) {
    Engine::Random::InitState(21);
    MinMax damage(8, 10);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        int v = damage.GetValue();
        ASSERT_GE(v, 8);
        ASSERT_LE(v, 10);
        seen.insert(v);
    }
    // All three values must turn up, so a draw that left out the upper end 10 would fail here.
    EXPECT_EQ(seen, (std::set<int>{8, 9, 10}));
    EXPECT_EQ(MinMax(7, 7).GetValue(), 7);
}

TEST(MinMax, TopOfTheIntRangeIsReachable) {
    Engine::Random::InitState(2);
    // Adding 1 to the upper end to make it inclusive would overflow an int here.
    MinMax top(INT_MAX - 1, INT_MAX);
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) seen.insert(top.GetValue());
    EXPECT_EQ(seen, (std::set<int>{INT_MAX - 1, INT_MAX}));
}

TEST(MinMax, SumOfDraws) {
    Engine::Random::InitState(8);
    EXPECT_EQ(MinMax(9, 10).GetValueSum(0), 0);
    EXPECT_EQ(MinMax(9, 10).GetValueSum(-3), 0);
    EXPECT_EQ(MinMax(4, 4).GetValueSum(5), 20);
    for (int i = 0; i < 50; ++i) {
        int sum = MinMax(9, 10).GetValueSum(3);
        ASSERT_GE(sum, 27);
        ASSERT_LE(sum, 30);
    }
}

TEST(MinMax, Text) {
    EXPECT_EQ(MinMax(8, 10).ToString(), "[MinMax 8-10]");
    EXPECT_EQ(MinMax(-2, 3).ToString(), "[MinMax -2-3]");
}
