/*
 * Drives single karts through their public and internal state and checks inputs, timed statuses,
 * wall tests, boosts, spin-outs, ground contact, surfaces and presets. Tests either call a kart
 * method directly and read the fields it changed, or advance the engine with Steps, StepUntil or
 * Simulate so that physics and timers act. A fixed step lasts 0.02 s, which the timing and speed
 * figures rely on. Karts that need ground get it from Floor or from blocks placed by the test; the
 * others are spawned high in the air, out of reach of anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "karts/F.h"
#include "karts/GroundSurface.h"
#include "karts/KartPresetControl.h"
#include "karts/SpawnedProjectileItem.h"
#include "karts/Wall.h"
#include "karts/WallCollision.h"
#include "platform/physics/Collider.h"
#include "KartTestSupport.h"

using namespace Engine;
using KartTest::KartFixture;
using TarnwellKartPhysics::F;
using TarnwellKartPhysics::GroundSurface;
using TarnwellKartPhysics::GroundSurfacePreset;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::KartBoostType;
using TarnwellKartPhysics::KartWheel;
using TarnwellKartPhysics::Vehicle;
using Status = Vehicle::Status;

namespace {

class VehicleTest : public KartFixture {
protected:
    // A flat static floor on the default layer.
    void Floor() {
        // The box is 1 high and centred at y = -0.5, so its top lies at y = 0. Karts placed at y =
        // 0.7 then have the floor within reach of their wheel casts.
        GameObject* floor = MakeObject("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    }
};

TEST_F(VehicleTest, InputSettersClampAndReportPressesOnce) {
    Kart* kart = SpawnKart({0, 5, 0});
    kart->SetAccel(2);
    kart->SetBrake(-1);
    kart->SetSteer(-3);
    EXPECT_EQ(kart->accelInput, 1.0f);
    EXPECT_EQ(kart->brakeInput, 0.0f);
    EXPECT_EQ(kart->steerInput, -1.0f);
    // driftButtonDown marks the change from released to pressed: a second call with true clears it
    // while driftButton stays set, and a release is needed before it can be raised again.
    kart->SetDrift(true);
    EXPECT_TRUE(kart->driftButtonDown);
    kart->SetDrift(true);
    EXPECT_FALSE(kart->driftButtonDown);
    EXPECT_TRUE(kart->driftButton);
    kart->SetDrift(false);
    kart->SetDrift(true);
    EXPECT_TRUE(kart->driftButtonDown);
    kart->SetBoost(true);
    EXPECT_TRUE(kart->boostButtonDown);

    // An inactive kart's setters write neutral values instead of leaving the old ones: throttle
    // was 1 and steering -1 before these calls, and both end at 0. A held drift or boost button is
    // dropped as well.
    kart->active = false;
    kart->SetAccel(1);
    kart->SetSteer(1);
    kart->SetDrift(false);
    kart->SetDrift(true);
    kart->SetBoost(true);
    EXPECT_EQ(kart->accelInput, 0.0f);
    EXPECT_EQ(kart->steerInput, 0.0f);
    EXPECT_FALSE(kart->driftButton);
    EXPECT_FALSE(kart->driftButtonDown);
    EXPECT_FALSE(kart->boostButton);
}

TEST_F(VehicleTest, TimedStatusReturnsToTheDefault) {
    Floor();
    Kart* kart = SpawnKart({0, 0.7f, 0});
    kart->SetVehicleStatus(Status(true, true), 3);
    EXPECT_TRUE(kart->VehicleStatus.Invincible);
    // The status lasts 3 s; the checks fall at 2.9 s and 3.1 s, one on each side of its end.
    Simulate(2.9);
    EXPECT_TRUE(kart->VehicleStatus.Invincible);
    Simulate(0.2);
    EXPECT_TRUE(kart->VehicleStatus.IsDefault());
    EXPECT_EQ(kart->_statusChangedSequence, nullptr);  // the restore schedules nothing further
}

TEST_F(VehicleTest, FrozenStatusLocksTheBodyUntilAnotherStatusChange) {
    Floor();
    Kart* kart = SpawnKart({0, 3, 0});
    kart->SetAccel(1);
    // A moving body makes the zero velocity below meaningful: freezing has to stop the motion, not
    // just prevent new motion.
    kart->rb->SetVelocity({1, 2, 3});
    // A duration of 0 means no timer, so the freeze is still in place after the ten simulated
    // seconds below.
    kart->SetVehicleStatus(Status(false, false), 0);
    EXPECT_EQ(kart->rb->velocity(), Vector3{});
    EXPECT_EQ(kart->rb->constraints(), RigidbodyConstraints::FreezeAll);
    Simulate(10);
    EXPECT_NEAR(kart->transform()->position().y, 3.0f, 1e-5f);  // neither falls nor drives
    EXPECT_EQ(kart->_statusChangedSequence, nullptr);

    // The default status, even with a duration, starts no timer and kills a pending one.
    kart->SetVehicleStatus(Status(true, false), 5);
    // The timer has to exist first, or the null check after the next call would prove nothing.
    ASSERT_NE(kart->_statusChangedSequence, nullptr);
    kart->SetVehicleStatus(Status::GetDefault(), 5);
    EXPECT_EQ(kart->_statusChangedSequence, nullptr);
    // Position is free again, but rotation stays locked in the body's normal state.
    EXPECT_EQ(kart->rb->constraints(), RigidbodyConstraints::FreezeRotation);
    // Twenty steps are 0.4 s. A free fall at 9.81 covers about 0.8 in that time, so the limit of
    // 2.9 leaves a wide margin.
    Steps(20);
    EXPECT_LT(kart->transform()->position().y, 2.9f);
}

TEST_F(VehicleTest, HelpersOfTheKartPhysics) {
    struct MaxAbsCase {
        std::vector<float> values;
        float expected;
    };
    // MaxAbs returns the value with its sign, not its size. On a tie the first one wins, so {-3,
    // 3} gives -3, and an empty list gives 0.
    for (const auto& c : std::vector<MaxAbsCase>{{{-3, 3}, -3}, {{2, -3}, -3}, {{}, 0}, {{0.5f, -0.25f}, 0.5f}, {{1, 1}, 1}})
        EXPECT_EQ(F::MaxAbs(c.values), c.expected);
    EXPECT_TRUE(F::Contains(LayerMask(1), 0));
    EXPECT_FALSE(F::Contains(LayerMask(1), 8));
    EXPECT_TRUE(F::Contains(LayerMask(-1), 31));
    // Layers run from 0 to 31, so even a full mask does not contain 32. Shifting a 32-bit integer
    // by 32 would be undefined in C++.
    EXPECT_FALSE(F::Contains(LayerMask(-1), 32));

    // The kart found from a collider deep inside it is the topmost one.
    Kart* outer = SpawnKart({0, 50, 0});
    GameObject* inner = MakeObject("Inner", outer->rotator.Get());
    // A second kart between the collider and the outer one tells a topmost search from a nearest
    // one, which would stop here.
    inner->AddComponent<Kart>();
    auto* part = MakeObject("Part", inner->transform())->AddComponent<SphereCollider>();
    EXPECT_EQ(F::GetTopmostParentComponent<Kart>(part->transform()), outer);
    EXPECT_TRUE(F::IsKart(*part));
    GameObject* stray = MakeObject("Stray");
    auto* strayCollider = stray->AddComponent<BoxCollider>();
    EXPECT_FALSE(F::IsKart(*strayCollider));
    EXPECT_FALSE(F::IsWall(*strayCollider));
    stray->AddComponent<TarnwellKartPhysics::Wall>();
    EXPECT_TRUE(F::IsWall(*strayCollider));
    MakeObject("Shot", stray->transform())->AddComponent<Marvane::SpawnedProjectileItem>();
    EXPECT_FALSE(F::IsSpawnedProjectileItem(*strayCollider));  // only ancestors count
}

TEST_F(VehicleTest, WallTestsJudgeContactsByTheirKind) {
    using TarnwellKartPhysics::WallCollision;
    using TarnwellKartPhysics::WallCollisionProps;
    GameObject* wall = MakeObject("WallObject");
    wall->SetLayer(9);
    wall->SetTag("Barrier");
    auto* collider = wall->AddComponent<BoxCollider>();
    // Builds the contact each wall test judges. The 0.5 is the limit for how far the normal may
    // lean towards up: cos 60 degrees is 0.5, so steeper faces count as walls.
    auto props = [&](Vector3 normal, int mask, const std::string& tag) {
        ContactPoint p;
        p.normal = normal.Normalized();
        p.otherCollider = collider;
        return WallCollisionProps(p, Vector3::Up(), 0.5f, LayerMask(mask), tag);
    };
    auto normal = WallCollision::CreateFromType(WallCollision::CollisionType::Normal);
    // A normal 61 degrees from up has an upward part of cos 61 = 0.485, below 0.5, so it is a
    // wall. The 45-degree ramp below has 0.707 and stays drivable.
    EXPECT_TRUE(normal->WallTest(props({0, std::cos(61 * Mathf::Deg2Rad), -std::sin(61 * Mathf::Deg2Rad)}, 1, "")));
    EXPECT_FALSE(normal->WallTest(props({0, 1, -1}, 1, "")));  // a 45-degree ramp
    auto layer = WallCollision::CreateFromType(WallCollision::CollisionType::Layer);
    // The normal points straight up, which the normal test would refuse, so the layer alone
    // decides. The next line reverses this: an upright face whose layer 9 is not in mask 1 is no
    // wall.
    EXPECT_TRUE(layer->WallTest(props({0, 1, 0}, 1 << 9, "")));
    EXPECT_FALSE(layer->WallTest(props({0, 0, 1}, 1, "")));
    auto tag = WallCollision::CreateFromType(WallCollision::CollisionType::Tag);
    EXPECT_TRUE(tag->WallTest(props({0, 1, 0}, 0, "Barrier")));
    EXPECT_FALSE(tag->WallTest(props({0, 0, 1}, 0, "Other")));
    EXPECT_FALSE(tag->WallTest(props({0, 0, 1}, 0, "")));
    EXPECT_EQ(logs->Count("Wall tag is null or empty."), 1);
    auto component = WallCollision::CreateFromType(WallCollision::CollisionType::Component);
    EXPECT_FALSE(component->WallTest(props({0, 0, 1}, 0, "")));
    // The same detector changes its answer once the object carries the component, so it looks at
    // the object on each test.
    wall->AddComponent<TarnwellKartPhysics::Wall>();
    EXPECT_TRUE(component->WallTest(props({0, 1, 0}, 0, "")));
    // An enum value without a matching case yields the normal test, so the caller still gets a
    // usable detector.
    auto fallback = WallCollision::CreateFromType(static_cast<WallCollision::CollisionType>(42));
    EXPECT_NE(dynamic_cast<TarnwellKartPhysics::NormalWallCollision*>(fallback.get()), nullptr);
}

TEST_F(VehicleTest, BoostMeterByBoostType) {
    Kart* kart = SpawnKart({0, 50, 0});
    struct Case {
        KartBoostType type;
        float amount, limit, time;
        int count;
        float value;
        bool ready;
    };
    // Manual shows amount over limit, 5 / 10 = 0.5, and needs a store above zero. DriftManual
    // shows the time, with readiness beginning somewhere between 0.4 and 0.6. DriftAuto at time
    // 2.25 shows the fraction 0.25, but a count of 3 shows a full meter whatever the fraction; it
    // is ready with a count of 1 or 3 and not with 0.
    const Case cases[] = {
        {KartBoostType::Manual, 5, 10, 0, 0, 0.5f, true},
        {KartBoostType::Manual, 0, 10, 0, 0, 0.0f, false},
        {KartBoostType::DriftManual, 0, 10, 0.6f, 0, 0.6f, true},
        {KartBoostType::DriftManual, 0, 10, 0.4f, 0, 0.4f, false},
        {KartBoostType::DriftAuto, 0, 10, 2.25f, 1, 0.25f, true},
        {KartBoostType::DriftAuto, 0, 10, 0.5f, 3, 1.0f, true},
        {KartBoostType::DriftAuto, 0, 10, 0.0f, 0, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Each row sets all the fields it lists, so nothing carries over from the row before.
        kart->boostType = c.type;
        kart->boostAmount = c.amount;
        kart->boostAmountLimit = c.limit;
        kart->boostTime = c.time;
        kart->boostCount = c.count;
        EXPECT_NEAR(kart->GetBoostValue(), c.value, 1e-5f) << static_cast<int>(c.type) << " " << c.time;
        EXPECT_EQ(kart->IsBoostReady(), c.ready) << static_cast<int>(c.type) << " " << c.time;
    }
}

TEST_F(VehicleTest, AddBoostFillsTheReserveOrTheManualStore) {
    Kart* kart = SpawnKart({0, 50, 0});
    kart->boostReserveLimit = 1.5f;
    kart->AddBoost(1.0f);
    kart->AddBoost(1.0f);
    // Two boosts of 1 would make 2, but the reserve stops at its limit of 1.5. The manual store
    // below is capped in the same way: 9 + 5 does not go past boostAmountLimit.
    EXPECT_EQ(kart->boostReserve, 1.5f);
    kart->boostType = KartBoostType::Manual;
    kart->boostAmount = 9;
    kart->AddBoost(5.0f);
    EXPECT_EQ(kart->boostAmount, kart->boostAmountLimit);
    kart->canBoost = false;
    // Back to a type that fills the reserve, with the reserve emptied; otherwise the zero below
    // would say nothing about canBoost.
    kart->boostType = KartBoostType::DriftAuto;
    kart->boostReserve = 0;
    kart->rb->SetUseGravity(false);
    // The second argument is the forward kick; with canBoost off, neither it nor the duration may
    // take effect.
    kart->AddBoost(1.0f, 10.0f);
    Steps(1);
    EXPECT_EQ(kart->boostReserve, 0.0f);
    EXPECT_NEAR(kart->rb->velocity().z, 0.0f, 1e-4f);  // no kick either
}

TEST_F(VehicleTest, SpinOutWithNoTurnsEndsAtOnceButStillCancels) {
    Kart* kart = SpawnKart({0, 50, 0});
    int spins = 0;
    kart->spinOutEvent.Subscribe([&] { ++spins; });
    // Drift and boost state is set up by hand so that the cancelling can be seen. Zero turns leave
    // nothing to animate, yet the event fires and both are cleared.
    kart->drifting = true;
    kart->driftDir = 1;
    kart->boostReserve = 2;
    kart->boostCount = 2;
    kart->SpinOut(Vehicle::SpinAxis::Pitch, 0);
    EXPECT_FALSE(kart->spinningOut);
    EXPECT_EQ(spins, 1);
    EXPECT_FALSE(kart->drifting);
    EXPECT_EQ(kart->boostReserve, 0.0f);
    EXPECT_EQ(kart->boostCount, 0);
    EXPECT_TRUE(kart->boostFailed);

    // This spin raises the event a second time; the yaw request after it adds nothing, so the
    // count stays at 2.
    kart->SpinOut(Vehicle::SpinAxis::Roll, 2);
    EXPECT_TRUE(kart->spinningOut);
    kart->SpinOut(Vehicle::SpinAxis::Yaw, 1);  // ignored while spinning
    EXPECT_EQ(spins, 2);
    // A kart switched off mid-spin (killed) comes back able to drive.
    kart->gameObject()->SetActive(false);
    kart->gameObject()->SetActive(true);
    EXPECT_FALSE(kart->spinningOut);
    EXPECT_EQ(kart->spinOffset, Vector3{});
}

TEST_F(VehicleTest, NotANumberTargetSpeedEndsTheStepAndNeverReachesTheBody) {
    struct BrokenKart : Kart {
        // NaN spreads through arithmetic and makes ordered comparisons false, so a plain range
        // limit may let it pass. It needs an explicit check before any force is computed from it.
        float GetModifiedGroundSpeed() override { return std::numeric_limits<float>::quiet_NaN(); }
    };
    Floor();
    GameObject* go = engine->Scenes().Instantiate("Kart");
    // Destroyed at once, so the object never carries two karts when the replacement is added.
    Object::DestroyImmediate(go->GetComponent<Kart>());
    // Rebuild on a kart whose ground speed is broken.
    auto* broken = go->AddComponent<BrokenKart>();
    // The new component starts without the prefab's references, so rotator, visual holder and
    // wheels are wired by hand before Initialize runs.
    broken->rotator = go->transform()->Find("Rotator");
    broken->visualHolder = go->transform()->Find("Rotator/VisualHolder");
    for (auto* w : go->GetComponentsInChildren<KartWheel>()) broken->wheels.push_back(w);
    go->transform()->SetPosition({0, 0.7f, 0});
    broken->Initialize();
    broken->IsOwner = true;
    broken->IsInitialized = true;
    broken->SetAccel(1);
    Steps(30);
    EXPECT_TRUE(logs->Contains("TargetSpeed is NaN!"));
    Vector3 v = broken->rb->velocity();
    // Both are checked because a NaN velocity would enter the position at the next integration
    // step and stay there.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_TRUE(std::isfinite(broken->transform()->position().y));
}

TEST_F(VehicleTest, LandingWithinAFifthOfASecondOfTheLastRaisesNoSecondEvent) {
    Floor();
    Kart* kart = SpawnKart({0, 2.0f, 0});
    kart->oneWheelCastPerFrame = false;  // contact follows every cast at once
    int landings = 0;
    kart->landEvent.Subscribe([&](float) { ++landings; });
    ASSERT_TRUE(StepUntil([&] { return kart->grounded; }, 100));
    EXPECT_EQ(landings, 1);
    // One step in the air and one back on the floor, 0.04 s in all. Moving the kart directly
    // avoids a real fall, whose length would blur the timing.
    auto hopOff = [&] {
        kart->transform()->SetPosition({0, 3.0f, 0});
        Steps(1);
        EXPECT_FALSE(kart->grounded);
        kart->transform()->SetPosition({0, 0.7f, 0});
        Steps(1);
        EXPECT_TRUE(kart->grounded);
    };
    hopOff();  // back on the ground 0.04 s after the first landing
    EXPECT_EQ(landings, 1);
    // Twenty steps add 0.4 s, so the next landing is past the 0.2 s window and counts.
    Steps(20);
    hopOff();
    EXPECT_EQ(landings, 2);
}

class GroundCheckTest : public VehicleTest {};

TEST_F(GroundCheckTest, OneWheelAtATimeKeepsContactUntilTheFindingWheelMisses) {
    Floor();
    Kart* kart = SpawnKart({0, 0.7f, 0});
    kart->GroundCheck();  // wheel 0 finds the ground
    EXPECT_TRUE(kart->grounded);
    EXPECT_EQ(kart->lastGroundedWheel, 0);
    EXPECT_EQ(kart->curWheelCast, 1);
    // Lifted off: the three other wheels miss, but the contact of wheel 0 holds until it is cast again.
    kart->transform()->SetPosition({0, 10, 0});
    // GroundCheck is called directly, with one wheel cast per call. curWheelCast runs through 1, 2
    // and 3 here, and the call after the loop is wheel 0's turn again; its miss ends the contact.
    for (int i = 1; i <= 3; ++i) {
        kart->GroundCheck();
        EXPECT_TRUE(kart->grounded) << i;
    }
    kart->GroundCheck();
    EXPECT_FALSE(kart->grounded);
}

TEST_F(GroundCheckTest, AllWheelsModeTakesTheLargestGripAndTheMeanCompression) {
    Kart* kart = SpawnKart({0, 0, 0});
    kart->oneWheelCastPerFrame = false;
    kart->rb->SetUseGravity(false);
    // Only the rear-right wheel (last in the list) and the front-right wheel stand over ground,
    // at 0.2 and 0.6 of their suspension length.
    auto block = [&](const char* name, Vector3 at, float top) {
        // The box is 1 high and centred half a unit below top, so its upper face lies exactly at
        // top. It is narrow enough to sit under a single wheel.
        GameObject* b = MakeObject(name);
        b->transform()->SetPosition({at.x, top - 0.5f, at.z});
        b->AddComponent<BoxCollider>()->SetSize({0.4f, 1, 0.4f});
    };
    block("UnderFR", {0.9f, 0, 1.2f}, -0.2f);
    block("UnderRR", {0.9f, 0, -1.2f}, -0.6f);
    kart->wheels[1]->surfaceFriction = 0.5f;
    kart->wheels[3]->surfaceFriction = 0.25f;
    kart->wheels[3]->surfaceSpeed = 0.3f;
    kart->GroundCheck();
    EXPECT_TRUE(kart->grounded);
    // The mean is taken over the wheels that touch: (0.2 + 0.6) / 2 = 0.4. Dividing by all four
    // wheels would give 0.2.
    EXPECT_NEAR(kart->compression, 0.4f, 1e-4f);
    // The first wheel missed, so the reset value 1 wins the grip maximum.
    EXPECT_EQ(kart->maxGroundFriction, 1.0f);
    EXPECT_NEAR(kart->maxGroundSpeed, 1.0f, 1e-6f);  // wheel 1 keeps its default speed 1
    // Normalized before comparing, so the test depends on the direction of groundNormal and not on
    // its length.
    EXPECT_EQ(kart->groundNormal.Normalized(), Vector3::Up());
}

TEST_F(GroundCheckTest, OwnCollidersAreNoGroundAndMovingGroundIsSubtracted) {
    Kart* kart = SpawnKart({0, 0.7f, 0});
    kart->oneWheelCastPerFrame = false;
    kart->wheelCastMask = LayerMask(-1);  // the casts now also see the kart's own layer
    kart->GroundCheck();
    EXPECT_FALSE(kart->grounded);  // only its own box is below nothing

    GameObject* platform = MakeObject("Platform");
    platform->transform()->SetPosition({0, -0.5f, 0});
    platform->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    auto* body = platform->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    Steps(1);
    // Moving 0.1 per 0.02 s step makes 5 units a second, the groundVel expected below. The kart is
    // carried along so that its wheels stay over the same part of the platform.
    for (int i = 1; i <= 3; ++i) {
        platform->transform()->SetPosition({0, -0.5f, 0.1f * i});
        kart->transform()->SetPosition({0, 0.7f, 0.1f * i});
        Steps(1);
    }
    // GroundCheck is called outside the kart's own step, so localVel is refreshed by hand from the
    // body's current velocity. The wheel's speed is then that velocity less the platform's 5.
    kart->localVel = kart->rotator->InverseTransformDirection(kart->rb->velocity());
    kart->GroundCheck();
    EXPECT_TRUE(kart->grounded);
    EXPECT_NEAR(kart->groundVel.z, 5.0f, 1e-2f);
    EXPECT_NEAR(kart->wheels[0]->localVel.z, kart->rb->velocity().z - 5.0f, 1e-2f);
}

TEST_F(VehicleTest, ASurfaceExitWithoutItsEnterNeverTakesTheCountBelowZero) {
    Floor();
    Kart* kart = SpawnKart({0, 0.7f, 0});
    GameObject* surfaceObject = MakeObject("Sand");
    surfaceObject->transform()->SetPosition({0, 0, 50});
    auto* surface = surfaceObject->AddComponent<GroundSurface>();
    surface->props = std::make_shared<GroundSurfacePreset>();
    surface->props->friction = 0.3f;
    surface->props->speed = 0.4f;
    GameObject* area = MakeObject("SandTrigger", surfaceObject->transform());
    area->SetLayer(LayerMask::IgnoreRaycast);
    auto* trigger = area->AddComponent<BoxCollider>();
    trigger->SetSize({10, 4, 10});
    trigger->SetTrigger(true);

    // A count of -1 here would make the real entry further down bring it to 0 instead of 1, as if
    // the kart were on no surface.
    kart->OnTriggerExit(*trigger);  // an exit this kart never entered
    EXPECT_EQ(kart->_currentGroundTriggers, 0);

    // The trigger spans z = 45 to 55 and the floor reaches z = 100, so the kart enters the sand
    // while still standing on the floor.
    kart->transform()->SetPosition({0, 0.7f, 50});
    Steps(3);
    EXPECT_EQ(kart->_currentGroundTriggers, 1);
    EXPECT_FLOAT_EQ(kart->wheels[2]->surfaceFriction, 0.3f);
    kart->transform()->SetPosition({0, 0.7f, 0});
    Steps(3);
    EXPECT_EQ(kart->_currentGroundTriggers, 0);
    for (KartWheel* w : kart->wheels) {
        EXPECT_EQ(w->surfaceFriction, 1.0f);
        // Leaving the last surface gives a speed factor of 0.75, which is not the 1 a freshly
        // spawned wheel starts with.
        EXPECT_EQ(w->surfaceSpeed, 0.75f);
        EXPECT_EQ(w->CurrentSurface(), nullptr);
    }

    // A trigger without a surface above it clears Surface but leaves wheels and count alone.
    GameObject* plain = MakeObject("Plain");
    auto* plainTrigger = plain->AddComponent<BoxCollider>();
    plainTrigger->SetTrigger(true);
    // Set by hand, without an entry, so the count stays 0 and any change to the wheel or to
    // Surface comes from the plain trigger.
    kart->wheels[0]->SetSurface(surface);
    kart->Surface = surface;
    kart->OnTriggerEnter(*plainTrigger);
    EXPECT_EQ(kart->Surface, nullptr);
    EXPECT_EQ(kart->_currentGroundTriggers, 0);
    EXPECT_FLOAT_EQ(kart->wheels[0]->surfaceFriction, 0.3f);
}

TEST_F(VehicleTest, SurfaceFrictionCanComeFromTheColliderMaterial) {
    GameObject* go = MakeObject("Ice");
    auto* collider = go->AddComponent<BoxCollider>();
    auto* surface = go->AddComponent<GroundSurface>();
    EXPECT_EQ(surface->GetFriction(), 1.0f);   // a missing preset becomes a default one ...
    ASSERT_NE(surface->props, nullptr);        // ... and is kept
    surface->props->useColliderFriction = true;
    EXPECT_EQ(surface->GetFriction(), 1.0f);   // no material on the collider
    collider->SetSharedMaterial(std::make_shared<PhysicMaterial>(0.05f, 0.1f));
    // The result is the material's first value, 0.05, not its second, 0.1. The overload taking a
    // point gives the same answer, as this surface is uniform.
    EXPECT_FLOAT_EQ(surface->GetFriction({1, 2, 3}), 0.05f);
}

TEST_F(VehicleTest, PresetsCopyTheirGroupInAndOut) {
    Kart* kart = SpawnKart({0, 50, 0});
    auto* control = kart->gameObject()->AddComponent<TarnwellKartPhysics::KartPresetControl>();
    TarnwellKartPhysics::KartWallsPreset walls;
    EXPECT_EQ(walls.wallFriction, 5.0f);  // the preset's default differs from the vehicle's
    EXPECT_EQ(kart->wallFriction, 1.0f);
    walls.wallCollisionProps.wallDetectionType = TarnwellKartPhysics::WallCollision::CollisionType::Tag;
    // Load copies from the preset to the kart; Save, further down, copies the other way.
    control->LoadWallsPreset(&walls);
    EXPECT_EQ(kart->wallFriction, 5.0f);
    EXPECT_EQ(kart->wallCollisionProps.wallDetectionType, TarnwellKartPhysics::WallCollision::CollisionType::Tag);
    // The wall test made by Initialize stays as it was.
    EXPECT_NE(dynamic_cast<TarnwellKartPhysics::NormalWallCollision*>(kart->wallDetector.get()), nullptr);

    kart->maxSpeed = 44;
    kart->maxReverseSpeed = 7;
    TarnwellKartPhysics::KartSpeedPreset speed;
    control->SaveSpeedPreset(&speed);
    EXPECT_EQ(speed.maxSpeed, 44.0f);
    EXPECT_EQ(speed.maxReverseSpeed, 7.0f);
    control->LoadSpeedPreset(nullptr);  // no preset: nothing happens
    EXPECT_EQ(kart->maxSpeed, 44.0f);

    GameObject* other = engine->Scenes().Instantiate("Kart");
    auto* loader = other->AddComponent<TarnwellKartPhysics::KartPresetControl>();
    // The control finds the kart on its own object when it is added, so the kart has to be there
    // first.
    EXPECT_EQ(loader->kart, other->GetComponent<Kart>());
}

}  // namespace
