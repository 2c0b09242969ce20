/*
 * Checks how a kart's statistics turn movement into metres on the road, offroad, in the air and
 * drifting. A test moves the kart's transform, sets contact, drift and surface by hand and calls a
 * tracking method, which measures from the position it kept at the call before. Init starts the
 * counters again from where the kart stands. Two methods are covered: TrackDrivenDistance, fed
 * through the wheels, and TrackDrivenDistanceOnServer, fed through the kart's Surface and active
 * flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "karts/GroundSurface.h"
#include "karts/Kart.h"
#include "karts/KartWheel.h"
#include "match/KartStatistics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/GameKartFixture.h"

namespace MarvaneTest {
namespace {

using Engine::Vector3;
using TarnwellKartPhysics::GroundSurfaceType;
using TarnwellKartPhysics::Kart;

// One game kart whose steps the test makes itself: before the round no fixed step of the kart
// tracks anything, so each call below is one step of 0.02 s with the position, ground contact and
// surface the test set.
class KartDistanceTest : public GameKartFixture {
protected:
    enum class Ground { Road, Grass, None };
    // One tracked step; the defaults make it a plain grounded one on the road. The kart's own
    // contact and that of its wheels are separate, because a case lets them disagree.
    struct Step {
        float metres;  // along +x
        Ground ground = Ground::Road;
        bool grounded = true;
        bool drifting = false;
        bool castWheelGrounded = true;
    };

    void SetUp() override {
        GameKartFixture::SetUp();
        kart = AddKart();
        ASSERT_NE(kart, nullptr);
        // A kart with two wheels counts no distance, as a test below shows, so the fixture insists
        // on more.
        ASSERT_GT(kart->wheels.size(), 2u);
        road = Surface("Road", GroundSurfaceType::DefaultRoad);
        grass = Surface("Grass", GroundSurfaceType::Grass);
        kart->Statistics.Init(kart);
    }

    // Each surface gets a preset of its own, so setting the type of one leaves the other alone.
    TarnwellKartPhysics::GroundSurface* Surface(const std::string& name, GroundSurfaceType type) {
        auto* surface = Engine::GameObject::Create(name)->AddComponent<TarnwellKartPhysics::GroundSurface>();
        surface->props = std::make_shared<TarnwellKartPhysics::GroundSurfacePreset>();
        surface->props->type = type;
        return surface;
    }
    // None gives a null surface, which counts as offroad while the kart is grounded.
    TarnwellKartPhysics::GroundSurface* Of(Ground ground) const {
        return ground == Ground::Road ? road : ground == Ground::Grass ? grass : nullptr;
    }

    // Moves the kart first and tracks last, so the contact and surface of a step belong to the
    // place where it ends.
    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            Engine::Transform* t = kart->transform();
            t->SetPosition(t->position() + Vector3(step.metres, 0, 0));
            kart->grounded = step.grounded;
            kart->airGrounded = false;
            kart->drifting = step.drifting;
            // The surface goes to the first wheel alone, while the contact flag below goes to all
            // of them.
            kart->wheels.front()->_currentSurface = Of(step.ground);
            for (auto* wheel : kart->wheels) wheel->grounded = step.castWheelGrounded;
            kart->Statistics.TrackDrivenDistance();
        }
    }
    static std::vector<Step> Repeat(int count, Step step) { return std::vector<Step>(static_cast<std::size_t>(count), step); }
    static std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    Kart* kart = nullptr;
    TarnwellKartPhysics::GroundSurface* road = nullptr;
    TarnwellKartPhysics::GroundSurface* grass = nullptr;
};

TEST_F(KartDistanceTest, EachStepCountsOnItsSurfaceInTheAirAndDriftingByTheRules) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        float highway, offroad, flown, drifted;
        int warnings = 0;
    };
    // Leaving the road after 25 steps gives 25 + 2 = 27 on the road and the other four steps, 8,
    // offroad. After 60 steps, 1.2 s, all five steps count offroad: 10. With the wheels off the
    // ground and the kart grounded, the same 4 metres count as driven and as flown. A jump of 101
    // or 150 adds to no counter and warns once.
    const Case cases[] = {
        {"road", Repeat(10, {1.0f}), 10, 0, 0, 0},
        {"grass and no surface are offroad", Then(Repeat(4, {1.0f, Ground::Grass}), Repeat(3, {1.0f, Ground::None})), 0, 7,
         0, 0},
        // 25 steps on the road are 0.5 s: the step that leaves it still counts as road.
        {"leaving the road within a second", Then(Repeat(25, {1.0f}), Repeat(5, {2.0f, Ground::Grass})), 27, 8, 0, 0},
        {"leaving the road after a second", Then(Repeat(60, {1.0f}), Repeat(5, {2.0f, Ground::Grass})), 60, 10, 0, 0},
        {"in the air", Then(Repeat(3, {1.0f}), Repeat(4, {1.5f, Ground::None, false})), 3, 0, 6, 0},
        {"drifting counts on the surface too", Repeat(5, {2.0f, Ground::Grass, true, true}), 0, 10, 0, 10},
        {"grounded with the probe off the ground", Repeat(4, {1.0f, Ground::Road, true, false, false}), 4, 0, 4, 0},
        {"a teleport on the ground", Then(Repeat(2, {1.0f}), Repeat(1, {150.0f, Ground::Road, true, true})), 2, 0, 0, 0, 1},
        {"a teleport in the air", Repeat(1, {101.0f, Ground::None, false}), 0, 0, 0, 0, 1},
        {"standing still", Repeat(10, {0.0f}), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The kart is not put back between cases. Init takes its present position as the start, so
        // ten steps of 1 give 10 wherever the last case ended, and clearing the log keeps the
        // warnings apart in the same way.
        kart->Statistics.Init(kart);
        logs->Clear();
        Run(c.steps);
        const Marvane::KartStatistics& s = kart->Statistics;
        EXPECT_NEAR(s.MetersDrivenHighway, c.highway, 1e-3f);
        EXPECT_NEAR(s.MetersDrivenOffroad, c.offroad, 1e-3f);
        EXPECT_NEAR(s.MetersFlyed, c.flown, 1e-3f);
        EXPECT_NEAR(s.MetersDrifted, c.drifted, 1e-3f);
        EXPECT_EQ(logs->Count("moved too fast or teleported"), c.warnings);
    }
}

TEST_F(KartDistanceTest, ATeleportWarnsOnceForItsStepAndAKartOfTwoWheelsCountsNothing) {
    Run(Repeat(1, {150.0f, Ground::Road, true, true}));
    EXPECT_EQ(logs->Count("moved too fast or teleported, so the distance 150.00 was not tracked."), 1)
        << "the surface's warning only, no drift";

    kart->Statistics.Init(kart);
    // The list holds plain pointers, so shrinking it drops entries and destroys no wheel. The copy
    // puts the full list back for the last step.
    std::vector<TarnwellKartPhysics::KartWheel*> wheels = kart->wheels;
    kart->wheels.resize(2);
    kart->Statistics.TrackDrivenDistance();
    Engine::Transform* t = kart->transform();
    t->SetPosition(t->position() + Vector3(5, 0, 0));
    kart->Statistics.TrackDrivenDistance();
    kart->wheels = wheels;
    EXPECT_EQ(kart->Statistics.MetersDrivenHighway + kart->Statistics.MetersDrivenOffroad, 0.0f);
    // The position moved on all the same: the next step counts from here.
    Run(Repeat(1, {1.0f}));
    EXPECT_NEAR(kart->Statistics.MetersDrivenHighway, 1.0f, 1e-3f);
}

TEST_F(KartDistanceTest, OnTheHostAClientsKartCountsOnItsSurfaceOnlyWhileActive) {
    StartRound();
    // This method takes the surface from the kart itself, so no wheel is touched here.
    kart->Surface = grass;
    kart->active = true;
    Engine::Transform* t = kart->transform();
    t->SetPosition(t->position() + Vector3(3, 0, 0));
    kart->Statistics.TrackDrivenDistanceOnServer();
    EXPECT_NEAR(kart->Statistics.MetersDrivenOffroad, 3.0f, 1e-3f);

    // An inactive kart's move is not counted, but the kept position still follows it. Without that
    // the next active step would count 4 + 2 = 6 instead of 2.
    kart->active = false;
    t->SetPosition(t->position() + Vector3(4, 0, 0));
    kart->Statistics.TrackDrivenDistanceOnServer();
    EXPECT_NEAR(kart->Statistics.MetersDrivenOffroad, 3.0f, 1e-3f);
    EXPECT_EQ(logs->Count("Prev position reassigned"), 1);

    kart->active = true;
    kart->Surface = road;
    t->SetPosition(t->position() + Vector3(2, 0, 0));
    kart->Statistics.TrackDrivenDistanceOnServer();
    EXPECT_NEAR(kart->Statistics.MetersDrivenHighway, 2.0f, 1e-3f) << "from where the inactive kart was left";
}

}  // namespace
}  // namespace MarvaneTest
