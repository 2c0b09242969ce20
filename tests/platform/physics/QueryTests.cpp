/*
 * Builds small scenes and checks what rays, swept shapes and overlap volumes report: which
 * collider, in what order, how far away and with which normal. Scenes are made with the fixture's
 * helpers and queried through static Physics calls, so a setting changed there holds for the whole
 * running engine. Expected wall distances run to the near face, not the centre. The later tests
 * move, reparent or switch off colliders between casts, and run a step before looking for one that
 * moved.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/physics/Mesh.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainData.h"
#include "PhysicsTestSupport.h"

using namespace Engine;
using PhysicsTest::PhysicsFixture;

namespace {

class QueryTest : public PhysicsFixture {
protected:
    // Three thin walls across the +z axis at z = 3, 6 and 9 (built out of order), each on its own layer.
    void Walls() {
        // A wall 0.2 thick has its near face 0.1 before its centre, so from the origin the faces
        // lie at 2.9, 5.9 and 8.9. Far goes in first so that hits in creation order cannot pass
        // for sorted ones.
        StaticBox("Far", {0, 0, 9}, {4, 4, 0.2f}, 4);
        StaticBox("Near", {0, 0, 3}, {4, 4, 0.2f}, 0);
        StaticBox("Middle", {0, 0, 6}, {4, 4, 0.2f}, 9);
    }
};

TEST_F(QueryTest, RaycastAllReturnsEveryColliderOnceNearestFirst) {
    Walls();
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::AllLayers);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->name(), "Near");
    EXPECT_EQ(hits[1].collider->gameObject()->name(), "Middle");
    EXPECT_EQ(hits[2].collider->gameObject()->name(), "Far");
    EXPECT_NEAR(hits[0].distance, 2.9f, 1e-3f);
    EXPECT_NEAR(hits[0].point.z, 2.9f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-4f);  // faces the caster
}

TEST_F(QueryTest, BoundedBufferKeepsTheNearestHits) {
    Walls();
    std::array<RaycastHit, 2> buffer;
    // There are two slots for three walls, and Far was created first, so keeping the first two
    // found could return it. The count is what was written, not how many walls the ray crosses.
    int n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, 100, Physics::AllLayers);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(buffer[0].collider->gameObject()->name(), "Near");
    EXPECT_EQ(buffer[1].collider->gameObject()->name(), "Middle");
}

TEST_F(QueryTest, MasksAndDistanceLimitSelectHits) {
    Walls();
    struct Case {
        int mask;
        float distance;
        const char* first;  // nullptr: no hit
    };
    // Far's face lies at 8.9, so a limit of 8 loses it although its layer is asked for, and a
    // limit of 2 ends before Near at 2.9. With layers 4 and 9 together, Middle at 5.9 wins over
    // Far. A mask of 0 names no layer.
    const Case cases[] = {
        {1 << 0, 100, "Near"},
        {1 << 9, 100, "Middle"},
        {(1 << 4) | (1 << 9), 100, "Middle"},
        {1 << 4, 100, "Far"},
        {1 << 4, 8.0f, nullptr},
        {Physics::AllLayers, 2.0f, nullptr},
        {0, 100, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool any = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.distance, c.mask);
        if (!c.first) {
            EXPECT_FALSE(any) << "mask " << c.mask << " distance " << c.distance;
        } else {
            ASSERT_TRUE(any) << "mask " << c.mask;
            EXPECT_EQ(hit.collider->gameObject()->name(), c.first) << "mask " << c.mask;
        }
    }
}

TEST_F(QueryTest, DefaultMaskSkipsTheIgnoreRaycastLayer) {
    StaticBox("Hidden", {0, 0, 3}, {4, 4, 0.2f}, LayerMask::IgnoreRaycast);
    StaticBox("Seen", {0, 0, 6}, {4, 4, 0.2f}, 0);
    RaycastHit hit;
    // Neither distance nor mask is passed, so the defaults apply. Hidden is nearer and would win
    // if its layer were in the default mask.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Seen");
    EXPECT_EQ(LayerMask::NameToLayer("Obstacle"), 9);
    EXPECT_EQ(LayerMask::GetMask({"Default", "Kart"}).value, (1 << 0) | (1 << 8));
}

TEST_F(QueryTest, TriggerPolicyDecidesWhetherTriggersAreHit) {
    StaticBox("Trigger", {0, 0, 3}, {4, 4, 0.2f}, 0, true);
    StaticBox("Solid", {0, 0, 6}, {4, 4, 0.2f}, 0);
    // The result of Raycast can be dropped here because a miss leaves the fresh hit with a null
    // collider, which becomes "none".
    auto first = [](QueryTriggerInteraction q) {
        RaycastHit hit;
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::AllLayers, q);
        return hit.collider ? hit.collider->gameObject()->name() : std::string("none");
    };
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Trigger");
    EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "Solid");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Trigger");
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Solid");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Trigger");

    // The sphere spans z from 2 to 4, so it reaches the trigger but not Solid, whose face is at
    // 5.9. The empty result therefore comes from the policy alone.
    auto overlaps = Physics::OverlapSphere({0, 0, 3}, 1.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore);
    EXPECT_TRUE(overlaps.empty());
    overlaps = Physics::OverlapSphere({0, 0, 3}, 1.0f, Physics::AllLayers, QueryTriggerInteraction::Collide);
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0]->gameObject()->name(), "Trigger");
}

TEST_F(QueryTest, ASettingOfOneEngineDoesNotLeakIntoTheNext) {
    // The previous test switched triggers off globally; every engine starts with the defaults.
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_NEAR(Physics::gravity().y, -9.81f, 1e-6f);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));
}

TEST_F(QueryTest, SphereAndBoxCastsSweepTheirShape) {
    Walls();
    // A ray past the walls' edges misses; a sphere wide enough catches the near wall's edge
    // (its centre then stops 0.3 short of the face: 0.5 from the edge, 0.4 beside it).
    StaticBox("Post", {3, 0, 4}, {0.5f, 4, 0.5f});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({2.4f, 0, 0}, {0, 0, 1}, hit, 3.5f, Physics::AllLayers));
    // The post is in the sphere's way too, 0.35 beside its path, but would be met only after about
    // 3.4, so the near wall at 2.6 has to win.
    ASSERT_TRUE(Physics::SphereCast({2.4f, 0, 0}, 0.5f, {0, 0, 1}, hit, 10, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 2.6f, 0.05f);

    auto all = Physics::SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 1}, 100, Physics::AllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_LT(all[1].distance, all[2].distance);

    // The box is given by half extents: its front starts at z = 0.5, so it travels 2.9 - 0.5 = 2.4
    // before touching Near.
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 1}, hit, Quaternion::Identity(), 10,
                                 Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Near");
    EXPECT_NEAR(hit.distance, 2.4f, 0.05f);

    // Cast backwards from beyond the walls, the line meets Far first. The second line lies between
    // Near's back at 3.1 and Middle's face at 5.9, so it must stop at its end point.
    ASSERT_TRUE(Physics::Linecast({0, 0, 10}, {0, 0, 0}, hit, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Far");
    EXPECT_FALSE(Physics::Linecast({0, 0, 3.5f}, {0, 0, 5.5f}, hit, Physics::AllLayers));
    std::array<RaycastHit, 1> nearest;
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.25f, {0, 0, 1}, nearest, 100, Physics::AllLayers), 1);
    EXPECT_EQ(nearest[0].collider->gameObject()->name(), "Near");

    GameObject* pole = MakeObject("Pole");
    pole->transform()->SetPosition({0, 0, 20});
    auto* capsule = pole->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);  // lying along x: 2 long, radius 0.5
    // Both probes tell a lying capsule from an upright one. Upright, it would reach only 0.5 along
    // x and miss the sphere that starts at x = 0.7, and would reach y = 1 and touch the one that
    // starts at y = 0.6.
    EXPECT_EQ(Physics::OverlapSphere({0.9f, 0, 20}, 0.2f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0.8f, 20}, 0.2f).empty());

    auto inside = Physics::OverlapBox({0, 0, 6}, {1, 1, 1});
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0]->gameObject()->name(), "Middle");
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 4.5f}, {0.5f, 0.5f, 0.5f}).empty());
}

TEST_F(QueryTest, HitOnABodyNamesTheChildColliderAndItsBody) {
    GameObject* root = MakeObject("Body");
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    GameObject* left = MakeObject("Left", root->transform());
    left->transform()->SetLocalPosition({-2, 0, 0});
    left->AddComponent<BoxCollider>();
    GameObject* right = MakeObject("Right", root->transform());
    right->transform()->SetLocalPosition({2, 0, 0});
    right->AddComponent<BoxCollider>();
    // The body is moved after its children are in place and no step runs before the casts, which
    // must still find both boxes at z = 5, with front faces at 4.5.
    root->transform()->SetPosition({0, 0, 5});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit, 20, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Right");
    EXPECT_EQ(hit.rigidbody(), rb);
    ASSERT_TRUE(Physics::Raycast({-2, 0, 0}, {0, 0, 1}, hit, 20, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Left");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(QueryTest, MeshAndTerrainAreHitWhereTheirSurfaceIs) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    GameObject* plane = MakeObject("Plane");
    plane->transform()->SetPosition({0, 1, 0});
    plane->AddComponent<MeshCollider>()->SetSharedMesh(mesh);

    auto data = std::make_shared<TerrainData>();
    data->size = {20, 4, 20};
    // A slope rising along x from 0 to 4 units.
    std::vector<float> heights(9 * 9);
    // Samples are stored row by row along z, each as a fraction of the full height. The nine
    // samples of a row run from 0 to 1, which the size's y of 4 turns into units.
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x) heights[z * 9 + x] = x / 8.0f;
    ASSERT_TRUE(data->SetHeights(9, heights));
    GameObject* terrain = MakeObject("Terrain");
    terrain->transform()->SetPosition({100, 0, 0});
    terrain->AddComponent<TerrainCollider>()->SetTerrainData(data);

    RaycastHit hit;
    // The point x = z = 3 lies on the diagonal the two triangles share, so the ray must not slip
    // through the seam.
    ASSERT_TRUE(Physics::Raycast({3, 10, 3}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Plane");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    // The terrain extends from its position, so x = 110 is 10 of 20 units in: sample 4, height
    // 0.5, 2 units up.
    ASSERT_TRUE(Physics::Raycast({110, 10, 7}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Terrain");
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);  // halfway up the slope
    EXPECT_LT(hit.normal.x, -0.1f);         // the slope faces -x

    // A mesh that names a vertex it does not have is refused, not read out of bounds.
    auto broken = std::make_shared<Mesh>();
    broken->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    broken->triangles = {0, 1, 7};
    MakeObject("Broken")->AddComponent<MeshCollider>()->SetSharedMesh(broken);
    Physics::SyncTransforms();
    EXPECT_TRUE(logs->Contains("triangle index 7"));
}

TEST_F(QueryTest, CastsSeeTransformWritesAfterTheNextStep) {
    GameObject* wall = StaticBox("Wall", {0, 0, 5}, {4, 4, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    wall->transform()->SetPosition({0, 0, 8});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
    // A disabled collider is out of every query at once.
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
}

// A static collider that stood still for some steps is found where a change up its chain put it:
// a move, turn or scale of its parent, or a new parent.
TEST_F(QueryTest, AStaticColliderFollowsWhatMovesItThroughItsParents) {
    struct Case {
        const char* name;
        void (*change)(Transform& holder, Transform& wall, Transform& other);
        Vector3 direction;
        float distance;
    };
    // The wall starts at z = 5 with its face at 4.9. Moving the holder by 3 puts it at 8, so 7.9;
    // a half turn puts it at -5, so 4.9 the other way; doubling z puts it at 10 and makes it 0.4
    // thick, so 9.8. A new parent at 3 keeps the local 5, which gives 8, and with the root at 1
    // gives 9.
    const Case cases[] = {
        {"parent moved", [](Transform& holder, Transform&, Transform&) { holder.SetPosition({0, 0, 3}); }, {0, 0, 1}, 7.9f},
        {"parent turned", [](Transform& holder, Transform&, Transform&) { holder.SetRotation(Quaternion::Euler(0, 180, 0)); },
         {0, 0, -1}, 4.9f},
        {"parent scaled", [](Transform& holder, Transform&, Transform&) { holder.SetLocalScale({1, 1, 2}); }, {0, 0, 1}, 9.8f},
        {"new parent", [](Transform&, Transform& wall, Transform& other) { wall.SetParent(&other, false); }, {0, 0, 1}, 7.9f},
        {"grandparent moved", [](Transform&, Transform& wall, Transform& other) {
             wall.SetParent(&other, false);
             other.parent()->SetPosition({0, 0, 1});
         }, {0, 0, 1}, 8.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = MakeObject("Holder");
        GameObject* wall = StaticBox("Wall", {0, 0, 5}, {4, 4, 0.2f});
        wall->transform()->SetParent(holder->transform(), true);
        GameObject* root = MakeObject("Root");
        GameObject* other = MakeObject("Other");
        other->transform()->SetParent(root->transform(), false);
        other->transform()->SetLocalPosition({0, 0, 3});
        Steps(3);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
        EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);

        c.change(*holder->transform(), *wall->transform(), *other->transform());
        Steps(1);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, c.direction, hit, 20));
        EXPECT_EQ(hit.collider->gameObject(), wall);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The wall hangs under the holder or, once reparented, under the root, so removing both
        // takes it along. A wall left over would stand in the next case's ray.
        Object::DestroyImmediate(holder);
        Object::DestroyImmediate(root);
    }
}

}  // namespace
