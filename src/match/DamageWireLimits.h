#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/Math.h"
#include "platform/net/NetworkId.h"

namespace Net {
class NetworkEntity;
class NetworkRuntime;
}

namespace Marvane {

class ReceivePolicy;

// The limits the host puts on the hits and wreck explosions clients send: a ram carries at most
// what the ram formula can give and comes only from the sender's own kart onto another kart that
// is within contact range on the host (allowing for both karts' speeds over the measured round
// trips and the views' lag, and a margin), and an explosion comes only from a client whose kart
// just died on the host. Registered under the owner key "rams" each time a host runtime starts.
class DamageWireLimits {
public:
    static constexpr const char* Owner = "rams";
    // Seconds after its kart's death on the host during which a client may send the explosion.
    static constexpr double ExplosionWindowSeconds = 2.0;
    // Metres between the centres of two karts in contact: their bodies' half lengths and the give
    // of a bump.
    static constexpr float ContactReach = 6.0f;
    // Seconds by which the host's newest positions and the rammer's view of its target may lag the
    // moment of the ram, on top of both karts' round trips: a state's send interval and the
    // rammer's smoothing of what it shows.
    static constexpr float ViewLagSeconds = 0.3f;
    // Metres on top of all that.
    static constexpr float RamMargin = 3.0f;

    // The largest damage one ram can carry: the ram formula at its caps.
    static int LargestRamDamage();
    // How far apart, in metres, the two karts may be on the host for a ram between them now: the
    // contact reach, both karts' speeds over both round trips and the views' lag, and the margin.
    // A kart's speed is what the host saw it cover (a bot's own speed), at most its limit.
    static float RamReach(const Net::NetworkRuntime& host, const Net::NetworkEntity& dealer,
                          const Net::NetworkEntity& target);
    // Where the host has the kart now: its own kart where it is, a client's kart at the newest
    // position the host took from its owner. None for an entity with no kart state.
    static std::optional<Engine::Vector3> HostPosition(const Net::NetworkEntity& kart);
    static std::optional<float> HostDistance(const Net::NetworkEntity& a, const Net::NetworkEntity& b);
    // The kart's speed as the host saw it (m/s), at most its limit; a kart of no entity: the limit.
    static float HostSpeed(const Net::NetworkRuntime& host, const Net::NetworkEntity& kart);
    // The round trip of the entity's owner (s); 0 for the host's own.
    static float RoundTrip(const Net::NetworkRuntime& host, const Net::NetworkEntity& entity);
    static void Register(ReceivePolicy& policy, const Net::NetworkRuntime& runtime);
};

}  // namespace Marvane
