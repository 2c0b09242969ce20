#pragma once

#include <functional>

namespace Net {
class NetworkRuntime;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class BuffEvent;
class INetworkRuntime;
class ReceivePolicy;

// The limits combat puts on what clients may send: the amounts and durations its weapons and
// buffs can really produce. The host registers them, under the owner key "combat", each time its
// match runtime starts.
class CombatWireLimits {
public:
    static constexpr const char* Owner = "combat";
    // The wire's step of a booster use's duration, allowed on top of the limit for rounding.
    static constexpr float BoosterDurationStep = 0.01f;

    // The longest slot cooldown any booster of the catalogue gives that kart: per kind the larger
    // of the item's cooldown and its settings record's current one, plus the kind's perk when the
    // kart holds it. Without a catalogue, the records' defaults; without a kart, no perk.
    static float LargestBoosterLimit(const TarnwellKartPhysics::Kart* kart);

    // The buff events a client may send: a soda or donut-mine debuff an item of the catalogue
    // carries, the ice cannon's beam on its own kart, and the freeze slow on another kart, added
    // or refreshed on leaving for at most the slow's duration. Every other type and id drops.
    static bool BuffPairAllowed(const BuffEvent& buff);
    // The freeze slow's duration on the host, which bounds a refresh sent on leaving an area.
    static float IceSlowSeconds();
    // How long after a connection's last beam its freeze areas may still hit and slow without a
    // dealer: the beam's longest follow and an area's lifetime.
    static float IceAreaWindowSeconds();
    // The most one weapon hit of that projectile type can deal, from the host's own weapon
    // settings: the largest draw, the dealer's perks (with no dealer's kart every perk counts as
    // held) and a running Friday brawl that raises damage. A type that names no weapon: -1.
    static int WeaponHitLimit(int projectileType, const TarnwellKartPhysics::Kart* dealer);

    // The most a blast of the scene's explosives deals (the match's registry keeps the broken
    // ones); -1 in a scene without explosives, so no such hit passes.
    static int LargestExplosiveDamage();

    // `host` is the policy's runtime: on a match runtime it finds the sender's kart for its perks
    // and gives the clock; elsewhere no kart is found and `clock` (or the engine's real time) is used.
    static void Register(ReceivePolicy& policy, const INetworkRuntime& host, std::function<double()> clock = {});
};

}  // namespace Marvane
