/*
 * Slows karts that touch a patch of ice and tells the other peers about it. The contact callbacks
 * resolve the collider to a kart through Touching, then look for a stat modifier under the area's
 * buff id: a missing one goes through AddDebuff, while entry and exit update the duration of one
 * already there. Stay contacts also raise OnKartInArea. Init has to run before any contact, since
 * it supplies the owner, the settings and the gameplay manager, and starts the timer that destroys
 * the object.
 */
#include "combat/IceCannonTriggerArea.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "app/Utilities.h"
#include "app/sound/SoundManager.h"
#include "combat/BuffRegistry.h"
#include "combat/IceCannonAreaBuff.h"
#include "combat/StatModifierBuff.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "netschema/BuffEvent.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Collider.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

namespace {
// A missing kart or one without a network entity gives a default id, so PostSlow can still send
// its event.
NetworkId EntityOf(const Kart* kart) {
    return kart != nullptr && kart->NetworkEntity != nullptr ? kart->NetworkEntity->NetworkId() : NetworkId{};
}
}  // namespace

IceCannonTriggerArea::~IceCannonTriggerArea() { _destroySequence = Utilities::KillSequence(_destroySequence); }

void IceCannonTriggerArea::OnDestroy() { _destroySequence = Utilities::KillSequence(_destroySequence); }

void IceCannonTriggerArea::Init(const IceCannonSettings& settings, MatchPlayerBehaviour* owner) {
    _gameplayManager = ServiceLocator::TryGet<GameplayManager>();
    _settings = settings;
    _owner = owner;
    // The delayed action captures a reference to the object instead of `this`, so it simply does
    // nothing if the object was destroyed before the timer ran out.
    Engine::Ref<Engine::GameObject> object(gameObject());
    // A repeated Init replaces the earlier timer; otherwise the first one would still destroy the
    // object at its old time.
    _destroySequence = Utilities::KillSequence(_destroySequence);
    _destroySequence = Utilities::DoActionDelayed(
        [object] {
            if (Engine::GameObject* go = object.Get()) Engine::Object::Destroy(go);
        },
        std::max(_settings.configurable.iceLifetime, 0.0f));
}

Kart* IceCannonTriggerArea::OwnerKart() const {
    MatchPlayerBehaviour* owner = _owner.Get();
    return owner != nullptr ? owner->CurrentKart() : nullptr;
}

// The collider may sit on a child object, so the kart is looked up through the parents. The null
// check on Player matters once the owner is gone: a kart without a player would otherwise compare
// equal to the empty owner and be ignored.
Kart* IceCannonTriggerArea::Touching(const Engine::Collider& other) const {
    Kart* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<Kart>(other.transform());
    if (kart == nullptr) return nullptr;
    if (kart->Player != nullptr && kart->Player == _owner.Get()) return nullptr;
    return kart;
}

void IceCannonTriggerArea::PostSlow(Kart* kart, bool isAdded, float duration) const {
    // The owner's kart may be gone by now: the event then names no source.
    BuffEvent::Post(EventTargets::Others, EventReliability::ReliableOrdered, EntityOf(kart), EntityOf(OwnerKart()),
                    static_cast<int>(PowerupType::IceCannon), IceCannonAreaBuff::BUFF_ID, isAdded, duration);
}

void IceCannonTriggerArea::AddDebuff(Kart* kart) {
    if (kart == nullptr) return;
    BuffRegistry* registry = _gameplayManager != nullptr ? _gameplayManager->BuffRegistry() : nullptr;
    if (ISyncedBuff* slow = registry != nullptr ? registry->Get(IceCannonAreaBuff::BUFF_ID) : nullptr)
        slow->ApplyTo(kart, OwnerKart());
    PostSlow(kart, true, 0.0f);
    if (auto* sounds = OptionalService<SoundManager>()) sounds->PlaySound(SoundType::IceCannonImpact, kart);
}

void IceCannonTriggerArea::OnTriggerEnter(Engine::Collider& other) {
    Kart* kart = Touching(other);
    if (kart == nullptr) return;
    // A kart that is already slowed only has its duration updated here; no event is posted and no
    // sound plays.
    if (StatModifierBuff* slow = kart->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID))
        slow->UpdateEffectDuration(_settings.buffSettings ? _settings.buffSettings->effectDuration : 0.0f);
    else
        AddDebuff(kart);
}

void IceCannonTriggerArea::OnTriggerStay(Engine::Collider& other) {
    Kart* kart = Touching(other);
    if (kart == nullptr) return;
    // Puts the slow back if it ended while the kart was still inside. The check keeps the event
    // and the impact sound from repeating on every step while the slow is present.
    if (kart->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID) == nullptr) AddDebuff(kart);
    OnKartInArea.Raise(kart);
}

void IceCannonTriggerArea::OnTriggerExit(Engine::Collider& other) {
    Kart* kart = Touching(other);
    if (kart == nullptr) return;
    if (StatModifierBuff* slow = kart->Buffs.GetStatModifier(IceCannonAreaBuff::BUFF_ID)) {
        // Read once so the local slow and the event carry the same time: with an effectDuration of
        // 2 both get 2, and without buff settings both get 0.
        const float duration = _settings.buffSettings ? _settings.buffSettings->effectDuration : 0.0f;
        slow->UpdateEffectDuration(duration);
        PostSlow(kart, false, duration);
    } else {
        AddDebuff(kart);
    }
}

}  // namespace Marvane
