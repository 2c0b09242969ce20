/*
 * Changes a box's layer, trigger flag, enabled state and activity, and after each change asks a
 * ray, a sphere overlap or both whether they still find it, with no step in between.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;

namespace {

class RuntimeFlagTest : public PhysicsFixture {
protected:
    // The ray falls from y = 5 to -5 and meets the box's top at 0.5. It asks for one layer and
    // ignores triggers, so a change of layer or of the trigger flag is enough to hide the box.
    bool RayHitsObstacle() {
        return Physics::Raycast({0, 5, 0}, Vector3::Down(), 10, 1 << LayerMask::Obstacle,
                                QueryTriggerInteraction::Ignore);
    }
    // With radius 0.3 the sphere lies wholly inside the unit box, so the box must be found by its
    // volume, not by a touched face.
    bool OverlapFindsObstacle() {
        return !Physics::OverlapSphere({0, 0, 0}, 0.3f, 1 << LayerMask::Obstacle, QueryTriggerInteraction::Ignore)
                    .empty();
    }
};

// Markers flip these around a graph scan with no physics step between, so each change must reach
// the very next query.
TEST_F(RuntimeFlagTest, LayerTriggerAndEnabledChangesReachTheNextQuery) {
    GameObject* box = StaticBox("Box", {0, 0, 0}, {1, 1, 1}, LayerMask::Obstacle);
    auto* collider = box->GetComponent<BoxCollider>();
    ASSERT_TRUE(RayHitsObstacle());
    ASSERT_TRUE(OverlapFindsObstacle());

    box->SetLayer(LayerMask::Default);
    EXPECT_FALSE(RayHitsObstacle());
    EXPECT_FALSE(OverlapFindsObstacle());
    box->SetLayer(LayerMask::Obstacle);
    EXPECT_TRUE(RayHitsObstacle());

    collider->SetTrigger(true);
    EXPECT_FALSE(RayHitsObstacle());
    EXPECT_FALSE(OverlapFindsObstacle());
    collider->SetTrigger(false);
    EXPECT_TRUE(OverlapFindsObstacle());

    collider->SetEnabled(false);
    EXPECT_FALSE(RayHitsObstacle());
    EXPECT_FALSE(OverlapFindsObstacle());
    collider->SetEnabled(true);
    EXPECT_TRUE(RayHitsObstacle());
    EXPECT_TRUE(OverlapFindsObstacle());

    box->SetActive(false);
    EXPECT_FALSE(RayHitsObstacle());
    box->SetActive(true);
    EXPECT_TRUE(RayHitsObstacle());
}

}  // namespace
