#pragma once

#include "netschema/KartState.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkId.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Engine {
class Transform;
}

namespace Net {
class ClientStateUpdate;
class NetworkEntity;
}  // namespace Net

namespace Marvane {

class MatchPlayerBehaviour;

// The component that makes a kart a network entity with the replicated KartState. The peer that
// owns the kart writes the kart's values into the state every step; the host keeps a client's
// claims within what its own copy of the kart allows. It also binds the kart to its match player.
class NetworkKartBehaviour : public Net::EntityBehaviour<IKartState> {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // Raised with the kart whenever a kart entity has been bound to its match player.
    static inline Engine::Event<Kart*> PlayerChanged;

    // ---- What the kart reads at its set-up ----
    // This peer owns the kart's entity (it simulates the kart); false before the entity attaches.
    bool IsOwner() const;
    // The entity's network id; none before it attaches.
    NetworkId Id() const;
    Net::NetworkEntity* Entity() const { return entity(); }
    // The kart on the same object; none before attach or once it is gone.
    Kart* GetKart() const { return _kart.Get(); }
    // The runtime the entity lives in, while it is attached: what the kart's events go through.
    INetworkRuntime* Runtime() const { return _runtime; }

    // The kart set-up's binding of the kart to the match player its entity's token names.
    void OnPlayerChanged(MatchPlayerBehaviour* player);

    // ---- Runtime callbacks ----
    void Attached() override;
    void Detached() override { _runtime = nullptr; }
    // The owner's kart values into the state: rotation, health, slot ids, active flag, status and
    // speed.
    void SimulateOwner() override;
    bool WantsUpdate() const override { return false; }

    // The host's check of a client's kart state update: a Health above the host copy's maximum
    // comes down to that maximum, then the host's guard judges the owner's claims.
    static void CheckClientState(Net::ClientStateUpdate& update);

private:
    Engine::Ref<Kart> _kart;
    Engine::Ref<Engine::Transform> _rotator;
    INetworkRuntime* _runtime = nullptr;
};

}  // namespace Marvane
