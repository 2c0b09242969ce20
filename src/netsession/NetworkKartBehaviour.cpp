#include "netsession/NetworkKartBehaviour.h"

#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/net/ClientStateUpdate.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

bool NetworkKartBehaviour::IsOwner() const { return entity() != nullptr && entity()->IsOwner(); }

NetworkId NetworkKartBehaviour::Id() const { return entity() != nullptr ? entity()->NetworkId() : NetworkId{}; }

void NetworkKartBehaviour::Attached() {
    _kart = GetComponent<Kart>();
    if (Kart* kart = _kart.Get()) _rotator = kart->rotator;
    _runtime = CurrentNetworkRuntime();
    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(_runtime);
    if (runtime == nullptr || !runtime->IsServer()) return;
    runtime->SetClientStateCheck(KartState::TypeIdValue, &CheckClientState);
    // A client's kart: what it came with is what the host holds it to, and its spawn window opens.
    if (entity() != nullptr && !IsOwner() && !entity()->OwnerConnection().IsNone())
        KartStateGuard::Of(*runtime).KartAttached(*entity());
}

void NetworkKartBehaviour::SimulateOwner() {
    IKartState* s = state();
    Kart* kart = _kart.Get();
    if (s == nullptr || kart == nullptr) return;
    if (Engine::Transform* rotator = _rotator.Get()) s->SetRotation(rotator->localRotation());
    if (kart->Health) s->SetHealth(kart->Health->CurrentValue());
    s->SetWeapon(kart->Weapon != nullptr ? kart->Weapon->Id : -1);
    s->SetBooster(kart->Booster != nullptr ? kart->Booster->Id : -1);
    s->SetActive(kart->gameObject()->activeSelf());
    s->SetInvincible(kart->VehicleStatus.Invincible);
    s->SetCanMove(kart->VehicleStatus.CanMove);
    s->SetVelocityMagnitude(kart->velMag);
}

void NetworkKartBehaviour::OnPlayerChanged(MatchPlayerBehaviour* player) {
    Kart* kart = _kart.Get();
    if (kart == nullptr || player == nullptr) return;
    kart->Player = player;
    player->Bind(kart);
    PlayerChanged.Raise(kart);
}

void NetworkKartBehaviour::CheckClientState(Net::ClientStateUpdate& update) {
    Engine::GameObject* object = update.Entity().gameObject();
    auto* behaviour = object != nullptr ? object->GetComponent<NetworkKartBehaviour>() : nullptr;
    Kart* kart = behaviour != nullptr ? behaviour->GetKart() : nullptr;
    // Before the host has set its copy of the kart up there is no maximum to hold it to.
    if (update.Carries(KartState::HealthProperty) && kart != nullptr && kart->Health) {
        const int maximum = kart->Health->MaxValue();
        if (update.IntValue(KartState::HealthProperty) > maximum) update.SetIntValue(KartState::HealthProperty, maximum);
    }
    auto* runtime = behaviour != nullptr ? dynamic_cast<Net::NetworkRuntime*>(behaviour->Runtime()) : nullptr;
    if (KartStateGuard* guard = KartStateGuard::Find(runtime)) guard->Check(update);
}

}  // namespace Marvane
