/*
 * Loads small test maps through MapLoader and checks what the built scene answers: which ground
 * preset a terrain point gets, what a kart's wheels pick up from it, and which objects, components
 * and markers a map creates. TerrainTest loads its map in SetUp and keeps the terrain's surface
 * component for its tests, while MapTest leaves loading to each test. The last test feeds broken
 * map texts to the parser and matches the logged reason, so the wording of those messages is part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include "karts/BoostPad.h"
#include "karts/GroundSurface.h"
#include "karts/Hazard.h"
#include "karts/TerrainSurface.h"
#include "karts/TiresPhysics.h"
#include "karts/Wall.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Terrain.h"
#include "KartTestSupport.h"

using namespace Engine;
using KartTest::KartFixture;
using TarnwellKartPhysics::GroundSurface;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::GroundSurfaceType;
using TarnwellKartPhysics::MapDefinition;
using TarnwellKartPhysics::MapLoader;
using TarnwellKartPhysics::TerrainSurface;

namespace {

class TerrainTest : public KartFixture {
protected:
    // The base SetUp has to run first, since the map is built in the engine it prepares. A fatal
    // assertion here makes GoogleTest skip the test body, so the tests can use surface without a
    // null check.
    void SetUp() override {
        KartFixture::SetUp();
        LoadMap("terrainpatch");
        GameObject* terrain = GameObject::Find("Terrain");
        ASSERT_NE(terrain, nullptr);
        surface = terrain->GetComponent<TerrainSurface>();
        ASSERT_NE(surface, nullptr);
    }
    // A point at fractions (fx, fz) of the 64 x 64 patch whose corner is at (-32, -32).
    static Vector3 At(float fx, float fz) { return {-32 + 64 * fx, 0, -32 + 64 * fz}; }

    // Not owned: the component belongs to the Terrain object of the loaded map.
    TerrainSurface* surface = nullptr;
};

TEST_F(TerrainTest, DominantLayerIsPickedWithRowsAlongZAndColumnsAlongX) {
    // The weight map is 8 columns (x) by 4 rows (z): grass in rows 0-1, sand in rows 2-3, and
    // equal weights in column 0.
    ASSERT_EQ(surface->terrainAlphamap.columns, 8);
    ASSERT_EQ(surface->terrainAlphamap.rows, 4);
    struct Case {
        float fx, fz;
        GroundSurfaceType type;
    };
    // At(0.5, 0.7) is the world point (0, 0, 12.8); 0.7 of four rows is 2.8, which falls in row 2,
    // sand, while 0.4 gives 1.6, row 1, grass. A fraction of 0.05 over eight columns is 0.4, the
    // tied column 0. At fz = 1.0 the plain product is 4, one past the last row, so the index has
    // to be held at 3.
    const Case cases[] = {
        {0.5f, 0.1f, GroundSurfaceType::Grass},
        {0.5f, 0.4f, GroundSurfaceType::Grass},
        {0.5f, 0.7f, GroundSurfaceType::Sand},
        {0.5f, 0.9f, GroundSurfaceType::Sand},
        {0.9f, 1.0f, GroundSurfaceType::Sand},
        {0.05f, 0.9f, GroundSurfaceType::Grass},  // a tie: the lower layer wins
        {0.5f, 3.0f, GroundSurfaceType::Sand},    // off the patch: its nearest edge
        {-1.0f, -1.0f, GroundSurfaceType::Grass},
    };
    for (const Case& c : cases)
        EXPECT_EQ(surface->GetDominantGroundSurfaceAtPoint(At(c.fx, c.fz))->type, c.type) << c.fx << ", " << c.fz;
    // Friction and speed are asked by point too, so they follow the same layers: the first point
    // is on sand, the second on grass.
    EXPECT_FLOAT_EQ(surface->GetFriction(At(0.5f, 0.9f)), 0.5f);
    EXPECT_FLOAT_EQ(surface->GetSpeed(At(0.5f, 0.1f)), 0.7f);
}

TEST_F(TerrainTest, NoLayersOrNoWeightGiveADefaultPreset) {
    // Even with no layers the caller gets a preset it can dereference, with neutral factors of 1.
    surface->groundSurfaces.clear();
    auto preset = surface->GetDominantGroundSurfaceAtPoint(At(0.5f, 0.5f));
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->friction, 1.0f);
    EXPECT_EQ(preset->speed, 1.0f);

    auto data = std::make_shared<TerrainData>();
    // Two columns, two rows and two layers need 2 * 2 * 2 = 8 weights, here all zero, so no layer
    // dominates anywhere.
    data->SetAlphamaps(2, 2, 2, std::vector<float>(8, 0.0f));
    GameObject* go = MakeObject("Blank");
    go->AddComponent<Terrain>()->terrainData = data;
    auto* blank = go->AddComponent<TerrainSurface>();
    blank->groundSurfaces = {std::make_shared<TarnwellKartPhysics::GroundSurfacePreset>()};
    // A friction unlike the default of 1 shows below that the layer was passed over; without it
    // both outcomes would look alike.
    blank->groundSurfaces[0]->friction = 0.1f;
    EXPECT_EQ(blank->GetDominantGroundSurfaceAtPoint({1, 0, 1})->friction, 1.0f);
}

TEST_F(TerrainTest, KartOnTheTerrainTakesItsWheelsSurfaceFromTheLayerBelowThem) {
    Kart* kart = SpawnKart(MarkerPosition("SpawnTerrain"));
    // The 100 bounds the wait, so a kart that never lands fails the test instead of hanging it.
    ASSERT_TRUE(StepUntil([&] { return kart->grounded; }, 100));
    Steps(5);
    EXPECT_EQ(kart->_currentGroundTriggers, 1);
    for (auto* w : kart->wheels) {
        ASSERT_NE(w->surfaceProps, nullptr);
        EXPECT_EQ(w->surfaceProps->type, GroundSurfaceType::Grass);
        EXPECT_FLOAT_EQ(w->surfaceFriction, 0.6f);
    }
    RaycastHit hit;
    // From y = 10 the ray reaches down to y = -10, well past the hill's top.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, 2.0f, 0.05f);  // the top of the hill: half of the 4-unit height
}

class MapTest : public KartFixture {};

TEST_F(MapTest, TestgroundBuildsItsCollidersComponentsAndMarkers) {
    GameObject* root = LoadMap("testground");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "testground");
    ASSERT_NE(GameObject::Find("Ground"), nullptr);
    EXPECT_NE(GameObject::Find("Ground")->GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(static_cast<int>(root->GetComponentsInChildren<TarnwellKartPhysics::Wall>().size()), 5);
    GameObject* pad = GameObject::Find("BoostPad");
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(pad->layer(), LayerMask::IgnoreRaycast);
    EXPECT_FLOAT_EQ(pad->GetComponent<TarnwellKartPhysics::BoostPad>()->boostForce, 5.0f);
    // The pad faces -z. The tolerance absorbs the rounding of a direction computed from a
    // rotation.
    EXPECT_NEAR(pad->transform()->forward().z, -1.0f, 1e-5f);
    EXPECT_EQ(GameObject::Find("Hazard")->GetComponent<TarnwellKartPhysics::Hazard>()->spinCount, 1);
    // Each surface trigger is a child of the object that carries its surface.
    GameObject* grass = GameObject::Find("GrassPatchTrigger");
    ASSERT_NE(grass, nullptr);
    auto* surface = grass->ParentObject()->GetComponent<GroundSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->props->type, GroundSurfaceType::Grass);
    auto markers = root->GetComponentsInChildren<TarnwellKartPhysics::MapMarker>();
    EXPECT_EQ(markers.size(), 16u);  // four of them road points
    EXPECT_EQ(GameObject::Find("ZoneCentre")->GetComponent<TarnwellKartPhysics::MapMarker>()->radius, 25.0f);

    // The tyre stack: three bodies on top of each other, each pushed away on its own.
    GameObject* stack = GameObject::Find("TyreStack");
    ASSERT_NE(stack, nullptr);
    auto tyres = stack->GetComponentsInChildren<Marvane::TiresPhysics>();
    ASSERT_EQ(tyres.size(), 3u);
    // Tyres are listed from the bottom up: two steps span 0.8, so each tyre adds 0.4 on average.
    EXPECT_NEAR(tyres[2]->transform()->position().y - tyres[0]->transform()->position().y, 0.8f, 1e-4f);
    EXPECT_NE(tyres[0]->Body(), nullptr);

    RaycastHit hit;
    // The ray comes down near the ramp's high end; the name check shows that the ramp is the first
    // thing it meets.
    ASSERT_TRUE(Physics::Raycast({40, 10, -44.5f}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ramp");
    EXPECT_GT(hit.point.y, 2.9f);
}

TEST_F(MapTest, MapsAreRegisteredAsScenes) {
    // A map becomes loadable by scene name once it is registered, so this comes before LoadScene.
    // The slash in the name searched for below walks from the map's root to its child.
    MapLoader::RegisterScene(engine->Scenes(), "testground");
    Scene* scene = engine->Scenes().LoadScene("testground");
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(GameObject::Find("testground/WallNorth"), nullptr);
}

TEST_F(MapTest, MalformedMapsAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Several rows sit just past a limit. Three vertices allow indices 0 to 2, so 3 fails;
    // resolution 3 needs 3 * 3 = 9 heights, not three; 1001 x 1000 is 1,001,000 cells. Four
    // heights do fit resolution 2, so that row gets as far as the bad value 2. Resolution 100000
    // would mean 10^10 heights, more than 32 bits can count, and the reason expected is the
    // resolution, not the empty list.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({"ground": {"kind": "mesh"}})", "name"},
        {R"({"name": "m", "ground": {"kind": "mesh", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1,3]}})",
         "ground.triangles"},
        {R"({"name": "m", "ground": {"kind": "heightfield", "size": [4,1,4], "resolution": 3, "heights": [0,0,0]}})",
         "ground.heights"},
        {R"({"name": "m", "ground": {"kind": "heightfield", "size": [4,1,4], "resolution": 2, "heights": [0,0,0,2]}})",
         "out of range"},
        {R"({"name": "m", "ground": {"kind": "heightfield", "size": [4,1,4], "resolution": 100000, "heights": []}})",
         "ground.resolution"},
        {R"({"name": "m", "surfaces": [{"name": "S", "preset": "lava", "size": [1,1,1]}]})", "unknown surface preset lava"},
        {R"({"name": "m", "surfacePresets": {"x": {"type": "Lava"}}})", "unknown surface type"},
        {R"({"name": "m", "boxes": [{"size": [1,-1,1]}]})", "sizes must be positive"},
        {R"({"name": "m", "boxes": [{"layer": 40}]})", "boxes[0].layer"},
        {R"({"name": "m", "walls": [{"position": [1e30,0,0]}]})", "walls[0].position"},
        {R"({"name": "m", "markers": [{"kind": "treasure"}]})", "unknown marker kind"},
        {R"({"name": "m", "triggers": [{"hazard": {"spinAxis": "Sideways"}}]})", "unknown axis"},
        {R"({"name": "m", "triggers": "none"})", "expected a list"},
        // The bots' graphs, markers, tunnels and waypoint chains.
        {R"({"name": "m", "grids": [{"width": 0, "depth": 10}]})", "grids[0]: a grid of 0 x 10 cells: sizes must be positive"},
        {R"({"name": "m", "grids": [{"width": 20, "depth": -3}]})", "a grid of 20 x -3 cells: sizes must be positive"},
        {R"({"name": "m", "grids": [{"width": 1001, "depth": 1000}]})", "a grid of 1001 x 1000 cells: more than 1000000 cells"},
        {R"({"name": "m", "grids": [{"width": 10}]})", "grids[0].depth: expected an integer"},
        {R"({"name": "m", "grids": [{"width": 10, "depth": 10, "groundLayers": [32]}]})", "grids[0].groundLayers"},
        {R"({"name": "m", "boxes": [{"navigation": "ladder"}]})", "unknown navigation marker ladder"},
        {R"({"name": "m", "markers": [{"kind": "road"}]})", "a road point names its road surface"},
        {R"({"name": "m", "markers": [{"kind": "road", "surface": "Nowhere"}]})", "unknown road surface Nowhere"},
        {R"({"name": "m", "waypoints": [{"name": "A", "next": "B"}]})", "waypoints.A: names a missing next point B"},
        {R"({"name": "m", "waypoints": [{"position": [0,0,0]}]})", "waypoints[0].name"},
        {R"({"name": "m", "tunnels": [{"size": [4,0,10]}]})", "tunnels[0].size"},
        {R"({"name": "m", "tyreStacks": [{"tyres": 0}]})", "tyreStacks[0].tyres"},
        {R"({"name": "m", "tyreStacks": [{"tyres": 13}]})", "tyreStacks[0].tyres"},
        {R"({"name": "m", "tyreStacks": [{"size": [1,0,1]}]})", "tyreStacks[0].size"},
        {R"({"name": "m", "tyreStacks": [{"mass": 0}]})", "tyreStacks[0].mass"},
    };
    for (const Case& c : cases) {
        // Cleared for each row, or a reason logged by an earlier row could satisfy this one.
        logs->Clear();
        MapDefinition map;
        EXPECT_FALSE(MapLoader::Parse(c.text, "case", map)) << c.text;
        // The failure text shows the last logged line; the empty check matters because back() on
        // an empty list is undefined.
        EXPECT_TRUE(logs->Contains(c.reason)) << c.text << " -> " << (logs->Lines().empty() ? "" : logs->Lines().back());
    }
    // A map that cannot be read is reported by a null root and a log line.
    EXPECT_EQ(MapLoader::LoadAndBuild("no-such-map"), nullptr);
    EXPECT_TRUE(logs->Contains("cannot be read"));
}

}  // namespace
