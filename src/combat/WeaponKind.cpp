/*
 * Carries a weapon from being equipped to the damage it deals, as shared steps for the concrete
 * kinds. EquipWith puts a fresh record and a model into the kart's slot; LaunchStraight then
 * creates a networked projectile, initializes it from castProps and subscribes to its collisions.
 * A collision comes back through OnProjectileCollisionHandler, and HitParameters and DealDamage
 * turn a hit into damage on this peer and an event for the network. The free functions at the end
 * serve the buffs that go with hits and the protections a target may have.
 */
#include "combat/WeaponKind.h"

#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "combat/InvincibilityBuff.h"
#include "combat/ItemCaster.h"
#include "combat/KartWeapon.h"
#include "combat/SpawnedProjectile.h"
#include "combat/StatModifierBuff.h"
#include "karts/Kart.h"
#include "netschema/BuffEvent.h"
#include "netschema/WeaponUsedEvent.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/ProjectileProtocolToken.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

using TarnwellKartPhysics::Kart;

namespace {
// A null kart or one without a network entity gives the none id, which UseAndTell tests before it
// posts.
NetworkId EntityOf(const Kart* kart) {
    return kart != nullptr && kart->NetworkEntity != nullptr ? kart->NetworkEntity->NetworkId() : NetworkId{};
}
}  // namespace

void WeaponKind::Awake() {
    WeaponItem::Awake();
    // Looked up only when none is set, so a manager given through SetEventsManager before waking
    // is kept.
    if (_eventsManager == nullptr) _eventsManager = ServiceLocator::TryGet<CalendarEventsManager>();
}

// The base class is equipped even when the caster has no kart or the kart no slot; only the record
// and the model are then left out, and null is returned.
Engine::GameObject* WeaponKind::EquipWith(TarnwellKartPhysics::ItemCaster* caster, int charges, bool unlimitedCharges,
                                          float usageCooldown, float chargeCooldown, int cooldownCharges,
                                          bool increase) {
    WeaponItem::Equip(caster, charges, unlimitedCharges);
    Kart* kart = caster != nullptr ? caster->kart : nullptr;
    if (kart == nullptr || kart->Weapon == nullptr) return nullptr;
    // A new record for each equip, so charges and cooldown progress of an earlier weapon do not
    // carry over.
    auto props = std::make_shared<WeaponProperties>();
    props->Cooldown.Init(usageCooldown, chargeCooldown, cooldownCharges, increase);
    props->usageVFX = smokeVFXTemplate;
    props->item = this;
    props->charges = charges;
    props->unlimitedCharges = unlimitedCharges;
    props->projectileTemplate = projectileTemplate;
    kart->Weapon->UpdateLocally(static_cast<int>(powerupType), props);

    Engine::Transform* slot = GetAttachmentSlot(_attachmentSlot, kart);
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::GameObject* model = nullptr;
    if (engine != nullptr && !weaponTemplate.empty() && engine->Scenes().HasTemplate(weaponTemplate))
        model = engine->Scenes().Instantiate(weaponTemplate, slot);
    // Stands in for an empty or unregistered template name as well as a failed instantiation, so
    // the lines below have an object to place.
    if (model == nullptr) model = Engine::GameObject::Create(PowerupName(powerupType) + "Model", slot);
    model->transform()->SetLocalPosition({});
    model->transform()->SetLocalRotation(Engine::Quaternion::Identity());
    kart->Weapon->SetObject(model);
    return model;
}

SpawnedProjectile* WeaponKind::SpawnNetworked(Kart* caster, Engine::Vector3 position, Engine::Quaternion rotation) const {
    // The cast gives null both when no runtime is current and when it is of another class; either
    // way the error is logged and nothing is created.
    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    if (runtime == nullptr) {
        Engine::Debug::LogError("No running match runtime for the projectile of " + PowerupName(powerupType));
        return nullptr;
    }
    auto token = std::make_shared<ProjectileProtocolToken>();
    // The token goes in with the Instantiate call, and WeaponHitGuard reads the caster from it to
    // match a hit to its dealer. Zero stands for no caster.
    token->casterNetworkId = caster != nullptr ? caster->NetworkId : 0;
    Net::NetworkEntity* entity = runtime->Instantiate(projectileTemplate, token, position, rotation);
    Engine::GameObject* object = entity != nullptr ? entity->gameObject() : nullptr;
    return object != nullptr ? object->GetComponent<SpawnedProjectile>() : nullptr;
}

