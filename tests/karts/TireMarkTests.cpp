#include <gtest/gtest.h>

#include "karts/KartWheel.h"
#include "karts/TireMark.h"
#include "karts/TireMarkMaker.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

using namespace Engine;
using TarnwellKartPhysics::GroundSurfacePreset;
using TarnwellKartPhysics::KartWheel;
using TarnwellKartPhysics::TireMark;
using TarnwellKartPhysics::TireMarkMaker;

namespace {

// A lone wheel whose contact the test sets by hand, sliding along +z on a ground object.
class TireMarkTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ground = MakeObject("Ground");
        GameObject* wheelObject = MakeObject("Wheel");
        wheel = wheelObject->AddComponent<KartWheel>();
        wheel->width = 0.4f;
        maker = wheelObject->AddComponent<TireMarkMaker>();
        maker->defaultMarkMaterial = "TireMarkDefault";
        Slide(true);
    }

    void Slide(bool sliding) {
        wheel->grounded = true;
        wheel->sliding = sliding;
        wheel->contactNormal = Vector3::Up();
        wheel->contactTr = ground->transform();
    }

    // One frame of 0.1 s with the contact moved along.
    void Roll() {
        z += 0.5f;
        wheel->transform()->SetPosition({0, 0.5f, z});
        wheel->SetContactPoint({0, 0, z});
        Frame(0.1f);
    }

    std::vector<TireMark*> Marks() const { return ground->GetComponentsInChildren<TireMark>(); }

    GameObject* ground = nullptr;
    KartWheel* wheel = nullptr;
    TireMarkMaker* maker = nullptr;
    float z = 0;
};

TEST_F(TireMarkTest, AFullMarkFadesInAndOutAlongItsEdgesAndTheNextOneJoinsIt) {
    // An edge every markGap (0.2 s): the newest edge reaches index 20 after nine of them.
    int frames = 0;
    while (Marks().size() < 2 && frames < 100) {
        Roll();
        ++frames;
    }
    ASSERT_EQ(Marks().size(), 2u);
    TireMark* first = Marks()[0];
    ASSERT_EQ(first->colors.size(), 40u);
    EXPECT_GT(first->lifeTime, 4.5f);  // handed its lifetime when it ended
    EXPECT_LE(first->lifeTime, 5.0f);
    for (int edge : {2, 4, 6, 20}) {
        EXPECT_EQ(first->colors[edge].a, 0.0f) << edge;
        EXPECT_EQ(first->colors[edge + 1].a, 0.0f) << edge;
    }
    for (int edge = 8; edge <= 18; edge += 2) {
        EXPECT_GE(first->colors[edge].a, 0.7f) << edge;
        EXPECT_LE(first->colors[edge].a, 1.0f) << edge;
        EXPECT_EQ(first->colors[edge].a, first->colors[edge + 1].a) << edge;
    }
    const Mesh& mesh = *first->mesh;
    // Edges sit across the wheel's track, width apart, lifted by markHeight.
    EXPECT_NEAR(Vector3::Distance(mesh.vertices[8], mesh.vertices[9]), 0.4f, 1e-4f);
    EXPECT_NEAR(mesh.vertices[8].y, 0.1f, 1e-5f);
    EXPECT_LT(mesh.vertices[8].z, mesh.vertices[10].z);
    // Vertices past the newest edge are collapsed onto it, so the strip ends there.
    EXPECT_EQ(mesh.vertices[39], mesh.vertices[21]);
    // The quads after edge c: indices (c, c+3, c+1) and (c, c+2, c+3) at positions 3c-3 onwards.
    EXPECT_EQ(mesh.triangles[3 * 8 - 3], 8);
    EXPECT_EQ(mesh.triangles[3 * 8 - 2], 11);
    EXPECT_EQ(mesh.triangles[3 * 8 - 1], 9);
    EXPECT_EQ(mesh.triangles[3 * 8 + 1], 10);
    EXPECT_EQ(mesh.normals.size(), 40u);
    EXPECT_NEAR(mesh.bounds.extents.x, 0.2f, 1e-4f);

    // The second mark starts from the first one's last edge.
    ASSERT_TRUE(maker->creatingMark);
    EXPECT_EQ(maker->verts[0], mesh.vertices[20]);
    EXPECT_EQ(maker->verts[1], mesh.vertices[21]);
    EXPECT_EQ(maker->tris[1], 3);
    EXPECT_EQ(first->gameObject()->GetComponent<MeshRenderer>()->material, "TireMarkDefault");
    EXPECT_EQ(first->gameObject()->GetComponent<MeshRenderer>()->shadowCastingMode, ShadowCastingMode::Off);
}

TEST_F(TireMarkTest, ASurfaceChangeEndsTheMarkAndTheNextTakesTheNewMaterialJoined) {
    auto ice = std::make_shared<GroundSurfacePreset>();
    ice->tireMarkMaterial = "TireMarkIce";
    for (int i = 0; i < 5; ++i) Roll();
    ASSERT_TRUE(maker->creatingMark);
    wheel->surfaceProps = ice;
    Roll();
    EXPECT_FALSE(maker->creatingMark);
    EXPECT_TRUE(maker->continueMark);
    Roll();
    ASSERT_TRUE(maker->creatingMark);
    ASSERT_EQ(Marks().size(), 2u);
    EXPECT_EQ(Marks()[1]->gameObject()->GetComponent<MeshRenderer>()->material, "TireMarkIce");
    EXPECT_EQ(maker->tris[0], 0);
    EXPECT_EQ(maker->tris[1], 3);  // joined to the previous mark
}

TEST_F(TireMarkTest, AWheelThatStopsSlidingEndsItsMarkAndTheNextStartsUnjoined) {
    for (int i = 0; i < 5; ++i) Roll();
    Slide(false);
    Roll();
    EXPECT_FALSE(maker->creatingMark);
    EXPECT_FALSE(maker->continueMark);
    Slide(true);
    Roll();
    ASSERT_TRUE(maker->creatingMark);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(maker->tris[i], 0) << i;
    EXPECT_GT(Marks()[0]->lifeTime, 4.5f);
}

TEST_F(TireMarkTest, MarksFadeAfterTheirLifetimeUnlessTheyNeverGotOne) {
    GameObject* kept = MakeObject("Kept");
    auto* forever = kept->AddComponent<TireMark>();
    GameObject* old = MakeObject("Old");
    auto* fading = old->AddComponent<TireMark>();
    fading->lifeTime = 0.95f;
    fading->fadeRate = 2.0f;
    fading->colors = {Color(1, 1, 1, 1), Color(1, 1, 1, 0.5f)};
    fading->mesh = std::make_shared<Mesh>();
    Ref<GameObject> oldRef(old);
    Frames(10, 0.1f);
    EXPECT_TRUE(fading->fading);
    Frames(2, 0.1f);
    EXPECT_NEAR(fading->alpha, 0.6f, 1e-4f);
    EXPECT_NEAR(fading->mesh->colors[1].a, 0.1f, 1e-4f);
    Frames(10, 0.1f);
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(forever->fading);
    EXPECT_EQ(forever->alpha, 1.0f);
}

}  // namespace
