#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/sound/SoundSettings.h"
#include "combat/ItemFamilies.h"
#include "match/KartHealth.h"
#include "platform/engine/Math.h"
#include "platform/net/EventTargets.h"

namespace Engine {
class GameObject;
}

namespace Marvane {

class CalendarEventsManager;
class SpawnedProjectile;
struct BuffSettings;

// What every weapon kind of the catalogue does alike: fill the kart's slot with a fresh record
// and mount the model, create its networked projectiles with the caster's token, and turn a hit
// into the damage every peer applies.
class WeaponKind : public WeaponItem {
public:
    TarnwellKartPhysics::WeaponAttachmentSlot _attachmentSlot = TarnwellKartPhysics::WeaponAttachmentSlot::Roof;
    // Template of the projectile (a spawnable entity; the popcorn's is local); empty for none.
    std::string projectileTemplate;
    // Template of the model mounted on the kart; a bare object stands in when it is empty.
    std::string weaponTemplate;
    // Where the muzzle is, in the cast rotation's frame.
    Engine::Vector3 _projectileSpawnOffset{};
    // The usage effect the slot shows at the model on every use.
    std::string smokeVFXTemplate;

    void Awake() override;

    // The impact sound at the target, high priority, when the target is the own kart.
    static void PlayImpact(SoundType sound, const TarnwellKartPhysics::Kart* target);

    // The calendar's damage events, for tests that run without the service registry's one.
    void SetEventsManager(CalendarEventsManager* events) { _eventsManager = events; }

protected:
    // The slot gets a record paced as CompositeCooldown::Init says, and the model; returns the
    // model (none without a kart or a slot).
    Engine::GameObject* EquipWith(TarnwellKartPhysics::ItemCaster* caster, int charges, bool unlimitedCharges,
                                  float usageCooldown, float chargeCooldown, int cooldownCharges, bool increase);
    // The kind's projectile, created through the match runtime at that pose with the caster's
    // token; none (with an error) when no runtime runs or the template is unknown.
    SpawnedProjectile* SpawnNetworked(TarnwellKartPhysics::Kart* caster, Engine::Vector3 position,
                                      Engine::Quaternion rotation) const;
    // Subscribes this kind's hit handler to the projectile, once.
    void ListenForHits(SpawnedProjectile* projectile);
    // One projectile from the cast point at the kind's spawn offset, flying `range` at `speed`,
    // its hits heard by this kind; none without a template or a runtime.
    SpawnedProjectile* LaunchStraight(float range, float speed);
    // The slot's use and the replay for the other peers.
    void UseAndTell(TarnwellKartPhysics::Kart* caster, EntityEventTargets targets = EntityEventTargets::Everyone) const;

    // The parameters of a weapon hit from another kart, dealt by `dealer`.
    DamageParameters HitParameters(int damage, TarnwellKartPhysics::Kart* dealer, const SpawnedProjectile* projectile) const;
    // The calendar's scaling, the target's copy and the other peers: the hit road of every kind.
    // `warn`: say so when there is no network handler to send it.
    void DealDamage(TarnwellKartPhysics::Kart* target, DamageParameters& parameters, bool warn) const;
    CalendarEventsManager* _eventsManager = nullptr;
};

// The stat debuff a hit puts on its target: a running one of that id with one stack or less
// goes first.
void ApplyStatModifier(TarnwellKartPhysics::Kart* target, const BuffSettings& settings);
// Tells the other peers of a buff this peer added.
void PostBuffAdded(const TarnwellKartPhysics::Kart* target, const TarnwellKartPhysics::Kart* source, PowerupType type,
                   const std::string& buffId);
bool IsInvincible(const TarnwellKartPhysics::Kart* kart);
bool HasPizzaProtection(const TarnwellKartPhysics::Kart* kart);

}  // namespace Marvane
