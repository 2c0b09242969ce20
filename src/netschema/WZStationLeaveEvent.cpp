/*
 * Defines the station leave event, whose only payload is a network id, along with its sender rules
 * and its dispatch to the listener interface.
 */
#include "netschema/WZStationLeaveEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

WZStationLeaveEvent::WZStationLeaveEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& WZStationLeaveEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    // Built once, on first use; the factory creates an event whose constructor refers back to this
    // same descriptor.
    static const TypeDescriptor descriptor(
        TypeIdValue, "WZStationLeaveEvent",
        {
            P::NetworkIdProperty("UserNetworkID"),
        },
        []() -> NetObject* { return new WZStationLeaveEvent(); }, GlobalSenderRule::AnyPeer,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<WZStationLeaveEvent, IWZStationLeaveEventListener>);
    return descriptor;
}

void WZStationLeaveEvent::SetFields(NetworkId userNetworkID) { SetUserNetworkID(userNetworkID); }

}  // namespace Marvane
