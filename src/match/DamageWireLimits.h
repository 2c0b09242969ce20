#pragma once

namespace Net {
class NetworkRuntime;
}

namespace Marvane {

class ReceivePolicy;

// The limits the host puts on the hits and wreck explosions clients send: a ram carries at most
// what the ram formula can give, and an explosion comes only from a client whose kart just died
// on the host. Registered under the owner key "rams" each time a host runtime starts.
class DamageWireLimits {
public:
    static constexpr const char* Owner = "rams";
    // Seconds after its kart's death on the host during which a client may send the explosion.
    static constexpr double ExplosionWindowSeconds = 2.0;

    // The largest damage one ram can carry: the ram formula at its caps.
    static int LargestRamDamage();
    static void Register(ReceivePolicy& policy, const Net::NetworkRuntime& runtime);
};

}  // namespace Marvane
