#pragma once

#include <memory>

#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"
#include "platform/net/EventTargets.h"

namespace Net {
class NetworkEntity;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class ClientProtocolToken;
class GameplayManager;
class KartManager;
class NetworkManager;
struct DamageParameters;

// The in-match network handler of a session (damage, kills, collisions, buffs, received
// entities). Every role start makes one. It sends the hits and contacts this peer decided and
// fits out the karts other peers spawned; the other receive handlers come with the networked
// gameplay events.
class NetworkGameplayManager {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // Takes the kart and gameplay services and follows the network service's received entities.
    explicit NetworkGameplayManager(NetworkManager& network);
    ~NetworkGameplayManager();
    NetworkGameplayManager(const NetworkGameplayManager&) = delete;
    NetworkGameplayManager& operator=(const NetworkGameplayManager&) = delete;
    void Dispose();
    bool Disposed() const { return _disposed; }

    // An entity another peer created arrived here: a kart goes to SetupKart with its attach
    // token; anything else waits for its own handler.
    void OnEntityReceived(Net::NetworkEntity& entity);
    // Fits another peer's kart out from its attach token and adds it to the kart list once. A
    // token naming no kart of the game leaves the kart as it came (an error); an unknown skin id
    // takes the kart's first skin.
    void SetupKart(Kart* kart, const ClientProtocolToken* token);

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
    NetworkManager& _network;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _entityReceivedToken = 0;
    bool _disposed = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
