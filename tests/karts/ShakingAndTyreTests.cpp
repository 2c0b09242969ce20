/*
 * Checks how a kart's body shakes with speed and ground, and how a stack of tyres reacts when
 * something on the kart layer touches it. The shaking tests mostly set the kart's state by hand
 * and call Update directly, so the pose can be compared with exact angles; one test drives a
 * template kart instead. The tyre tests hand colliders to OnTriggerEnter themselves, then run a
 * frame so that the push shows up as velocity on the stack's body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "backend/staticdata/KartStaticData.h"
#include "karts/GroundSurface.h"
#include "karts/Kart.h"
#include "karts/KartShaking.h"
#include "karts/KartTestSupport.h"
#include "karts/KartWheel.h"
#include "karts/MapLoader.h"
#include "karts/TiresPhysics.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

using TarnwellKartPhysics::Kart;

// Degrees in -180..180.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

class KartShakingTest : public KartTest::KartFixture {
protected:
    // A grounded kart at `speedFactor` times its maximum base speed, on road or off it.
    Marvane::KartShaking* Shaking(float speedFactor, bool road) {
        // Each call makes a new kart, body and shaking component and points the fixture's fields
        // at them. After a second call, kart and body no longer refer to the first set.
        kart = SpawnKart({0, 1, 0});
        kart->Initialize(Marvane::StaticDatas::Karts::KartStaticData{}, {});
        kart->IsOwner = false;
        kart->grounded = true;
        // Speed in km/h is six times velMag, hence the division. With a maximum of 120 and a
        // factor of 1.5, velMag is 30, which is 180 km/h.
        kart->velMag = speedFactor * static_cast<float>(kart->MaxBaseSpeed()) / 6.0f;
        if (road) {
            auto* surface = MakeObject("Road")->AddComponent<TarnwellKartPhysics::GroundSurface>();
            surface->props = std::make_shared<TarnwellKartPhysics::GroundSurfacePreset>();
            surface->props->type = TarnwellKartPhysics::GroundSurfaceType::DefaultRoad;
            kart->Surface = surface;
        } else {
            // A grounded kart with no surface is the off-road case.
            kart->Surface = nullptr;
        }
        body = MakeObject("Body")->transform();
        auto* shaking = MakeObject("Shaking")->AddComponent<Marvane::KartShaking>();
        shaking->target = body;
        shaking->kart = kart;
        // Flat curves at 1 take the phase out of the shake, so the angles depend only on speed and
        // ground.
        shaking->shakingCurveX = Engine::AnimationCurve::Constant(0, 1, 1);
        shaking->shakingCurveZ = Engine::AnimationCurve::Constant(0, 1, 1);
        return shaking;
    }

    Kart* kart = nullptr;
    Engine::Transform* body = nullptr;
};

// The expected angles scale with speed: off road, pitch 25 and roll 15 become 37.5 and 22.5 at
// factor 1.5. On road the pitch goes from 10 to 15 and the roll stays 0.
TEST_F(KartShakingTest, TheShakeAmplitudeFollowsSpeedAndGroundAndTheTiltStopsAtMinusFive) {
    struct Case {
        float speedFactor;
        bool road;
        float pitch, roll;
    };
    // The shake pose alone (blend 1): pitch and roll amplitudes times the speed factor.
    const Case cases[] = {
        {1.0f, true, 10.0f, 0.0f},
        {1.0f, false, 25.0f, 15.0f},
        {1.5f, true, 15.0f, 0.0f},
        {1.5f, false, 37.5f, 22.5f},
    };
    for (const Case& c : cases) {
        // The sign tells the ground in a failure message: 1.5 is on road, -1.5 is off it.
        SCOPED_TRACE(c.speedFactor * (c.road ? 1 : -1));
        auto* shaking = Shaking(c.speedFactor, c.road);
        ASSERT_GT(kart->MaxBaseSpeed(), 0);
        // At blend 1 a single Update puts the body fully into the shake pose, so no settling is
        // needed.
        shaking->shakingLerpSpeed = 1.0f;
        shaking->Update();
        const Engine::Vector3 euler = body->localEulerAngles();
        EXPECT_NEAR(Signed(euler.x), c.pitch, 0.05f);
        EXPECT_NEAR(Signed(euler.z), c.roll, 0.05f);

        // The tilt pose alone (blend 0) settles at -5 degrees of pitch, also past the base speed.
        shaking->shakingLerpSpeed = 0.0f;
        // The tilt is approached gradually, so many updates run before it is read. Euler angles
        // may come back as 355, which Signed turns into -5.
        for (int i = 0; i < 400; ++i) shaking->Update();
        EXPECT_NEAR(Signed(body->localEulerAngles().x), -5.0f, 0.05f);
    }
}

TEST_F(KartShakingTest, SlowAirborneOrOnTheMatchServerTheBodyIsLeftAlone) {
    auto* slow = Shaking(0.01f, false);
    slow->shakingLerpSpeed = 1.0f;
    slow->Update();
    EXPECT_EQ(body->localRotation(), Engine::Quaternion::Identity());
    auto* airborne = Shaking(1.0f, false);
    // Cleared after the helper has run, because the helper marks its kart as grounded. The body
    // checked below is the new one, untouched by the slow case.
    kart->grounded = false;
    airborne->shakingLerpSpeed = 1.0f;
    airborne->Update();
    EXPECT_EQ(body->localRotation(), Engine::Quaternion::Identity());

    auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    // The server mode is set before the component is added, since its enabled flag is read
    // straight afterwards with no frame in between.
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    auto* server = Shaking(1.0f, false);
    EXPECT_FALSE(server->enabled());
}

// A kart from the kart template, driven on the test ground: the body shakes, the wheels stay.
TEST_F(KartShakingTest, ADrivenTemplateKartShakesItsBodyAndLeavesItsWheels) {
    TarnwellKartPhysics::MapLoader::LoadAndBuild("testground");
    Kart* driven = SpawnKart(MarkerPosition("SpawnStraight"));
    Engine::Transform* visual = driven->vehicleModel.Get();
    ASSERT_NE(visual, nullptr);
    auto* shaking = visual->gameObject()->GetComponent<Marvane::KartShaking>();
    ASSERT_NE(shaking, nullptr);
    Engine::Transform* bodyPart = shaking->target;
    ASSERT_NE(bodyPart, nullptr);
    EXPECT_EQ(bodyPart->parent(), visual);
    // A wheel below the shaken part would tilt along with the body.
    EXPECT_EQ(bodyPart->gameObject()->GetComponentInChildren<TarnwellKartPhysics::KartWheel>(), nullptr);
    bool drawnBody = false;
    for (Engine::Transform* part : bodyPart->gameObject()->GetComponentsInChildren<Engine::Transform>(true))
        drawnBody = drawnBody || part->gameObject()->name() == "BodyModel";
    EXPECT_TRUE(drawnBody) << "the drawn body rides on the shaken part";

    Hold(driven, {.accel = 1, .steer = 0.5f});
    // Waits for twice the minimum shaking speed, so the kart is well past the threshold when the
    // pose is read. The limit of 500 steps is ten seconds of engine time.
    ASSERT_TRUE(StepUntil([&] { return driven->grounded && driven->SpeedKM() > 2 * shaking->minSpeedToShake; }, 500));
    Steps(20);
    const float yaw = bodyPart->localEulerAngles().y;
    // The comparison rotation has the same yaw and nothing else, so the angle between the two
    // measures only pitch and roll.
    EXPECT_GT(Engine::Quaternion::Angle(bodyPart->localRotation(), Engine::Quaternion::Euler(0, yaw, 0)), 0.5f);
    // The visual root stays unrotated, and the wheels hang directly from it, so the shake does not
    // reach them.
    EXPECT_EQ(visual->localRotation(), Engine::Quaternion::Identity());
    for (TarnwellKartPhysics::KartWheel* wheel : driven->wheels) EXPECT_EQ(wheel->transform()->parent(), visual);
}

class TyreStackTest : public KartTest::KartFixture {
protected:
    Marvane::TiresPhysics* Stack(Engine::Vector3 position) {
        auto* go = MakeObject("Tyres");
        go->transform()->SetPosition(position);
        auto* body = go->AddComponent<Engine::Rigidbody>();
        // Without gravity, any velocity the stack gains comes from the push.
        body->SetUseGravity(false);
        go->AddComponent<Engine::BoxCollider>();
        return go->AddComponent<Marvane::TiresPhysics>();
    }
    // A trigger-entering collider on the kart layer, on a kart or on its own.
    Engine::Collider* Toucher(Engine::Vector3 position, Engine::Transform* parent) {
        // The parent decides the case: below a kart's transform the collider counts as part of
        // that kart, and with a null parent it is a loose object. The position is set after
        // parenting, so it is a world position.
        auto* go = MakeObject("Toucher", parent);
        go->SetLayer(Marvane::TiresPhysics::kKartLayer);
        go->transform()->SetPosition(position);
        auto* collider = go->AddComponent<Engine::BoxCollider>();
        collider->SetTrigger(true);
        // Handed to the stack by the test alone, never by the physics layer's own overlap.
        go->SetActive(false);
        return collider;
    }
    // The velocity one step of the push gives the stack, per unit of multiplier.
    static Engine::Vector3 PerMultiplier(Marvane::TiresPhysics* stack, float multiplier) {
        // Dividing by the multiplier makes pushes of different strength comparable: a velocity of
        // 7 at 350 gives 0.02.
        return stack->Body()->velocity() / multiplier;
    }
};

TEST_F(TyreStackTest, KartsPushItWithTheirSpeedAndOtherKartLayerThingsWithTheLastMultiplier) {
    // Nothing before any kart: 350.
    auto* first = Stack({0, 50, 0});
    Engine::Collider* loose = Toucher({0, 50, -1}, nullptr);
    first->OnTriggerEnter(*loose);
    EXPECT_FLOAT_EQ(first->forceMultiplier, 350.0f);
    // The trigger call alone settles the multiplier; the frame lets physics turn the push into
    // velocity.
    Frame(kStep);
    const Engine::Vector3 unit = PerMultiplier(first, 350.0f);
    // Away from the toucher (+z) and upwards by a quarter.
    EXPECT_GT(unit.z, 0.0f);
    EXPECT_NEAR(unit.y, unit.z * 0.25f, 1e-4f);

    Kart* kart = SpawnKart({20, 50, 0});
    kart->IsOwner = false;
    kart->velMag = 10;  // 60 km/h
    // The toucher is again 1 m behind the stack along z, as in the first case, so the two pushes
    // differ only in their multiplier.
    auto* second = Stack({20, 60, 1});
    Engine::Collider* kartPart = Toucher({20, 60, 0}, kart->transform());
    second->OnTriggerEnter(*kartPart);
    EXPECT_FLOAT_EQ(second->forceMultiplier, 180.0f);
    Frame(kStep);
    // Equal velocity per unit, within 5 percent, shows that the push grows in proportion to the
    // multiplier.
    EXPECT_NEAR(PerMultiplier(second, 180.0f).z, unit.z, unit.z * 0.05f);

    // Not on the kart layer: nothing.
    auto* third = Stack({-20, 50, 0});
    Engine::Collider* other = Toucher({-20, 50, -1}, nullptr);
    // The helper puts every toucher on the kart layer, so the layer is changed afterwards.
    other->gameObject()->SetLayer(0);
    third->OnTriggerEnter(*other);
    Frame(kStep);
    EXPECT_EQ(third->Body()->velocity(), Engine::Vector3{});
    // Later entries keep the kart's multiplier.
    second->OnTriggerEnter(*Toucher({20, 60, 0}, nullptr));
    // A loose object after a kart leaves the value at 180; it does not bring back the starting
    // 350.
    EXPECT_FLOAT_EQ(second->forceMultiplier, 180.0f);
}

TEST_F(TyreStackTest, ACulledStackNeitherCollidesNorFallsAndIsAtRestWhenShown) {
    auto* stack = Stack({0, 50, 0});
    // The helper turns gravity off. It is turned on here so that culling has something to suspend
    // and showing has something to restore.
    stack->Body()->SetUseGravity(true);
    Engine::Collider* toucher = Toucher({0, 50, -1}, nullptr);
    stack->OnTriggerEnter(*toucher);
    Frame(kStep);
    ASSERT_GT(stack->Body()->velocity().Magnitude(), 0.0f);
    stack->Cull();
    EXPECT_TRUE(stack->IsCulled());
    EXPECT_FALSE(stack->Body()->detectCollisions());
    EXPECT_FALSE(stack->Body()->useGravity());
    const Engine::Vector3 at = stack->Body()->position();
    Steps(20);
    // The stack was moving when it was culled, so an unchanged position means that the push is
    // halted as well as the fall.
    EXPECT_EQ(stack->Body()->position(), at);
    stack->Show();
    // The speed from before the cull is dropped, not resumed, so the later drop in height comes
    // from gravity alone.
    EXPECT_EQ(stack->Body()->velocity(), Engine::Vector3{});
    EXPECT_TRUE(stack->Body()->detectCollisions());
    EXPECT_TRUE(stack->Body()->useGravity());
    Steps(5);
    EXPECT_LT(stack->Body()->position().y, at.y);  // falls again
}

}  // namespace
