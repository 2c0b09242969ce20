/*
 * Describes an event with a single entity reference to the network runtime, through one descriptor
 * that is built on first use and shared by its instances.
 */
#include "netschema/WeaponUsedEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

WeaponUsedEvent::WeaponUsedEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& WeaponUsedEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The sender rules admit no global sends, and on an entity only those of its owner.
    static const TypeDescriptor descriptor(
        TypeIdValue, "WeaponUsedEvent",
        {
            P::EntityRef("weaponUser"),
        },
        []() -> NetObject* { return new WeaponUsedEvent(); }, GlobalSenderRule::None, EntitySenderRule::OwnerOnly,
        &DispatchEvent<WeaponUsedEvent, IWeaponUsedEventListener>);
    return descriptor;
}

void WeaponUsedEvent::SetFields(NetworkId weaponUser) { SetWeaponUser(weaponUser); }

}  // namespace Marvane
