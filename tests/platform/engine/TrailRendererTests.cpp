/*
 * Tests a trail that lays points behind a moving object: their spacing, ageing and colour, and
 * what happens when emission stops. Points are laid and aged by frames, so a test moves the object
 * first and then runs a frame. Index 0 is the oldest point and the last index the newest. A
 * separate test covers giving a material to a mesh renderer.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Color;
using Engine::TrailRenderer;
using Engine::Vector3;

class TrailRendering : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        trail = MakeObject("Trail")->AddComponent<TrailRenderer>();
        trail->time = 1.0f;
        trail->minVertexDistance = 0.5f;
    }
    void MoveTo(float z) { trail->transform()->SetPosition({0, 0, z}); }
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendering, PointsAreLaidAsTheObjectMovesAndEachFadesAfterThePointLifetime) {
    // Read rather than assumed, so the test holds whether or not a fresh trail already has a
    // point.
    const int start = trail->positionCount();
    MoveTo(0.2f);
    Frame(0.1f);
    EXPECT_EQ(trail->positionCount(), start) << "moved less than the vertex distance";
    for (int i = 1; i <= 5; ++i) {
        MoveTo(1.0f * i);
        Frame(0.1f);
    }
    const int laid = trail->positionCount();
    EXPECT_GE(laid, 5);
    EXPECT_FLOAT_EQ(trail->GetPosition(laid - 1).z, 5.0f) << "the newest point is last";

    // Standing still lays nothing; after a second every point has lived out its lifetime.
    Simulate(0.45, 0.05f);
    // The moves end at 0.6 s, so the time is now about 1.05 s: a point from the start is past its
    // 1 s, while the newest is about 0.45 s old. Another 0.6 s outlasts that one too.
    EXPECT_LT(trail->positionCount(), laid) << "the oldest points went first";
    EXPECT_GT(trail->positionCount(), 0);
    Simulate(0.6, 0.05f);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailRendering, ALongerLifetimeKeepsPointsLongerAndAStoppedTrailOnlyAgesOut) {
    trail->time = 3.0f;
    for (int i = 1; i <= 4; ++i) {
        MoveTo(1.0f * i);
        Frame(0.5f);
    }
    const int laid = trail->positionCount();
    Simulate(1.0, 0.1f);
    // The first move's point was laid at about 0.5 s and the time is now 3 s, so it is about 2.5 s
    // old.
    EXPECT_EQ(trail->positionCount(), laid) << "none is older than 3 s yet";

    trail->emitting = false;
    // A jump of 16 units, far beyond the vertex distance, would lay a point if the trail still
    // emitted.
    MoveTo(20);
    Frame(0.1f);
    EXPECT_EQ(trail->positionCount(), laid) << "a trail that does not emit lays nothing";
    Simulate(3.0, 0.1f);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailRendering, TheColourRunsFromTheStartColourAtTheNewestPointToTheEndColourAtTheOldest) {
    trail->startColor = Color(1, 0, 0, 1);
    trail->endColor = Color(0, 0, 1, 0);
    // Drops whatever the trail held, so three moves give exactly three points.
    trail->Clear();
    for (int i = 1; i <= 3; ++i) {
        MoveTo(1.0f * i);
        Frame(0.1f);
    }
    ASSERT_EQ(trail->positionCount(), 3);
    EXPECT_EQ(trail->ColorAt(2), trail->startColor);
    EXPECT_EQ(trail->ColorAt(0), trail->endColor);
    // The moves are even in time and distance, so the middle point is halfway by either measure,
    // alpha included.
    EXPECT_EQ(trail->ColorAt(1), Color(0.5f, 0, 0.5f, 0.5f));
}

TEST(MaterialAssignment, AMeshRendererTakesTheMaterialsIdAndColour) {
    Engine::MeshRenderer renderer;
    renderer.SetMaterial({"GumPink", Color(1, 0.4f, 0.7f, 1)});
    EXPECT_EQ(renderer.material, "GumPink");
    EXPECT_EQ(renderer.GetMaterial().color, Color(1, 0.4f, 0.7f, 1));
}

}  // namespace
