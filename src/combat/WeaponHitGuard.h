#pragma once

#include <cstdint>
#include <optional>

#include "netschema/WireEnums.h"
#include "platform/net/NetworkId.h"

namespace Net {
class NetworkRuntime;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class DamageEvent;
class ReceivePolicy;

// The host's check that a client's weapon hit has a shot behind it that could reach its target.
// A projectile weapon's hit comes only from a projectile of that weapon the sender owns and the
// hit's dealer fired (its token names the dealer; a hit without a dealer, from a projectile whose
// kart is gone, may name any), standing within reach of the target on the host. A popcorn pellet
// flies on every peer on its own, so its hit comes only from a dealer that held the shotgun
// lately and drove within its range of the target; the ice cannon's beam and trail only inside
// the sender's beam window and near the way its kart drove since. Reach allows for the
// projectile's and the target's speeds over both round trips and the views' lag, and a margin;
// the amount is CombatWireLimits' to hold. A refusal changes nothing anywhere and is logged once
// per reason and sender. Registered under the owner key "weaponhits" each time a host runtime
// starts.
class WeaponHitGuard {
public:
    static constexpr const char* Owner = "weaponhits";
    enum class Refusal : std::uint8_t { NoShot, NoTarget, OutOfReach };

    // Metres between a projectile's centre and a kart's it touches: the kart's half length, the
    // projectile's body and the give of the contact.
    static constexpr float ContactReach = 6.0f;
    // Seconds by which the host's newest positions may lag what the sender saw, on top of both
    // round trips: a state's send interval and the sender's smoothing of what it shows.
    static constexpr float ViewLagSeconds = 0.3f;
    // Metres on top of all that.
    static constexpr float HitMargin = 3.0f;
    // Seconds after a pellet's flight during which its hit may still arrive, on top of the round trip.
    static constexpr double ShotMarginSeconds = 1.0;

    // The weapon a projectile template belongs to; None for any other template.
    static PowerupType WeaponOf(int spawnableId);
    // Metres from the host's projectile (or, for a weapon without one, the dealer's kart) within
    // which a hit of that weapon lands: a contact, the sausage's blast, the pellets' range, the
    // beam's and trail's reach.
    static float HitReach(PowerupType type);
    // The fastest a projectile of that weapon flies (m/s): its own speed and its caster's limit.
    static float ProjectileSpeed(PowerupType type, const TarnwellKartPhysics::Kart* caster);

    // Registers the check, and the host's watch of its clients' projectile states: a projectile
    // that just went (a sausage bursting on the ground, its blast sent after its end) still backs
    // the hits that reach the host within its owner's round trip and ShotMarginSeconds of its
    // last state, at the place that state gave.
    static void Register(ReceivePolicy& policy, Net::NetworkRuntime& host);
};

}  // namespace Marvane
