#include <gtest/gtest.h>

#include <cmath>

#include "app/ServiceLocator.h"
#include "karts/GroundSurface.h"
#include "match/GameplayManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "KartTestSupport.h"

using namespace Engine;
using KartTest::KartFixture;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::KartWheel;

namespace {

class DrivingTest : public KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        LoadMap("testground");
    }
};

float Yaw(const Kart* kart) { return kart->rotator->rotation().EulerAngles().y; }

TEST_F(DrivingTest, FullThrottleOnTheStraightConvergesOnTheGroundSpeedTimesMaxSpeed) {
    Kart* kart = SpawnKart(MarkerPosition("SpawnStraight"));
    Steps(50);  // settle on the suspension
    EXPECT_TRUE(kart->grounded);
    // Resting on the default suspension, the wheel points ride at about 0.64 of its length.
    EXPECT_NEAR(kart->compression, 0.64f, 0.02f);
    kart->SetAccel(1);
    Steps(12 * 50);
    const float expected = kart->GetModifiedGroundSpeed() * kart->maxSpeed;
    EXPECT_NEAR(kart->localVel.z, expected, 0.05f);
    EXPECT_NEAR(kart->velMag, expected, 0.05f);
    EXPECT_NEAR(kart->localVel.x, 0.0f, 1e-3f);
    EXPECT_TRUE(kart->grounded);
    EXPECT_GT(Vector3::Dot(kart->rotator->up(), Vector3::Up()), 0.9999f);
    EXPECT_NEAR(kart->transform()->position().x, 0.0f, 1e-3f);

    // Letting go parks the kart: braked, then held by drag until it stands.
    kart->SetAccel(0);
    Steps(10 * 50);
    EXPECT_LT(kart->velMag, 0.5f);
    EXPECT_NEAR(kart->rb->drag(), kart->maxParkingDrag, 1e-3f);
}

TEST_F(DrivingTest, HopStartsOnTheButtonPressAndEndsOnTheGround) {
    Kart* kart = SpawnKart(MarkerPosition("SpawnStraight"));
    int jumps = 0;
    kart->jumpEvent.Subscribe([&] { ++jumps; });
    Hold(kart, {.accel = 1});
    Steps(50);
    Hold(kart, {.accel = 1, .drift = true});
    Frame(0.0f);  // the per-frame update sees the press
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(kart->jumped);
    EXPECT_FLOAT_EQ(kart->jumpTime, kart->jumpDuration);
    EXPECT_FALSE(kart->boostPadUsed);
    EXPECT_TRUE(kart->drifting);   // the drift is raised in the same frame ...
    EXPECT_EQ(kart->driftDir, 0);  // ... without a direction while the hop pushes
    Steps(5);
    EXPECT_EQ(kart->jumpTime, 0.0f);
    EXPECT_TRUE(StepUntil([&] { return !kart->jumped; }, 100));
    EXPECT_TRUE(kart->grounded);
    Steps(20);
    EXPECT_EQ(jumps, 1);  // holding the button makes no second hop
}

TEST_F(DrivingTest, DriftTakesItsDirectionOnTheGroundAndReleaseEndsIt) {
    Kart* kart = SpawnKart(MarkerPosition("SpawnStraight"));
    Hold(kart, {.accel = 1});
    Steps(150);  // about 28 m/s
    Hold(kart, {.accel = 1, .steer = 1, .drift = true});
    Frame(0.0f);
    ASSERT_TRUE(kart->drifting);
    EXPECT_EQ(kart->driftDir, 0);
    ASSERT_TRUE(StepUntil([&] { return kart->driftDir != 0; }, 50));
    EXPECT_EQ(kart->driftDir, 1);
    EXPECT_GT(kart->driftSwingTime, 0.4f);
    EXPECT_FALSE(kart->driftReleased);
    const float yawBefore = Yaw(kart);
    Steps(25);
    EXPECT_TRUE(kart->drifting);
    EXPECT_EQ(kart->driftDir, 1);
    EXPECT_GT(Mathf::DeltaAngle(yawBefore, Yaw(kart)), 5.0f);  // steering by the drift angle, to the right
    // Steering the other way does not flip a running drift.
    Hold(kart, {.accel = 1, .steer = -1, .drift = true});
    Steps(5);
    EXPECT_EQ(kart->driftDir, 1);

    Hold(kart, {.accel = 1, .steer = -1});
    Frame(kStep);
    EXPECT_FALSE(kart->drifting);
    EXPECT_EQ(kart->driftDir, 0);
    EXPECT_TRUE(kart->driftReleased);
}

