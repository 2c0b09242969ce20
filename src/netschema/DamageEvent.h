#pragma once

#include "netschema/EventForms.h"

namespace Marvane {

class DamageEvent;

class IDamageEventListener {
public:
    virtual ~IDamageEventListener() = default;
    virtual void OnEvent(const DamageEvent& evnt) = 0;
};

// A hit that the sending peer decided and already applied to its own copy of the target kart.
class DamageEvent final : public NetworkEvent,
                          public EventForms<DamageEvent, true, false, NetworkId, NetworkId, int, bool, int, bool, int> {
public:
    static constexpr int TypeIdValue = 18;
    enum PropertyIndex : int {
        TargetKartIdProperty,
        DamageDealerIdProperty,
        DamageProperty,
        AirProjectileHitProperty,
        ProjectileTypeProperty,
        IgnoreDamageReductionProperty,
        ReasonProperty
    };

    DamageEvent();
    static const TypeDescriptor& StaticDescriptor();

    // Network id of the damaged kart's entity.
    NetworkId TargetKartId() const { return IdValue(TargetKartIdProperty); }
    void SetTargetKartId(NetworkId value) { SetIdValue(TargetKartIdProperty, value); }
    // Network id of the dealing kart's entity; none without a dealer.
    NetworkId DamageDealerId() const { return IdValue(DamageDealerIdProperty); }
    void SetDamageDealerId(NetworkId value) { SetIdValue(DamageDealerIdProperty, value); }
    // Requested damage in health points; 0..1000.
    int Damage() const { return IntValue(DamageProperty); }
    void SetDamage(int value) { SetIntValue(DamageProperty, value); }
    // The hit came from an air projectile.
    bool AirProjectileHit() const { return BoolValue(AirProjectileHitProperty); }
    void SetAirProjectileHit(bool value) { SetBoolValue(AirProjectileHitProperty, value); }
    // Pickup kind of the weapon that hit; -1 for rams and environment damage; -1..255.
    int ProjectileType() const { return IntValue(ProjectileTypeProperty); }
    void SetProjectileType(int value) { SetIntValue(ProjectileTypeProperty, value); }
    // The receiver applies the damage without its durability reduction.
    bool IgnoreDamageReduction() const { return BoolValue(IgnoreDamageReductionProperty); }
    void SetIgnoreDamageReduction(bool value) { SetBoolValue(IgnoreDamageReductionProperty, value); }
    // Damage reason id; 0..10.
    int Reason() const { return IntValue(ReasonProperty); }
    void SetReason(int value) { SetIntValue(ReasonProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(NetworkId targetKartId, NetworkId damageDealerId, int damage, bool airProjectileHit,
                   int projectileType, bool ignoreDamageReduction, int reason);
};

}  // namespace Marvane
