/*
 * Describes a hit as seven fields, from target and dealer to reason. It exists only in global
 * form: the false flag given to EventForms removes the entity forms at compile time, and any peer
 * may raise it.
 */
#include "netschema/DamageEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

DamageEvent::DamageEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& DamageEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    static const TypeDescriptor descriptor(
        TypeIdValue, "DamageEvent",
        {
            P::NetworkIdProperty("TargetKartId"),
            P::NetworkIdProperty("DamageDealerId"),
            P::Integer("Damage", 10, 0, 0, 1000),
            P::FlagProperty("AirProjectileHit"),
            P::Integer("ProjectileType", 9, 1, -1, 255),
            P::FlagProperty("IgnoreDamageReduction"),
            P::Integer("Reason", 4, 0, 0, 10),
        },
        []() -> NetObject* { return new DamageEvent(); }, GlobalSenderRule::AnyPeer, EntitySenderRule::None,
        &DispatchEvent<DamageEvent, IDamageEventListener>);
    return descriptor;
}

// Finish passes the values by position. Both ids share a type, as do damage, projectile type and
// reason, so a wrong order would still compile; keep it equal to the Fields list in the header.
void DamageEvent::SetFields(NetworkId targetKartId, NetworkId damageDealerId, int damage, bool airProjectileHit,
                            int projectileType, bool ignoreDamageReduction, int reason) {
    SetTargetKartId(targetKartId);
    SetDamageDealerId(damageDealerId);
    SetDamage(damage);
    SetAirProjectileHit(airProjectileHit);
    SetProjectileType(projectileType);
    SetIgnoreDamageReduction(ignoreDamageReduction);
    SetReason(reason);
}

}  // namespace Marvane
