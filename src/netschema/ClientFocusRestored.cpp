/*
 * Describes an event without fields, whose arrival is the whole message; its global form is
 * refused when the running runtime is not a client.
 */
#include "netschema/ClientFocusRestored.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

ClientFocusRestored::ClientFocusRestored() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& ClientFocusRestored::StaticDescriptor() {
    static const TypeDescriptor descriptor(
        TypeIdValue, "ClientFocusRestored", {}, []() -> NetObject* { return new ClientFocusRestored(); },
        GlobalSenderRule::ClientsOnly, EntitySenderRule::AnyPeerOnAttached,
        &DispatchEvent<ClientFocusRestored, IClientFocusRestoredListener>);
    return descriptor;
}

// Empty but required: EventForms::Finish calls SetFields before it sends.
void ClientFocusRestored::SetFields() {}

}  // namespace Marvane
