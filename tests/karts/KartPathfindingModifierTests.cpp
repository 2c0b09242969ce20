#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "karts/KartPathfindingModifier.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "support/EngineFixture.h"

using Engine::Vector3;
using Marvane::AI::KartPathfindingModifier;

namespace {

class KartPathfindingModifierTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        modifier = MakeObject("Bot")->AddComponent<KartPathfindingModifier>();
        modifier->chance = 99;  // every roll reshapes unless a test says otherwise
        Engine::Random::InitState(41);
    }
    std::vector<Vector3> Run(const std::vector<Vector3>& points) {
        Nav::Path path;
        path.vectorPath = points;
        modifier->Apply(path);
        return path.vectorPath;
    }
    KartPathfindingModifier* modifier = nullptr;
};

// An L-shaped turn and a zigzag, both with corners far apart compared with the radii.
const std::vector<Vector3> kTurn = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}};
const std::vector<Vector3> kZigzag = {{0, 0, 0}, {15, 1, 0}, {15, 2, 15}, {30, 3, 15}, {30, 3, 30}};

TEST_F(KartPathfindingModifierTest, ShortPathsAndRollsAboveTheChanceAreLeftAlone) {
    struct Case {
        const char* what;
        int chance;
        std::vector<Vector3> points;
    };
    const Case cases[] = {
        {"one point", 99, {{1, 0, 1}}},
        {"two points", 99, {{0, 0, 0}, {10, 0, 10}}},
        {"a chance of 0", 0, kTurn},
        {"a chance of 0 on a zigzag", 0, kZigzag},
    };
    for (const Case& c : cases) {
        modifier->chance = c.chance;
        for (int roll = 0; roll < 20; ++roll) EXPECT_EQ(Run(c.points), c.points) << c.what;
    }
    // About one path in five is reshaped at the default chance.
    modifier->chance = 20;
    int changed = 0;
    for (int k = 0; k < 500; ++k) changed += Run(kTurn) != kTurn;
    EXPECT_GT(changed, 60);
    EXPECT_LT(changed, 150);
}

TEST_F(KartPathfindingModifierTest, EndsAreKeptAndArcsGetAPointEverySixtyDegrees) {
    for (const auto& points : {kTurn, kZigzag}) {
        for (int roll = 0; roll < 10; ++roll) {
            const auto out = Run(points);
            ASSERT_GT(out.size(), points.size());
            EXPECT_EQ(out.front(), points.front());
            EXPECT_EQ(out.back(), points.back());
            // Each inner point lies on one circle (radius 1..2.5, the same for the whole path) around a
            // corner, at the corner's height; points of one arc are 60 degrees apart, so their chord is r.
            float radius = -1;
            std::vector<int> perCorner(points.size(), 0);
            int lastCorner = -1;
            for (std::size_t k = 1; k + 1 < out.size(); ++k) {
                int corner = -1;
                for (std::size_t c = 1; c + 1 < points.size(); ++c)
                    if (Vector3::Distance(out[k], points[c]) <= 2.5f + 1e-3f) corner = static_cast<int>(c);
                ASSERT_GE(corner, 0) << k;
                EXPECT_EQ(out[k].y, points[corner].y);
                const float r = Vector3::Distance(out[k], points[corner]);
                if (radius < 0) radius = r;
                EXPECT_NEAR(r, radius, 1e-3f);
                EXPECT_GE(r, 1.0f - 1e-3f);
                if (corner == lastCorner) {
                    EXPECT_NEAR(Vector3::Distance(out[k - 1], out[k]), r, 1e-3f);
                }
                ++perCorner[corner];
                lastCorner = corner;
            }
            for (std::size_t c = 1; c + 1 < points.size(); ++c) {
                EXPECT_GE(perCorner[c], 1);
                EXPECT_LE(perCorner[c], 6);
            }
            // The L turn's corner swings about a quarter circle: its start angle and at most one step.
            if (points.size() == 3) EXPECT_LE(perCorner[1], 2);
        }
    }
}

TEST_F(KartPathfindingModifierTest, DuplicatePointsStillGiveFinitePoints) {
    const std::vector<Vector3> repeated = {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 10}, {10, 0, 10}};
    for (int roll = 0; roll < 20; ++roll) {
        const auto out = Run(repeated);
        ASSERT_GE(out.size(), 2u);
        for (const Vector3& p : out)
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_EQ(out.front(), repeated.front());
        EXPECT_EQ(out.back(), repeated.back());
    }
}

TEST_F(KartPathfindingModifierTest, PointsTooCloseForTheRadiusEndWithTheWarningAfterTwoNPasses) {
    // A tight zigzag of 0.3 m legs: the circles shrink by 0.99 each pass and cannot fit in 2n passes.
    std::vector<Vector3> tight;
    for (int k = 0; k < 8; ++k) tight.push_back({0.3f * k, 0, (k % 2) * 0.3f});
    const auto out = Run(tight);
    EXPECT_EQ(logs->Count(KartPathfindingModifier::kTooComplexWarning), 1);
    EXPECT_EQ(out.front(), tight.front());
    EXPECT_EQ(out.back(), tight.back());

    logs->Clear();
    Run(kZigzag);
    EXPECT_EQ(logs->Count(KartPathfindingModifier::kTooComplexWarning), 0);
}

TEST(KartPathfindingModifierMath, TangentTypesAndCircleTests) {
    using M = KartPathfindingModifier;
    EXPECT_TRUE(M::RightOrOn({0, 0, 0}, {1, 0, 0}, {2, 0, 0}));   // on the line
    EXPECT_TRUE(M::RightOrOn({0, 0, 0}, {1, 0, 0}, {1, 0, -1}));  // right of +x is -z
    EXPECT_FALSE(M::RightOrOn({0, 0, 0}, {1, 0, 0}, {1, 0, 1}));
    EXPECT_EQ(M::CalculateTangentTypeSimple({0, 0, 0}, {1, 0, 0}, {1, 0, 1}), Marvane::AI::OuterRight);
    EXPECT_EQ(M::CalculateTangentTypeSimple({0, 0, 0}, {1, 0, 0}, {1, 0, -1}), Marvane::AI::OuterLeft);
    EXPECT_EQ(M::CalculateTangentType({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}), Marvane::AI::InnerRightLeft);
    float a = 1, sigma = 1;
    EXPECT_FALSE(M::CalculateCircleInner({0, 0, 0}, {3, 0, 0}, 2, 2, a, sigma));
    EXPECT_EQ(a, 0.0f);
    EXPECT_TRUE(M::CalculateCircleInner({0, 0, 0}, {0, 0, 8}, 2, 2, a, sigma));
    EXPECT_NEAR(a, std::numbers::pi / 3, 1e-6);
    EXPECT_NEAR(sigma, std::numbers::pi / 2, 1e-6);
    EXPECT_FALSE(M::CalculateCircleOuter({0, 0, 0}, {1, 0, 0}, 3, 1, a, sigma));
    EXPECT_TRUE(M::CalculateCircleOuter({0, 0, 0}, {4, 0, 0}, 2, 2, a, sigma));
    EXPECT_NEAR(a, std::numbers::pi / 2, 1e-6);
}

}  // namespace
