/*
 * Describes a field-free signal for clients to raise globally; elsewhere CreateGlobal throws
 * before it takes an instance.
 */
#include "netschema/ClientReadyEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

ClientReadyEvent::ClientReadyEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& ClientReadyEvent::StaticDescriptor() {
    // One descriptor serves the whole program: TakeInstance compares its address with that of a
    // new instance's descriptor.
    static const TypeDescriptor descriptor(
        TypeIdValue, "ClientReadyEvent", {}, []() -> NetObject* { return new ClientReadyEvent(); },
        GlobalSenderRule::ClientsOnly, EntitySenderRule::AnyPeerOnAttached,
        &DispatchEvent<ClientReadyEvent, IClientReadyEventListener>);
    return descriptor;
}

void ClientReadyEvent::SetFields() {}

}  // namespace Marvane
