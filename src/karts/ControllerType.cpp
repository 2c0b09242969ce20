/*
 * Builds the kart input of one update from the touch target, and mixes an accelerator value out of
 * the same two shared structs. The base step leaves the accelerator alone; a scheme sets it by
 * calling the mix.
 */
#include "karts/ControllerType.h"

#include <algorithm>
#include <cmath>

namespace TarnwellKartPhysics {

void ControllerType::Update() {
    MobileInput.brakeInput = MobileInputTarget.brakeInput;
    SetMobileSteer();
    // Must follow the steer step, which overwrites steerInput and would wipe out the hold applied
    // here.
    SetMobileDrift();
    MobileInput.boostButton = MobileInputTarget.boostButton;
    MobileInput.weaponButtonDown = MobileInputTarget.weaponButtonDown;
}

void ControllerType::SetMobileSteer() {
    MobileInput.steerInput = MobileInputTarget.steerInput;
    if (MobileInput.steerInput != 0) lastMobileSteer = MobileInput.steerInput;
}

void ControllerType::SetMobileDrift() {
    MobileInput.driftButton = MobileInputTarget.driftButton;
    // After the base steer step this is true only at zero steering, as other values were just
    // copied to lastMobileSteer. With a hold of 0.5 and a last steer of -0.8 the kart gets -0.4.
    if (MobileInput.driftButton && mobileDriftHoldSteer > 0 && std::abs(lastMobileSteer) > std::abs(MobileInput.steerInput))
        MobileInput.steerInput = mobileDriftHoldSteer * lastMobileSteer;
}

float ControllerType::MixedAccel(AccelMixing mixing, float autoAccel, float steerAccel, float driftAccel,
                                 float boostAccel) {
    const MobileInputStruct& t = MobileInputTarget;
    const MobileInputStruct& m = MobileInput;
    if (mixing == AccelMixing::Joystick && t.accelInput == 0) return 0;
    const float base = mixing == AccelMixing::Auto ? autoAccel : t.accelInput;
    const bool steerCounts = mixing == AccelMixing::Joystick || m.driftButton;
    const float steerTerm = steerCounts ? std::abs(m.steerInput) * steerAccel : 0.0f;
    // The largest term wins; nothing is summed. In Auto with autoAccel 1, both brakes 1 and no
    // request, drift or boost, the terms are 0, 0, -1, -1, -1, giving 0.
    return std::max({t.accelInput, base - m.brakeInput, steerTerm - t.brakeInput,
                     (m.driftButton ? driftAccel : 0.0f) - t.brakeInput, (m.boostButton ? boostAccel : 0.0f) - t.brakeInput});
}

}  // namespace TarnwellKartPhysics