TEST_F(DrivingTest, DriftIsCancelledBelowTheDriftSpeed) {
    Kart* kart = SpawnKart(MarkerPosition("SpawnStraight"));
    Hold(kart, {.accel = 1});
    Steps(150);
    Hold(kart, {.accel = 1, .steer = -1, .drift = true});
    ASSERT_TRUE(StepUntil([&] { return kart->driftDir == -1; }, 50));
    Hold(kart, {.brake = 1, .steer = -1, .drift = true});
    ASSERT_TRUE(StepUntil([&] { return kart->localVel.z < kart->minDriftSpeed; }, 400));
    Frame(0.0f);
    EXPECT_FALSE(kart->drifting);
    EXPECT_EQ(kart->driftDir, 0);
    EXPECT_FALSE(kart->driftReleased);  // a new drift needs the button released first
}

TEST_F(DrivingTest, HazardSpinsTheKartOutWithoutTurningItsHeading) {
    Kart* kart = SpawnKart(MarkerPosition("SpawnHazard"));
    int spins = 0;
    kart->spinOutEvent.Subscribe([&] { ++spins; });
    kart->SetAccel(1);
    ASSERT_TRUE(StepUntil([&] { return kart->spinningOut; }, 300));
    EXPECT_EQ(spins, 1);
    EXPECT_EQ(kart->boostReserve, 0.0f);
    const float yaw = Yaw(kart);
    kart->SetSteer(1);
    int spinSteps = 0;
    bool visualTurned = false;
    while (kart->spinningOut && spinSteps < 200) {
        Frame(kStep);
        ++spinSteps;
        EXPECT_NEAR(Mathf::DeltaAngle(yaw, Yaw(kart)), 0.0f, 1e-3f);
        visualTurned |= std::fabs(kart->visualHolder->localEulerAngles().y) > 20.0f;
    }
    EXPECT_FALSE(kart->spinningOut);
    EXPECT_GT(spinSteps, 25);  // one turn at up to 10 rad/s, slowing at the end
    EXPECT_LT(spinSteps, 100);
    EXPECT_TRUE(visualTurned);
    EXPECT_EQ(kart->spinForward, Vector3::Forward());
    EXPECT_FALSE(kart->boostPadUsed);
    EXPECT_EQ(spins, 1);  // the kart was still inside the hazard: a second spin-out is ignored
}

TEST_F(DrivingTest, BoostPadBoostsOnlyAboveItsSpeedThreshold) {
    struct Case {
        float accel;
        bool boosts;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.25f, false}}) {
        Kart* kart = SpawnKart(MarkerPosition("SpawnBoost"));
        int boosts = 0;
        kart->boostStartEvent.Subscribe([&] { ++boosts; });
        kart->SetAccel(c.accel);
        float reserveSeen = 0, speedAtPad = 0;
        for (int i = 0; i < 1000 && kart->transform()->position().z < -140; ++i) {
            Frame(kStep);
            if (kart->boostReserve > reserveSeen) {
                reserveSeen = kart->boostReserve;
                speedAtPad = kart->velMag;
            }
        }
        EXPECT_GT(kart->transform()->position().z, -140.0f);
        if (c.boosts) {
            EXPECT_EQ(boosts, 1);
            EXPECT_NEAR(reserveSeen, 1.0f, 0.05f);
            EXPECT_GT(speedAtPad, kart->maxSpeed * 0.3f);
        } else {
            EXPECT_EQ(boosts, 0);
            EXPECT_EQ(reserveSeen, 0.0f);
            EXPECT_FALSE(kart->boostPadUsed);
        }
        Object::DestroyImmediate(kart->gameObject());
        Frame(0.0f);
    }
}

