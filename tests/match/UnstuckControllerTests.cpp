/*
 * Checks the countdown that lifts a stuck kart back onto the road: where the kart ends up, what
 * cancels the wait, and what the player is told meanwhile. Road lays the points, Watcher builds a
 * controller whose events are written to `events`, and Hold pins the kart in place while frames
 * run. The countdown lasts six seconds and advances on the app root's update, so the root has to
 * exist before a watcher starts counting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "karts/GroundSurface.h"
#include "match/KartHealth.h"
#include "match/UnstuckController.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace {

using Engine::Vector3;
using Marvane::UnstuckController;
using TarnwellKartPhysics::Kart;

class UnstuckControllerTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        // The tests lay their own roads: the map's road and its points are put away.
        if (Engine::GameObject* road = Engine::GameObject::Find("MainRoad")) road->SetActive(false);
        root = MakeObject("App")->AddComponent<MarvaneTest::TestAppRoot>();
        kart = AddKart({.myVehicle = true, .name = "Pilot"});
        Frame(kStep);
        // Only the test moves the kart.
        kart->rb->SetKinematic(true);
        // Read once the kart is kinematic, so that physics no longer shifts it. Every road point
        // and expected position in the tests is an offset from here.
        start = kart->transform()->position();
    }
    // A road surface holding road points at these offsets from the kart's start (a nested
    // group too: only childless objects are points).
    void Road(const std::vector<Vector3>& offsets, const std::string& surfaceName = "Road") {
        Engine::GameObject* road = MakeObject(surfaceName);
        road->AddComponent<TarnwellKartPhysics::GroundSurface>();
        Engine::GameObject* group = MakeObject("Group", road->transform());
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            // Positions are set in world space, so the parents' own placement does not matter.
            Engine::GameObject* p = MakeObject("CapsuleForMainRoads (" + std::to_string(i) + ")", group->transform());
            p->transform()->SetPosition(start + offsets[i]);
        }
    }
    // The handlers capture the fixture and write to its members. Resetting `moved` lets Hold pin
    // the kart again for each new watcher.
    std::unique_ptr<UnstuckController> Watcher(Kart* owner = nullptr) {
        auto w = owner ? std::make_unique<UnstuckController>(owner, nullptr, &gameplay)
                       : std::make_unique<UnstuckController>(nullptr, &gameplay);
        w->OnCancelled.Subscribe([this] { events.push_back("cancelled"); });
        w->OnOverlayTriggered.Subscribe([this](bool on) { events.push_back(on ? "overlay on" : "overlay off"); });
        moved = false;
        Marvane::UnstuckController* raw = w.get();
        // The overlay closes when the countdown finishes but not on a cancel, so "off" can stand
        // for the kart having been moved.
        raw->OnOverlayTriggered.Subscribe([this](bool on) { moved = moved || !on; });
        return w;
    }
    // Keeps the kart at `held` for `seconds`, until a countdown moves it.
    void Hold(double seconds) {
        // The position is set before each frame, so the watcher sees it in that same frame. Once
        // `moved` is set the kart is left alone, or its final place would be overwritten. Rounding
        // can add a frame: ten additions of 0.1 fall just short of 1.0, so Hold(1.0) runs eleven.
        for (double t = 0; t < seconds; t += 0.1) {
            if (!moved) kart->transform()->SetPosition(held);
            Frame(0.1f);
        }
    }

    MarvaneTest::TestAppRoot* root = nullptr;
    Kart* kart = nullptr;
    Vector3 start, held;
    bool moved = false;  // the own kart's countdown finished
    std::vector<std::string> events;
};

TEST_F(UnstuckControllerTest, AfterTheDurationTheKartStandsOneMetreAboveTheNearestFreeRoadPoint) {
    // The points lie 12, 9 and 30 m away. The one at 9 m wins, and with the lift of one metre the
    // kart ends at (0, 1, 9).
    Road({{12, 0, 0}, {0, 0, 9}, {30, 0, 0}});
    auto watcher = Watcher(kart);
    held = start;
    watcher->Unstuck();
    EXPECT_FLOAT_EQ(watcher->UnstuckProgress(), 6.0f);
    Hold(5.8);
    EXPECT_GT(watcher->UnstuckProgress(), 0.0f);
    Hold(0.3);
    EXPECT_EQ(watcher->UnstuckProgress(), 0.0f);
    EXPECT_NEAR(Vector3::Distance(kart->transform()->position(), start + Vector3{0, 1, 9}), 0.0f, 1e-3f);
    EXPECT_TRUE(logs->Contains("<color=orange>Unstuck finished for Pilot!</color>"));
    // The kart is the local player's own, so the overlay opens and closes.
    EXPECT_EQ(events, (std::vector<std::string>{"overlay on", "overlay off"}));
}

TEST_F(UnstuckControllerTest, RoadPointChoiceTable) {
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        Vector3 expected;  // offset from the start where the kart ends
    };
    // The kart being rescued blocks points too. In the first row 7 m and 6 m are both too close,
    // so it stays put without any lift; in the second, 7 m is refused and 7.5 m accepted.
    const Case cases[] = {
        {"every point within 7 m of a kart: stay", {{7, 0, 0}, {0, 0, -6}}, {0, 0, 0}},
        {"7 m inclusive, the next one taken", {{7, 0, 0}, {0, 0, -7.5f}}, {0, 1, -7.5f}},
        {"equal distances: the later point", {{10, 0, 0}, {-10, 0, 0}, {0, 0, 10}}, {0, 1, 10}},
    };
    for (const Case& c : cases) {
        // Removed at once, children included, so that the points of the previous case cannot be
        // chosen in this one.
        for (auto* s : Engine::FindObjectsOfType<TarnwellKartPhysics::GroundSurface>())
            Engine::Object::DestroyImmediate(s->gameObject());
        // The previous case may have moved the kart, and the distances are meant from `start`.
        kart->transform()->SetPosition(start);
        Road(c.points);
        auto watcher = Watcher(kart);
        held = start;
        watcher->Unstuck();
        Hold(6.2);
        EXPECT_NEAR(Vector3::Distance(kart->transform()->position(), start + c.expected), 0.0f, 1e-3f) << c.what;
    }
}

TEST_F(UnstuckControllerTest, MovingAwayOrAHitByAnotherKartCancelsAndZoneDamageDoesNot) {
    Road({{12, 0, 0}});
    // 18 m from the single road point, so this kart does not block it.
    Kart* other = AddKart({.offset = {30, 0, 0}, .name = "Other"});
    struct Case {
        const char* what;
        std::function<void()> act;
        bool cancels;
    };
    // The events are raised directly on the health component, so no health is lost and the kart is
    // fit for the next case. The two moves show that the limit lies between 0.5 m and 2 m.
    const Case cases[] = {
        {"steers 2 m away", [&] { held = start + Vector3{2, 0, 0}; }, true},
        {"moves half a metre", [&] { held = start + Vector3{0.5f, 0, 0}; }, false},
        {"hit by a kart",
         [&] {
             Marvane::DamageParameters hit(10, Marvane::DamageReason(Marvane::DamageReasonId::RamKill));
             hit.DamageDealer = other;
             kart->Health->OnDamageExtended.Raise(false, hit);
         },
         true},
        {"zone damage",
         [&] {
             Marvane::DamageParameters zone(10, Marvane::DamageReason(Marvane::DamageReasonId::CollisionWithEnvironment));
             kart->Health->OnDamageExtended.Raise(false, zone);
         },
         false},
        {"dies", [&] { kart->Health->OnDie.Raise(kart, other); }, true},
    };
    for (const Case& c : cases) {
        kart->transform()->SetPosition(start);
        held = start;
        // One watcher per case: where nothing cancels, the countdown is still running and ends
        // with its watcher.
        auto watcher = Watcher(kart);
        watcher->Unstuck();
        // Drops the "overlay on" from the start, so a cancel leaves exactly one entry.
        events.clear();
        Hold(1.0);
        c.act();
        // About 1.5 s in total, far from the six-second end, so progress at zero can come from a
        // cancel alone.
        Hold(0.5);
        EXPECT_EQ(events == std::vector<std::string>{"cancelled"}, c.cancels) << c.what;
        EXPECT_EQ(watcher->UnstuckProgress() > 0.0f, !c.cancels) << c.what;
    }
}

TEST_F(UnstuckControllerTest, PressingAgainRestartsFromThePresentPosition) {
    Road({{12, 0, 0}});
    auto watcher = Watcher(kart);
    held = start;
    watcher->Unstuck();
    Hold(4.0);
    held = start + Vector3{0.8f, 0, 0};
    Hold(0.2);
    watcher->Unstuck();
    EXPECT_FLOAT_EQ(watcher->UnstuckProgress(), 6.0f);
    // 1.5 m from the first start but 0.7 m from the second: still counting.
    held = start + Vector3{1.5f, 0, 0};
    // More than nine seconds after the first press but about five after the second. Without the
    // restart the countdown would have finished by now.
    Hold(5.0);
    EXPECT_GT(watcher->UnstuckProgress(), 0.0f);
    // Each press opens the overlay, and a restart is not reported as a cancel.
    EXPECT_EQ(std::count(events.begin(), events.end(), "overlay on"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "cancelled"), 0);
}

TEST_F(UnstuckControllerTest, ABotsCountdownOpensNoOverlayAndEndsWithItsKart) {
    Road({{12, 0, 0}});
    Kart* bot = AddKart({.offset = {-40, 0, 0}, .name = "Bot"});
    Frame(kStep);
    // Taken before any watcher counts, so a change in this number is the watcher's own
    // subscription.
    const std::size_t ticks = root->OnUpdate.Count();
    {
        auto watcher = Watcher(bot);
        watcher->Unstuck();
        EXPECT_EQ(root->OnUpdate.Count(), ticks + 1);
    }
    EXPECT_EQ(root->OnUpdate.Count(), ticks) << "a watcher destroyed while counting unsubscribes";

    auto watcher = Watcher(bot);
    watcher->Unstuck();
    Engine::Object::Destroy(bot->gameObject());
    // Two frames give the destruction time to take effect and the watcher time to notice it.
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(watcher->UnstuckProgress(), 0.0f);
    EXPECT_EQ(events, std::vector<std::string>{"cancelled"}) << "no overlay for a bot, and its kart gone cancels";
    // The watcher still exists here, so the cancel itself must have ended the subscription.
    EXPECT_EQ(root->OnUpdate.Count(), ticks);
}

}  // namespace
