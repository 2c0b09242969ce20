#include <gtest/gtest.h>

#include <vector>

#include "app/extensions/MathTools.h"
#include "platform/engine/Random.h"

using Engine::Vector2;
using Marvane::MathTools;

TEST(MathTools, PolygonContainsPointTable) {
    const std::vector<Vector2> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const std::vector<Vector2> concave{{0, 0}, {6, 0}, {6, 6}, {3, 2}, {0, 6}};  // notch from the top
    struct Case {
        const std::vector<Vector2>* polygon;
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {&square, {2, 2}, true},
        {&square, {5, 2}, false},
        {&square, {-1, 2}, false},
        {&square, {2, 5}, false},
        // Half-open rule: the lower edge's height belongs to the edges that start there, the upper
        // edge's height to none, and a left side counts while a right side does not.
        {&square, {2, 0}, true},
        {&square, {2, 4}, false},
        {&square, {0, 2}, true},
        {&square, {4, 2}, false},
        {&concave, {3, 4}, false},
        {&concave, {1, 4}, true},
        {&concave, {5, 4}, true},
        {&concave, {3, 1}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathTools::PolygonContainsPoint(*c.polygon, c.point), c.inside)
            << "(" << c.point.x << ", " << c.point.y << ")";
    }
}

TEST(MathTools, EmptyOrDegeneratePolygonContainsNothing) {
    EXPECT_FALSE(MathTools::PolygonContainsPoint({}, {0, 0}));
    const std::vector<Vector2> single{{1, 1}};
    EXPECT_FALSE(MathTools::PolygonContainsPoint(single, {1, 1}));
}

TEST(MathTools, RandomVector3HasThreeEqualComponentsInRange) {
    Engine::Random::InitState(5);
    for (int i = 0; i < 200; ++i) {
        Engine::Vector3 v = MathTools::GetRandomVector3(3.0f);
        ASSERT_EQ(v.x, v.y);
        ASSERT_EQ(v.y, v.z);
        ASSERT_GE(v.x, 0.0f);
        ASSERT_LE(v.x, 3.0f);
    }
}