// The offset is turned by the cast rotation before it is added: with no rotation, a cast point of
// (10, 0, 5) and an offset of (0, 1, 2) give (10, 1, 7).
SpawnedProjectile* WeaponKind::LaunchStraight(float range, float speed) {
    if (projectileTemplate.empty()) return nullptr;
    SpawnedProjectile* projectile = SpawnNetworked(
        castProps.castKart, castProps.castPoint + castProps.castRotation * _projectileSpawnOffset, castProps.castRotation);
    if (projectile == nullptr) return nullptr;
    // Range and speed must be in castProps before Initialize receives it. They are written to the
    // member itself and stay there after the launch.
    castProps.projectileRange = range;
    castProps.projectileSpeed = speed;
    projectile->Initialize(castProps);
    ListenForHits(projectile);
    return projectile;
}

void WeaponKind::ListenForHits(SpawnedProjectile* projectile) {
    if (projectile == nullptr) return;
    // The handler holds a Ref and asks it again at each collision, so a projectile that outlasts
    // its kind finds null and the hit is passed over.
    Engine::Ref<WeaponKind> self(this);
    projectile->OnKartCollision.Subscribe(
        [self](SpawnedProjectile* shot, Kart* target) {
            if (WeaponKind* kind = self.Get()) kind->OnProjectileCollisionHandler(shot, target);
        },
        this);
}

// The local slot is used first. A caster without a network entity still uses its weapon here, but
// no event is posted for the others.
void WeaponKind::UseAndTell(Kart* caster, EntityEventTargets targets) const {
    if (caster == nullptr) return;
    if (caster->Weapon != nullptr) caster->Weapon->Use();
    const NetworkId entity = EntityOf(caster);
    if (!entity.IsNone()) WeaponUsedEvent::Post(entity, targets, entity);
}

DamageParameters WeaponKind::HitParameters(int damage, Kart* dealer, const SpawnedProjectile* projectile) const {
    DamageParameters parameters(damage, DamageReason(DamageReasonId::WeaponFromAnotherKart));
    parameters.DamageDealer = dealer;
    // Without a projectile the hit does not count as an air hit.
    parameters.AirProjectileHit = projectile != nullptr && projectile->projectileType == ProjectileType::Air;
    parameters.ProjectyleType = powerupType;
    return parameters;
}

// A target without health is left alone: no calendar check, no damage and no event.
void WeaponKind::DealDamage(Kart* target, DamageParameters& parameters, bool warn) const {
    if (target == nullptr || !target->Health) return;
    // Runs before the damage is applied and sent, so that a change it makes to the amount reaches
    // both this peer's copy and the event.
    if (_eventsManager != nullptr) _eventsManager->CheckDamageEvents(parameters.Reason.Id, parameters.Damage);
    target->Health->TakeDamage(parameters);
    if (NetworkGameplayManager* network = NetworkGameplayManager::Current())
        network->SendDamageEvent(target, parameters);
    else if (warn)
        Engine::Debug::LogWarning(PowerupName(powerupType) + ": no network gameplay manager; the hit on " +
                                  target->KartName() + " stays on this peer");
}

// Silent on peers where the target is not the own kart, and when no sound manager is registered.
void WeaponKind::PlayImpact(SoundType sound, const Kart* target) {
    if (target == nullptr || !target->IsMyVehicle) return;
    auto* sounds = ServiceLocator::TryGet<SoundManager>();
    if (sounds == nullptr) return;
    auto parameters = std::make_shared<SoundParameters>();
    parameters->HighPriority = true;
    sounds->PlaySound3D(sound, target->transform()->position(), parameters);
}

void ApplyStatModifier(Kart* target, const BuffSettings& settings) {
    if (target == nullptr) return;
    // The running buff's own maxStacks decides, not that of the new settings. At 1 the old buff is
    // disposed and the new one starts afresh; at 3 the old one is left running and the new one is
    // added as well.
    if (StatModifierBuff* running = target->Buffs.GetStatModifier(settings.buffId))
        if (running->Settings().maxStacks <= 1) running->Dispose();
    target->Buffs.Add(std::make_shared<StatModifierBuff>(settings))->Apply(target, nullptr);
}

// Goes to the others only, so the caller has to put the buff on its own copy of the target itself.
// A missing source is sent as the none id.
void PostBuffAdded(const Kart* target, const Kart* source, PowerupType type, const std::string& buffId) {
    BuffEvent::Post(EventTargets::Others, EventReliability::ReliableOrdered, EntityOf(target), EntityOf(source),
                    static_cast<int>(type), buffId, true, 0.0f);
}

// A null kart counts as not invincible, so callers can ask before they have checked the target.
bool IsInvincible(const Kart* kart) { return kart != nullptr && kart->Buffs.Get<InvincibilityBuff>() != nullptr; }

bool HasPizzaProtection(const Kart* kart) { return kart != nullptr && kart->Health && kart->Health->HasPizzaProtection(); }

}  // namespace Marvane
