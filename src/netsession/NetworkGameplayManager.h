#pragma once

#include "netschema/WireEnums.h"
#include "platform/net/EventTargets.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class NetworkManager;
struct DamageParameters;

// The in-match network handler of a session (damage, kills, collisions, buffs, received
// entities). Every role start makes one. It sends the hits and contacts this peer decided; the
// receive handlers come with the networked gameplay events.
class NetworkGameplayManager {
public:
    using Kart = TarnwellKartPhysics::Kart;

    explicit NetworkGameplayManager(NetworkManager& network) : _network(network) {}
    void Dispose() { _disposed = true; }
    bool Disposed() const { return _disposed; }

    // The running network service's in-match handler; none without the service or outside a
    // session.
    static NetworkGameplayManager* Current();

    // A hit this peer decided and already applied to its copy of `target`: a DamageEvent with
    // the parameters' amount, flags, projectile type and reason, the dealer's entity when there is
    // a dealer and the target's when there is a target. Every caller sends it to the others,
    // reliable and ordered.
    void SendDamageEvent(Kart* target, const DamageParameters& parameters, EventTargets targets = EventTargets::Others,
                         EventReliability reliability = EventReliability::ReliableOrdered);
    // A contact the kart reported, for the other peers' sounds: `type` another kart or an
    // obstacle, `relativeVelocityMagnitude` the contact's |v| rounded. Posted whether or not a
    // handler exists; nothing without a running runtime.
    static void SendCollisionEvent(const Kart& source, CollisionType type, int relativeVelocityMagnitude);

private:
    [[maybe_unused]] NetworkManager& _network;
    bool _disposed = false;
};

}  // namespace Marvane
