#pragma once

namespace TarnwellKartPhysics::Scripts::Kart {

// The kart status carried by the replicated kart state: while CanMove is false the vehicle
// neither steps nor takes input and its body is locked.
struct VehicleStatus {
    bool Invincible = false;
    bool CanMove = true;

    VehicleStatus() = default;
    VehicleStatus(bool invincible, bool canMove) : Invincible(invincible), CanMove(canMove) {}

    static VehicleStatus GetDefault() { return VehicleStatus(false, true); }
    bool IsDefault() const { return !Invincible && CanMove; }
    bool operator==(const VehicleStatus&) const = default;
};

}  // namespace TarnwellKartPhysics::Scripts::Kart
