/*
 * Makes the equipped item a switch for a beam buff on the caster's kart. Awake prepares the
 * settings, each activation hands a clone of them to a new beam, and Unequip disposes a beam that
 * is still on the kart. The beam is applied locally first, then announced through a buff event.
 */
#include "combat/IceCannon.h"

#include <memory>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "combat/IceCannonBuff.h"
#include "combat/ItemCaster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "netschema/BuffEvent.h"
#include "platform/net/NetworkEntity.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

void IceCannon::Awake() {
    WeaponKind::Awake();
    _settings.configurable.Initialize();
    // Clones share the object behind this pointer, so values loaded here also reach beams that
    // copied the settings earlier.
    if (ServiceLocator::TryGet<TitleDataManager>() != nullptr && _settings.buffSettings)
        _settings.buffSettings->Initialize(*_settings.buffSettings);
}

void IceCannon::OnDestroy() { _settings.Dispose(); }

void IceCannon::Equip(TarnwellKartPhysics::ItemCaster* caster, int, bool) {
    EquipWith(caster, 1, true, _settings.configurable.cooldown, 0, 1, true);
}

void IceCannon::Unequip(TarnwellKartPhysics::ItemCaster* caster) {
    WeaponItem::Unequip(caster);
    Kart* kart = caster != nullptr ? caster->kart : nullptr;
    if (kart == nullptr) return;
    if (IceCannonBuff* beam = kart->Buffs.Get<IceCannonBuff>()) beam->Dispose();
}

void IceCannon::Activate(TarnwellKartPhysics::ItemCastProperties props) {
    WeaponItem::Activate(props);
    Kart* kart = castProps.castKart;
    if (kart == nullptr) return;
    if (kart->Weapon != nullptr) kart->Weapon->Use();
    // Has to be owned by a shared_ptr: the beam's timer and trail callbacks reach it through
    // weak_from_this.
    auto beam = std::make_shared<IceCannonBuff>(_settings.Clone());
    kart->Buffs.Add(beam)->Apply(kart, nullptr);
    // The shooter's kart fills both entity arguments; a kart with no network entity sends a
    // default id.
    const NetworkId entity = kart->NetworkEntity != nullptr ? kart->NetworkEntity->NetworkId() : NetworkId{};
    BuffEvent::Post(EventTargets::Others, EventReliability::ReliableOrdered, entity, entity,
                    static_cast<int>(PowerupType::IceCannon), beam->BuffId(), true, 0.0f);
}

}  // namespace Marvane
