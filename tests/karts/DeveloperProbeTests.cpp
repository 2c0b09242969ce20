#include <gtest/gtest.h>

#ifdef MARVANE_DEV_TOOLS

#include "karts/ControlsTestSupport.h"
#include "karts/DeveloperProbes.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "karts/KartTestSupport.h"
#include "platform/engine/Transform.h"

namespace {

using TarnwellKartPhysics::Kart;

class DeveloperProbeTest : public KartTest::KartFixture {
protected:
    void TearDown() override {
        ControlsTest::ResetSharedInput();
        KartFixture::TearDown();
    }
};

TEST_F(DeveloperProbeTest, TheCollisionPushGoesAlongTheDirectorWithAtLeastAHundredDownwards) {
    Kart* kart = SpawnKart({0, 1, 0});
    kart->IsMyVehicle = true;
    auto* push = kart->gameObject()->AddComponent<Marvane::TestCollision>();
    Frame(kStep);  // starts: the director on the rotator, turned by the angle
    ASSERT_NE(push->director, nullptr);
    EXPECT_EQ(push->director->gameObject()->name(), "Director");
    // 90 degrees about the up axis from a kart heading along z: along x. Power 35 x 20.
    const Engine::Vector3 force = push->Push();
    // (The kart may settle a little on its wheels in that frame.)
    EXPECT_NEAR(force.x, 700.0f, 5.0f);
    EXPECT_FLOAT_EQ(force.y, -100.0f);
    EXPECT_NEAR(force.z, 0.0f, 5.0f);
    EXPECT_TRUE(logs->Contains("Collided"));

    // Without the director, the normalised direction: its height pushes down five times harder.
    push->useDirector = false;
    push->direction = {0, 2, 0};
    const Engine::Vector3 down = push->Push();
    EXPECT_FLOAT_EQ(down.y, -3500.0f);
    EXPECT_FLOAT_EQ(down.x, 0.0f);
    EXPECT_EQ(push->direction, (Engine::Vector3{0, 1, 0}));
}

TEST_F(DeveloperProbeTest, WithoutAKartTheCollisionPushStopsAndTheHeldSteeringReachesTheHub) {
    auto* push = MakeObject("NoKart")->AddComponent<Marvane::TestCollision>();
    Frame(kStep);
    EXPECT_TRUE(logs->Contains("This script requires Kart component"));
    EXPECT_FALSE(push->enabled());

    ControlsTest::ResetSharedInput();
    auto* hub = ControlsTest::AddOn<TarnwellKartPhysics::InputManager>("Hub");
    auto* input = MakeObject("Steering")->AddComponent<Marvane::TestKartInput>();
    ASSERT_EQ(TarnwellKartPhysics::InputManager::Instance.Get(), hub);
    input->steerLeft = true;
    Frame(kStep);
    EXPECT_LT(TarnwellKartPhysics::ControllerType::MobileInputTarget.steerInput, 0.0f);
    input->steerLeft = false;
    input->steerRight = true;
    Frame(kStep);
    EXPECT_GT(TarnwellKartPhysics::ControllerType::MobileInputTarget.steerInput, 0.0f);
}

}  // namespace

#endif
