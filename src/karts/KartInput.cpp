/*
 * Passes a driver's stored targets to the kart's input setters each frame; a missing kart or one
 * that may not move gets no calls.
 */
#include "karts/KartInput.h"

#include "combat/ItemCaster.h"
#include "karts/Kart.h"

namespace TarnwellKartPhysics {

void KartInput::Awake() {
    theKart = GetComponent<Kart>();
    caster = GetComponent<ItemCaster>();
}

void KartInput::Update() {
    if (theKart == nullptr || !theKart->VehicleStatus.CanMove) return;
    theKart->SetAccel(targetAccel);
    theKart->SetBrake(targetBrake);
    theKart->SetSteer(targetSteer);
    theKart->SetDrift(drifting);
    theKart->SetBoost(boosting);
}

}  // namespace TarnwellKartPhysics
