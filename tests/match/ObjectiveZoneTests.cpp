/*
 * Drives zones in a small scene: MakeZone assembles a zone with its marker points and highlight,
 * wakes it, and lets one frame pass before the test looks at it. A zone with marker points tests
 * against a polygon, one without against a sphere of its radius. The radius also drives the
 * highlight's scale, and shrinking changes both over simulated time. The last test covers how the
 * settings object gathers the zones below it.
 */
#include <gtest/gtest.h>

#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

namespace {

using Engine::Vector3;
using Marvane::ObjectiveZone;

class ObjectiveZoneTest : public MarvaneTest::EngineFixture {
protected:
    // A zone at `at`; with `corners`, a polygon of those marker points.
    ObjectiveZone* MakeZone(Vector3 at, const std::vector<Vector3>& corners = {}) {
        Engine::GameObject* object = Engine::GameObject::Create("Zone");
        // Inactive while it is assembled, so that the zone wakes with its points container and
        // highlight in place.
        object->SetActive(false);
        object->transform()->SetPosition(at);
        auto* zone = object->AddComponent<ObjectiveZone>();
        if (!corners.empty()) {
            Engine::GameObject* points = Engine::GameObject::Create("Points", object->transform());
            for (Vector3 c : corners) Engine::GameObject::Create("P", points->transform())->transform()->SetPosition(c);
            zone->pointsContainer = points->transform();
        }
        highlight = Engine::GameObject::Create("Highlight", object->transform());
        zone->highlightObject = highlight->transform();
        object->SetActive(true);
        Frame();
        return zone;
    }
    // The highlight of the zone made last; each MakeZone call replaces it.
    Engine::GameObject* highlight = nullptr;
};

TEST_F(ObjectiveZoneTest, APolygonTestsXAndZOnlyAndACircleIsStrictIn3D) {
    ObjectiveZone* square = MakeZone({0, 0, 0}, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
    ASSERT_EQ(square->ZonePolygon.size(), 4u);
    // Without marker points the polygon stays empty and the zone falls back to its default radius,
    // 50 by the cases below.
    ObjectiveZone* circle = MakeZone({100, 0, 100});
    ASSERT_TRUE(circle->ZonePolygon.empty());
    struct Case {
        ObjectiveZone* zone;
        Vector3 point;
        bool inside;
    };
    // The circle cases measure the offset from (100, 0, 100): 20, 20, 20 is 34.6 m and inside, 30,
    // 30, 30 is 52 m and outside, though its flat distance of 42 m would pass. Exactly 50 counts
    // as outside.
    const Case cases[] = {
        {square, {5, 0, 5}, true},
        {square, {5, 500, 5}, true},       // the height of the point does not count
        {square, {9.99f, 0, 9.99f}, true},
        {square, {10.01f, 0, 5}, false},
        {square, {-0.01f, 0, 5}, false},
        {square, {60, 0, 60}, false},      // the radius does not count either
        {circle, {100, 40, 100}, true},    // 40 m above the centre
        {circle, {100, 50, 100}, false},   // exactly at the radius
        {circle, {149.9f, 0, 100}, true},
        {circle, {120, 20, 120}, true},
        {circle, {130, 30, 130}, false},  // 52 m away in 3D, 42 m flat
        {circle, {136, 0, 136}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
        EXPECT_EQ(c.zone->ContainsPoint(c.point), c.inside);
    }
}

TEST_F(ObjectiveZoneTest, TheKeyIsTheNameLowerCasedWithBlanksAsUnderscores) {
    EXPECT_EQ(ObjectiveZone::KeyOf("Harbor Gate"), "gameplay_ui_harbor_gate");
    EXPECT_EQ(ObjectiveZone::KeyOf("Docks"), "gameplay_ui_docks");
    EXPECT_EQ(ObjectiveZone::KeyOf("Zone X"), "gameplay_ui_zone_x");
    // The object is called Zone, so the key comes from the zone's own default name and not from
    // the object.
    EXPECT_EQ(MakeZone({0, 0, 0})->LocalizationKey, "gameplay_ui_zone_x");
}

TEST_F(ObjectiveZoneTest, StartsUnhighlightedAndTheHighlightFollowsTheRadiusAndTheTarget) {
    ObjectiveZone* zone = MakeZone({0, 0, 0});
    EXPECT_FALSE(highlight->activeSelf());
    // The default radius 50 times the highlight multiplier, about 2.00885.
    EXPECT_NEAR(highlight->transform()->localScale().x, 100.44248f, 1e-3f);
    EXPECT_NEAR(highlight->transform()->localScale().z, 100.44248f, 1e-3f);
    zone->SetAsTarget(true);
    EXPECT_TRUE(highlight->activeSelf());
    zone->SetAsTarget(false);
    EXPECT_FALSE(highlight->activeSelf());
}

TEST_F(ObjectiveZoneTest, SetRadiusWithTilingScalesTheTilingByTheRadius) {
    // Supplies the default tiling of 30 by 20, so it has to exist before the radius is set; a
    // radius of 65 halves it to 15 by 10.
    Engine::GameObject::Create("Settings")->AddComponent<Marvane::ObjectiveZonesSettings>();
    ObjectiveZone* zone = MakeZone({0, 0, 0});
    highlight->AddComponent<Engine::MeshRenderer>()->material = "ForceField";
    zone->SetRadius(65, true);
    EXPECT_FLOAT_EQ(zone->radius, 65.0f);
    EXPECT_NEAR(highlight->transform()->localScale().y, 65 * ObjectiveZone::HIGHLIGHT_SCALE_MULTIPLIER, 1e-3f);
    EXPECT_FLOAT_EQ(zone->HighlightTiling.x, 15.0f);
    EXPECT_FLOAT_EQ(zone->HighlightTiling.y, 10.0f);
    EXPECT_FLOAT_EQ(zone->HighlightTiling.z, 0.0f);
}

TEST_F(ObjectiveZoneTest, AShrinkIsLinearAndASecondOneGoesOnFromTheRadiusReached) {
    ObjectiveZone* zone = MakeZone({0, 0, 0});
    zone->SetRadius(100, false);
    zone->Shrink(50, 10);
    Simulate(5.0, 0.05f);
    // Halfway from 100 to 50 is 75. The radius moves 0.25 m in each 0.05 s frame, so the tolerance
    // allows about two frames.
    EXPECT_NEAR(zone->radius, 75.0f, 0.6f);
    EXPECT_NEAR(highlight->transform()->localScale().x, zone->radius * ObjectiveZone::HIGHLIGHT_SCALE_MULTIPLIER, 1e-2f);
    float reached = zone->radius;
    // Starts from about 75, not from 100, so after 5 of its 10 s about 37.5 is left.
    zone->Shrink(0, 10);
    Simulate(5.0, 0.05f);
    EXPECT_NEAR(zone->radius, reached / 2, 0.6f);
    Simulate(6.0, 0.05f);
    EXPECT_FLOAT_EQ(zone->radius, 0.0f);
    EXPECT_FALSE(zone->IsShrinking());
}

}  // namespace

namespace {

TEST_F(ObjectiveZoneTest, TheSettingsListTheActiveZonesUnderThemDepthFirst) {
    Engine::GameObject* root = Engine::GameObject::Create("Settings");
    root->SetActive(false);
    auto zoneUnder = [](Engine::Transform* parent, const char* name) {
        Engine::GameObject* object = Engine::GameObject::Create(name, parent);
        object->AddComponent<ObjectiveZone>()->zoneName = name;
        return object;
    };
    Engine::GameObject* group = Engine::GameObject::Create("Group", root->transform());
    zoneUnder(group->transform(), "A");
    zoneUnder(group->transform(), "B");
    zoneUnder(root->transform(), "C")->SetActive(false);
    zoneUnder(root->transform(), "D");
    // Added while the root is still inactive; activating the root then wakes it with the whole
    // tree built. C stays off by its own flag and is left out, and D follows A and B because the
    // group is searched to its end first.
    auto* settings = root->AddComponent<Marvane::ObjectiveZonesSettings>();
    root->SetActive(true);
    std::vector<std::string> names;
    for (ObjectiveZone* zone : settings->commonZones) names.push_back(zone->zoneName);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "D"}));
}

}  // namespace
