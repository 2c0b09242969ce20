/*
 * Describes the event that tells of a kart's collision: its type, the kart, and the impact speed
 * as a whole number from 0 to 100.
 */
#include "netschema/CollisionEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

CollisionEvent::CollisionEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& CollisionEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The factory's constructor calls StaticDescriptor again, so it may run only after this
    // initialisation ends; re-entering it earlier is undefined behaviour.
    static const TypeDescriptor descriptor(
        TypeIdValue, "CollisionEvent",
        {
            P::Integer("Type", 4, 0, 0, 10),
            P::EntityRef("Source"),
            P::Integer("RelativeVelocityMagnitude", 7, 0, 0, 100),
        },
        []() -> NetObject* { return new CollisionEvent(); }, GlobalSenderRule::AnyPeer,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<CollisionEvent, ICollisionEventListener>);
    return descriptor;
}

void CollisionEvent::SetFields(int type, NetworkId source, int relativeVelocityMagnitude) {
    SetType(type);
    SetSource(source);
    SetRelativeVelocityMagnitude(relativeVelocityMagnitude);
}

}  // namespace Marvane
