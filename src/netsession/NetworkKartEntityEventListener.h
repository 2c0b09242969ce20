#pragma once

#include "netschema/EntityEventListener.h"
#include "netschema/KartState.h"
#include "platform/engine/Object.h"
#include "platform/net/INetworkRuntime.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Engine {
class Transform;
}

namespace Marvane {

class KartManager;

// The kart entity's second component: on the peer that drives the kart it writes the kart's values
// into the replicated state every network step, and on the others it replays the owner's weapon
// and booster uses when their entity events arrive.
class NetworkKartEntityEventListener : public EntityEventListener<IKartState> {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // ---- Runtime callbacks ----
    void Attached() override;
    // The kart service drops the karts that are gone.
    void Detached() override;
    // The owner's kart into the state: heading, health, slot ids, active flag and status.
    void SimulateOwner() override;
    void OnEvent(const WeaponUsedEvent& evnt) override;
    void OnEvent(const BoosterUsedEvent& evnt) override;
    bool WantsUpdate() const override { return false; }

private:
    // The kart of that entity on this peer, when this peer has it and does not drive it.
    Kart* ReplayedKart(NetworkId entity) const;

    Engine::Ref<Kart> _kart;
    Engine::Ref<Engine::Transform> _rotator;
    KartManager* _kartManager = nullptr;
    INetworkRuntime* _runtime = nullptr;
};

}  // namespace Marvane
