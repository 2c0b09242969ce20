#pragma once

namespace Net {
class NetworkRuntime;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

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
    // `runtime` finds the sender's kart for its perks; none counts no perk.
    static void Register(ReceivePolicy& policy, const Net::NetworkRuntime* runtime = nullptr);
};

}  // namespace Marvane
