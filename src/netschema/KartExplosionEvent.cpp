/*
 * Describes the kart explosion event: its single position field, who may send it, and the listener
 * interface it is dispatched to.
 */
#include "netschema/KartExplosionEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

KartExplosionEvent::KartExplosionEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& KartExplosionEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    // Built on the first call and shared afterwards, so every event of this type refers to the
    // same descriptor object.
    static const TypeDescriptor descriptor(
        TypeIdValue, "KartExplosionEvent",
        {
            P::VectorProperty("Position"),
        },
        []() -> NetObject* { return new KartExplosionEvent(); }, GlobalSenderRule::AnyPeer,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<KartExplosionEvent, IKartExplosionEventListener>);
    return descriptor;
}

void KartExplosionEvent::SetFields(Engine::Vector3 position) { SetPosition(position); }

}  // namespace Marvane
