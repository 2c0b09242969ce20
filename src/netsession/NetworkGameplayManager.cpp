#include "netsession/NetworkGameplayManager.h"

#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"

namespace Marvane {

namespace {

// An event about a kart goes through the runtime its entity lives in: in a game the current one,
// where several peers run side by side in one process the kart's own peer. The previous runtime
// is current again afterwards.
class KartRuntimeScope {
public:
    explicit KartRuntimeScope(const TarnwellKartPhysics::Kart* kart) : _previous(CurrentNetworkRuntime()) {
        auto* behaviour = kart != nullptr ? kart->GetComponent<NetworkKartBehaviour>() : nullptr;
        INetworkRuntime* own = behaviour != nullptr ? behaviour->Runtime() : nullptr;
        if (own != nullptr && own != _previous) {
            SetCurrentNetworkRuntime(own);
            _switched = true;
        }
    }
    ~KartRuntimeScope() {
        if (_switched) SetCurrentNetworkRuntime(_previous);
    }
    KartRuntimeScope(const KartRuntimeScope&) = delete;
    KartRuntimeScope& operator=(const KartRuntimeScope&) = delete;

private:
    INetworkRuntime* _previous;
    bool _switched = false;
};

}  // namespace

NetworkGameplayManager* NetworkGameplayManager::Current() {
    NetworkManager* network = NetworkManager::Instance();
    NetworkGameplayManager* gameplay = network != nullptr ? network->Gameplay() : nullptr;
    return gameplay != nullptr && !gameplay->Disposed() ? gameplay : nullptr;
}

void NetworkGameplayManager::SendDamageEvent(Kart* target, const DamageParameters& parameters, EventTargets targets,
                                             EventReliability reliability) {
    KartRuntimeScope scope(target != nullptr ? target : parameters.DamageDealer);
    DamageEvent* evnt = DamageEvent::Create(targets, reliability);
    if (evnt == nullptr) return;
    // The critical flag, the damage really taken and the floating text stay here: receivers see a
    // critical hit as a plain hit of the doubled amount.
    evnt->SetAirProjectileHit(parameters.AirProjectileHit);
    evnt->SetDamage(parameters.Damage);
    evnt->SetIgnoreDamageReduction(parameters.IgnoreDamageReduction);
    evnt->SetProjectileType(static_cast<int>(parameters.ProjectyleType));
    evnt->SetReason(static_cast<int>(parameters.Reason.Id));
    if (parameters.DamageDealer != nullptr) evnt->SetDamageDealerId(NetworkId{parameters.DamageDealer->NetworkId});
    if (target != nullptr) evnt->SetTargetKartId(NetworkId{target->NetworkId});
    evnt->Send();
}

void NetworkGameplayManager::SendCollisionEvent(const Kart& source, CollisionType type, int relativeVelocityMagnitude) {
    KartRuntimeScope scope(&source);
    CollisionEvent::Post(EventTargets::Others, static_cast<int>(type), NetworkId{source.NetworkId},
                         relativeVelocityMagnitude);
}

}  // namespace Marvane
