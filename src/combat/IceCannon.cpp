#include "combat/IceCannon.h"

#include <memory>

#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "combat/IceCannonBuff.h"
#include "combat/ItemCaster.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "netschema/BuffEvent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

void IceCannon::Awake() {
    WeaponItem::Awake();
    _settings.configurable.Initialize();
    if (ServiceLocator::TryGet<TitleDataManager>() != nullptr && _settings.buffSettings)
        _settings.buffSettings->Initialize(*_settings.buffSettings);
}

void IceCannon::OnDestroy() { _settings.Dispose(); }

void IceCannon::Equip(TarnwellKartPhysics::ItemCaster* caster, int, bool) {
    WeaponItem::Equip(caster, 1, true);
    Kart* kart = caster != nullptr ? caster->kart : nullptr;
    if (kart == nullptr || kart->Weapon == nullptr) return;
    auto props = std::make_shared<WeaponProperties>();
    props->Cooldown.Init(_settings.configurable.cooldown, 0, 1, true);
    props->item = this;
    props->charges = 1;
    props->unlimitedCharges = true;
    kart->Weapon->UpdateLocally(static_cast<int>(powerupType), props);

    Engine::Transform* slot = GetAttachmentSlot(_attachmentSlot, kart);
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::GameObject* model = nullptr;
    if (engine != nullptr && !weaponTemplate.empty() && engine->Scenes().HasTemplate(weaponTemplate))
        model = engine->Scenes().Instantiate(weaponTemplate, slot);
    if (model == nullptr) model = Engine::GameObject::Create("IceCannonModel", slot);
    model->transform()->SetLocalPosition({});
    model->transform()->SetLocalRotation(Engine::Quaternion::Identity());
    kart->Weapon->SetObject(model);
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
    auto beam = std::make_shared<IceCannonBuff>(_settings.Clone());
    kart->Buffs.Add(beam)->Apply(kart, nullptr);
    const NetworkId entity = kart->NetworkEntity != nullptr ? kart->NetworkEntity->NetworkId() : NetworkId{};
    BuffEvent::Post(EventTargets::Others, EventReliability::ReliableOrdered, entity, entity,
                    static_cast<int>(PowerupType::IceCannon), beam->BuffId(), true, 0.0f);
}

}  // namespace Marvane
