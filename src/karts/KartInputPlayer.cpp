/*
 * Fills a bridge's targets from the shared input; the copy runs every frame, while
 * KartInput::Update still decides whether the kart receives them.
 */
#include "karts/KartInputPlayer.h"

#include "karts/ControllerType.h"

namespace TarnwellKartPhysics {

void KartInputPlayer::CopyMobileInput(KartInput& bridge) {
    const auto& input = ControllerType::MobileInput;
    bridge.targetAccel = input.accelInput;
    bridge.targetBrake = input.brakeInput;
    bridge.targetSteer = input.steerInput;
    bridge.drifting = input.driftButton;
    bridge.boosting = input.boostButton;
}

void KartInputPlayer::Update() {
    CopyMobileInput(*this);
    KartInput::Update();
}

}  // namespace TarnwellKartPhysics