// The match's settings decide the pad's speed gate: a slow kart boosts under a low gate, and a
// full-throttle kart does not under a gate above what it reaches.
TEST_F(DrivingTest, BoostPadGateFollowsTheMatchSettings) {
    struct Case {
        float percentage;
        float accel;
        bool boosts;
    };
    Marvane::GameplayManager gameplay;
    Marvane::ServiceLocator::Instance()->Add<Marvane::GameplayManager>(&gameplay);
    gameplay.SetRoundStarted(true);
    for (const Case c : {Case{10.0f, 0.25f, true}, Case{100.0f, 1.0f, false}}) {
        SCOPED_TRACE(c.percentage);
        Marvane::GameplaySettings settings;
        settings.maxSpeedPercentage = c.percentage;
        gameplay.SetSettings(settings);
        Kart* kart = SpawnKart(MarkerPosition("SpawnBoost"));
        int boosts = 0;
        kart->boostStartEvent.Subscribe([&] { ++boosts; });
        kart->SetAccel(c.accel);
        for (int i = 0; i < 1500 && kart->transform()->position().z < -140; ++i) Frame(kStep);
        EXPECT_GT(kart->transform()->position().z, -140.0f);
        EXPECT_EQ(boosts, c.boosts ? 1 : 0);
        Object::DestroyImmediate(kart->gameObject());
        Frame(0.0f);
    }
    Marvane::ServiceLocator::Instance()->Dispose();
}

TEST_F(DrivingTest, RampJumpLandsTheKartUpright) {
    Kart* kart = SpawnKart(MarkerPosition("SpawnRamp"));
    std::vector<float> landings;
    kart->landEvent.Subscribe([&](float airTime) { landings.push_back(airTime); });
    kart->SetAccel(1);
    ASSERT_TRUE(StepUntil([&] { return !kart->grounded && !kart->airGrounded && kart->transform()->position().z > -45; }, 400));
    const float takeOffY = kart->transform()->position().y;
    EXPECT_GT(takeOffY, 3.0f);
    ASSERT_TRUE(StepUntil([&] { return kart->grounded && kart->transform()->position().y < 1.5f; }, 200));
    kart->SetAccel(0);
    Steps(100);
    ASSERT_FALSE(landings.empty());
    EXPECT_GT(landings.back(), 0.5f);
    EXPECT_TRUE(kart->grounded);
    EXPECT_GT(Vector3::Dot(kart->rotator->up(), Vector3::Up()), 0.999f);
    EXPECT_NEAR(kart->compression, 0.64f, 0.05f);
    EXPECT_EQ(kart->rb->rotation(), Quaternion::Identity());  // the body itself never turns
}

TEST_F(DrivingTest, WallHitOnTheLeftFrontKicksTheHeadingRight) {
    // The post stands in front of the left half of a kart on this lane.
    Vector3 at = MarkerPosition("SpawnWall");
    at.z = -195.5f - 1.5f - 0.1f;
    Kart* kart = SpawnKart(at);
    kart->ignoreParking = true;
    Steps(50);
    ASSERT_EQ(kart->wallBounceTurn, 0.0f);
    // Drives the kart at exactly 10 into the post: the velocity each step starts with.
    struct Pusher : Component {
        Rigidbody* body;
        void FixedUpdate() override { body->SetVelocity({0, 0, 10}); }
    };
    GameObject* driver = MakeObject("Driver");
    driver->AddComponent<Pusher>()->body = kart->rb.Get();
    Frame(0.0f);
    ASSERT_TRUE(StepUntil([&] { return kart->wallBounceTurn != 0.0f; }, 10));
    EXPECT_NEAR(kart->wallBounceTurn, 5.0f, 1e-3f);
    Object::DestroyImmediate(driver);
    // It decays at wallBounceTurnDecayRate per second and turns the kart to the right meanwhile.
    const float yaw = Yaw(kart);
    Steps(1);
    EXPECT_LT(kart->wallBounceTurn, 5.0f);
    EXPECT_GT(Mathf::DeltaAngle(yaw, Yaw(kart)), 0.0f);
}

