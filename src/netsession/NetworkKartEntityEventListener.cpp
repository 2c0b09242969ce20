#include "netsession/NetworkKartEntityEventListener.h"

#include <memory>

#include "app/ServiceLocator.h"
#include "combat/ItemFamilies.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "netsession/NetworkKartBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

void NetworkKartEntityEventListener::Attached() {
    _runtime = CurrentNetworkRuntime();
    _kartManager = ServiceLocator::TryGet<KartManager>();
    _kart = GetComponent<Kart>();
    if (Kart* kart = _kart.Get()) _rotator = kart->rotator;
}

void NetworkKartEntityEventListener::Detached() {
    _runtime = nullptr;
    // The runtime destroys the kart's object right after its entity detaches (at the frame's end):
    // dropped now, or the list counts a kart that left until the next spawn.
    if (_kartManager != nullptr && ServiceLocator::TryGet<KartManager>() == _kartManager)
        _kartManager->RemoveNullsAnd(_kart.Get());
}

void NetworkKartEntityEventListener::SimulateOwner() {
    IKartState* s = state();
    Kart* kart = _kart.Get();
    if (s == nullptr || kart == nullptr) return;
    if (Engine::Transform* rotator = _rotator.Get()) s->SetRotation(rotator->localRotation());
    if (kart->Health) {
        const int health = kart->Health->CurrentValue();
        s->SetHealth(health);
        if (auto* behaviour = kart->GetComponent<NetworkKartBehaviour>()) behaviour->OwnerHealthWritten(health);
    }
    s->SetWeapon(kart->Weapon != nullptr ? kart->Weapon->Id : -1);
    s->SetBooster(kart->Booster != nullptr ? kart->Booster->Id : -1);
    s->SetActive(kart->gameObject()->activeSelf());
    s->SetInvincible(kart->VehicleStatus.Invincible);
    s->SetCanMove(kart->VehicleStatus.CanMove);
    // The engine pitch comes from the kart's audio, which karts do not carry yet.
}

NetworkKartEntityEventListener::Kart* NetworkKartEntityEventListener::ReplayedKart(NetworkId id) const {
    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(_runtime);
    Net::NetworkEntity* user = runtime != nullptr ? runtime->FindEntity(id) : nullptr;
    if (user == nullptr || user->IsOwner() || user->gameObject() == nullptr) return nullptr;
    return user->gameObject()->GetComponent<Kart>();
}

// The owner's uses replayed on the other peers: the weapon's visible and audible side, and the
// booster's use with the owner's duration (a record without an item, so no second perk bonus).
void NetworkKartEntityEventListener::OnEvent(const WeaponUsedEvent& evnt) {
    Kart* kart = ReplayedKart(evnt.weaponUser());
    if (kart == nullptr || kart->Weapon == nullptr) return;
    kart->Weapon->Use();
}

void NetworkKartEntityEventListener::OnEvent(const BoosterUsedEvent& evnt) {
    Kart* kart = ReplayedKart(evnt.boosterUser());
    if (kart == nullptr || kart->Booster == nullptr) return;
    auto props = std::make_shared<BoosterProperties>();
    props->durationOrCooldown = evnt.buffDuration();
    kart->Booster->UseWithProps(std::move(props));
}

}  // namespace Marvane
