/*
 * Checks the component that copies input targets onto its kart when a frame runs. Each test writes
 * targets, runs frames and reads the kart's input fields back, also for a kart that cannot move
 * and for an object without one.
 */
#include <gtest/gtest.h>

#include "combat/ItemCaster.h"
#include "karts/KartInput.h"
#include "karts/KartTestSupport.h"

namespace {

using TarnwellKartPhysics::Kart;

using TarnwellKartPhysics::ItemCaster;
using TarnwellKartPhysics::KartInput;

class KartInputTest : public KartTest::KartFixture {};

TEST_F(KartInputTest, TheBridgeFindsItsKartAndCasterAndHandsItsTargetsToTheKartEachFrame) {
    Kart* kart = SpawnKart({0, 1, 0});
    // The caster is added before the bridge, so that the bridge can find it; the test assigns none
    // of the links itself.
    auto* caster = kart->gameObject()->AddComponent<ItemCaster>();
    auto* input = kart->gameObject()->AddComponent<KartInput>();
    EXPECT_EQ(input->theKart, kart);
    EXPECT_EQ(input->caster, caster);
    EXPECT_EQ(caster->kart, kart);

    input->targetAccel = 0.7f;
    input->targetBrake = 0.2f;
    input->targetSteer = -0.4f;
    input->drifting = true;
    input->boosting = true;
    Frame(kStep);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.7f);
    EXPECT_FLOAT_EQ(kart->brakeInput, 0.2f);
    EXPECT_FLOAT_EQ(kart->steerInput, -0.4f);
    EXPECT_TRUE(kart->driftButton);
    EXPECT_TRUE(kart->boostButton);

    // A bare bridge with zero targets holds the kart at zero.
    input->targetAccel = 0;
    input->drifting = false;
    Frame(kStep);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.0f);
    EXPECT_FALSE(kart->driftButton);
}

TEST_F(KartInputTest, AKartThatCannotMoveKeepsItsLastInputs) {
    Kart* kart = SpawnKart({0, 1, 0});
    auto* input = kart->gameObject()->AddComponent<KartInput>();
    input->targetAccel = 1.0f;
    input->targetSteer = 0.5f;
    Frame(kStep);
    kart->SetVehicleStatus(Kart::Status(false, false), 0);
    input->targetAccel = 0.0f;
    input->targetSteer = -1.0f;
    input->boosting = true;
    // The kart keeps 1.0 and 0.5 from the first frame: the new targets are held back, and the old
    // inputs are not zeroed either.
    Frames(3, kStep);
    EXPECT_FLOAT_EQ(kart->accelInput, 1.0f);
    EXPECT_FLOAT_EQ(kart->steerInput, 0.5f);
    EXPECT_FALSE(kart->boostButton);

    // The targets written while the kart was blocked arrive with the next frame, without being set
    // again.
    kart->SetVehicleStatus(Kart::Status::GetDefault(), 0);
    Frame(kStep);
    EXPECT_FLOAT_EQ(kart->accelInput, 0.0f);
    EXPECT_FLOAT_EQ(kart->steerInput, -1.0f);
}

TEST_F(KartInputTest, ABridgeWithoutAKartDoesNothing) {
    // This object has no kart, so the frame runs with theKart null and has to pass without using
    // it.
    auto* input = MakeObject("NoKart")->AddComponent<KartInput>();
    input->targetAccel = 1.0f;
    Frame(kStep);
    EXPECT_EQ(input->theKart, nullptr);
    EXPECT_EQ(input->caster, nullptr);
}

}  // namespace