// Grip and speed of every wheel while the kart drives through two overlapping surfaces.
TEST_F(DrivingTest, OverlappingSurfaceTriggersSetEachWheelsFrictionAndSpeed) {
    Kart* kart = SpawnKart(MarkerPosition("SpawnSurfaces"));
    kart->SetAccel(0.5f);
    struct Seen {
        int triggers;
        float friction, speed;
        std::string surface;
    };
    std::vector<Seen> seen;
    int last = 0;
    for (int i = 0; i < 1500 && kart->transform()->position().z < -140; ++i) {
        Frame(kStep);
        if (kart->_currentGroundTriggers == last) continue;
        last = kart->_currentGroundTriggers;
        for (KartWheel* w : kart->wheels) {
            EXPECT_FLOAT_EQ(w->surfaceFriction, kart->wheels[0]->surfaceFriction);
            EXPECT_FLOAT_EQ(w->surfaceSpeed, kart->wheels[0]->surfaceSpeed);
        }
        auto* s = kart->wheels[0]->CurrentSurface();
        seen.push_back({last, kart->wheels[0]->surfaceFriction, kart->wheels[0]->surfaceSpeed,
                        s ? s->gameObject()->name() : "none"});
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].triggers, 1);
    EXPECT_EQ(seen[0].surface, "GrassPatch");
    EXPECT_FLOAT_EQ(seen[0].friction, 0.6f);
    EXPECT_FLOAT_EQ(seen[0].speed, 0.7f);
    EXPECT_EQ(seen[1].triggers, 2);
    EXPECT_EQ(seen[1].surface, "MudPatch");
    EXPECT_FLOAT_EQ(seen[1].friction, 0.8f);
    EXPECT_FLOAT_EQ(seen[1].speed, 0.5f);
    // Leaving the grass while still on the mud keeps the wheels as they were.
    EXPECT_EQ(seen[2].triggers, 1);
    EXPECT_EQ(seen[2].surface, "MudPatch");
    EXPECT_FLOAT_EQ(seen[2].friction, 0.8f);
    EXPECT_FLOAT_EQ(seen[2].speed, 0.5f);
    // Leaving the last surface gives the no-surface values.
    EXPECT_EQ(seen[3].triggers, 0);
    EXPECT_EQ(seen[3].surface, "none");
    EXPECT_FLOAT_EQ(seen[3].friction, 1.0f);
    EXPECT_FLOAT_EQ(seen[3].speed, 0.75f);
}

TEST_F(DrivingTest, ABodyWrittenFromOutsideKeepsSteppingFromThere) {
    // A proxy whose position the match runtime writes every frame keeps stepping from there.
    Kart* kart = SpawnKart(MarkerPosition("SpawnStraight"));
    Steps(30);
    for (int i = 0; i < 20; ++i) {
        Vector3 p = kart->transform()->position();
        kart->transform()->SetPosition({p.x, p.y, p.z + 0.2f});
        Frame(kStep);
    }
    EXPECT_NEAR(kart->transform()->position().z, MarkerPosition("SpawnStraight").z + 4.0f, 0.05f);
    kart->GroundCheck();
    EXPECT_TRUE(kart->grounded);
}

}  // namespace

namespace {

// The same drive in two fresh engines ends in the same place, bit for bit: nothing of one
// engine's physics world carries over into the next.
TEST(DrivingDeterminism, TheSameDriveInAFreshEngineEndsInTheSamePlace) {
    auto drive = [] {
        Engine::Debug::SetConsoleEnabled(false);
        Engine::EngineOptions options;
        options.manualClock = true;
        Engine::Engine engine(options);
        Engine::Random::InitState(3);
        TarnwellKartPhysics::KartTemplate::Register(engine.Scenes());
        TarnwellKartPhysics::MapLoader::LoadAndBuild("testground");
        Engine::GameObject* go = engine.Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName);
        go->transform()->SetPosition({-80, 0.7f, -250});
        auto* kart = go->GetComponent<Kart>();
        kart->Initialize();
        kart->IsOwner = true;
        kart->IsInitialized = true;
        for (int i = 0; i < 300; ++i) {
            kart->SetAccel(1);
            kart->SetSteer(i > 100 ? 0.4f : 0.0f);
            kart->SetDrift(i > 150 && i < 220);
            engine.RunFrame(0.02f);
        }
        Engine::Debug::SetConsoleEnabled(true);
        return std::make_pair(kart->transform()->position(), kart->rotator->rotation());
    };
    auto first = drive();
    auto second = drive();
    EXPECT_EQ(first.first.x, second.first.x);
    EXPECT_EQ(first.first.y, second.first.y);
    EXPECT_EQ(first.first.z, second.first.z);
    EXPECT_EQ(first.second.w, second.second.w);
    EXPECT_EQ(first.second.y, second.second.y);
    EXPECT_GT(Engine::Vector3::Distance(first.first, {-80, 0.7f, -250}), 40.0f);  // it did drive
}

}  // namespace
