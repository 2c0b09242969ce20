/*
 * Pins down the engine's shared random generator: exact values for given seeds, repeatability
 * after reseeding, and the bounds and spread of int, float and spatial draws. The generator is
 * static state, so each test seeds it through InitState before drawing, and the order of draws
 * within a test is part of what it checks. Since the seeds are fixed, the statistical checks give
 * the same result on each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/engine/Random.h"

using namespace Engine;

TEST(RandomTests, ASeedGivesAFixedSequence) {
    Random::InitState(12345);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 1000));
    // The literals hold the exact output, so a change to the generator or to its mapping onto a
    // range shows up here even if the draws stay evenly spread.
    EXPECT_EQ(ints, (std::vector<int>{82, 733, 824, 569, 97, 334, 571, 298}));

    // Seeds need not be positive: a negative one and zero give fixed sequences too.
    Random::InitState(-7);
    EXPECT_FLOAT_EQ(Random::Value(), 0.650267899f);
    EXPECT_FLOAT_EQ(Random::Value(), 0.828088522f);

    Random::InitState(0);
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), 2073908926);
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), -1675933548);
}

TEST(RandomTests, ReseedingRepeatsEveryKindOfDraw) {
    // Collects one draw of each kind in a single vector, so a kind that kept state outside the
    // seed would break the comparison.
    auto draw = [] {
        std::vector<float> out;
        out.push_back(static_cast<float>(Random::Range(-50, 50)));
        out.push_back(Random::Range(-2.0f, 3.0f));
        out.push_back(Random::Value());
        Vector3 s = Random::InsideUnitSphere();
        Vector2 c = Random::InsideUnitCircle();
        Vector3 o = Random::OnUnitSphere();
        Quaternion q = Random::Rotation();
        out.insert(out.end(), {s.x, s.y, s.z, c.x, c.y, o.x, o.y, o.z, q.x, q.y, q.z, q.w});
        return out;
    };
    Random::InitState(99);
    auto first = draw();
    Random::InitState(99);
    EXPECT_EQ(draw(), first);
    Random::InitState(100);
    EXPECT_NE(draw(), first);
}

TEST(RandomTests, IntRangeExcludesTheTopAndCoversTheRest) {
    Random::InitState(1);
    const std::pair<int, int> ranges[] = {{0, 2}, {-3, 4}, {10, 11}, {-100, -95}};
    for (auto [lo, hi] : ranges) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(lo, hi);
            ASSERT_GE(v, lo);
            ASSERT_LT(v, hi);
            seen.insert(v);
        }
        // For {-3, 4} the draws can be -3 to 3, so seven distinct values must turn up, which is 4
        // - (-3).
        EXPECT_EQ(static_cast<int>(seen.size()), hi - lo) << lo << ".." << hi;
    }
}

TEST(RandomTests, IntRangeGivesTheMinimumWhenTheRangeIsEmpty) {
    Random::InitState(5);
    // With reversed bounds such as {5, 3} the first argument comes back, not the smaller one.
    for (auto [lo, hi] : {std::pair{5, 5}, std::pair{5, 3}, std::pair{INT_MAX, INT_MIN}, std::pair{-1, -9}}) {
        EXPECT_EQ(Random::Range(lo, hi), lo);
    }
}

TEST(RandomTests, IntRangeOverTheWholeIntRangeDoesNotOverflow) {
    Random::InitState(8);
    bool negative = false, positive = false;
    // INT_MAX - INT_MIN does not fit in an int; a width computed that way would overflow.
    for (int i = 0; i < 200; ++i) {
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTests, FloatDrawsStayWithinTheirInclusiveBounds) {
    Random::InitState(3);
    double sum = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        float r = Random::Range(-2.5f, 7.5f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 7.5f);
    }
    // A uniform draw deviates by about 0.29, so the mean of 20000 has an error near 0.002, well
    // inside 0.01.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
    // Reversed float bounds still give a value between the two, unlike the int overload.
    float reversed = Random::Range(3.0f, 1.0f);
    EXPECT_GE(reversed, 1.0f);
    EXPECT_LE(reversed, 3.0f);
}

TEST(RandomTests, SpatialDrawsHaveTheirShapes) {
    Random::InitState(17);
    Vector3 sphereSum, onSum;
    for (int i = 0; i < 5000; ++i) {
        Vector3 in = Random::InsideUnitSphere();
        ASSERT_LE(in.SqrMagnitude(), 1.0f);
        sphereSum += in;
        ASSERT_LE(Random::InsideUnitCircle().SqrMagnitude(), 1.0f);
        Vector3 on = Random::OnUnitSphere();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-5f);
        onSum += on;
        Quaternion q = Random::Rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Spread evenly, the draws average out near the centre.
    EXPECT_LT((sphereSum / 5000.0f).Magnitude(), 0.05f);
    EXPECT_LT((onSum / 5000.0f).Magnitude(), 0.05f);
}
