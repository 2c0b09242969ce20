/*
 * Describes the buff event to the network layer and fills its six properties; unlike the booster
 * event, it accepts peers other than the entity's owner as senders.
 */
#include "netschema/BuffEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

BuffEvent::BuffEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& BuffEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The list order matches PropertyIndex, from Target at 0 to UpdatedDuration at 5. PowerupType
    // starts at -1, so its range must stay signed, and the default is 1 above that minimum.
    static const TypeDescriptor descriptor(
        TypeIdValue, "BuffEvent",
        {
            P::EntityRef("Target"),
            P::EntityRef("Source"),
            P::Integer("PowerupType", 9, 1, -1, 255),
            P::TextProperty("BuffId", Net::TextEncoding::Utf8, ShortTextMaxBytes),
            P::FlagProperty("IsAdded"),
            P::QuantizedFloat("UpdatedDuration", 15, 0.0f, 0.01f, 0.0f, 300.0f),
        },
        []() -> NetObject* { return new BuffEvent(); }, GlobalSenderRule::AnyPeer, EntitySenderRule::AnyPeerOnAttached,
        &DispatchEvent<BuffEvent, IBuffEventListener>);
    return descriptor;
}

void BuffEvent::SetFields(NetworkId target, NetworkId source, int powerupType, std::string_view buffId, bool isAdded,
                          float updatedDuration) {
    SetTarget(target);
    SetSource(source);
    SetPowerupType(powerupType);
    SetBuffId(buffId);
    SetIsAdded(isAdded);
    SetUpdatedDuration(updatedDuration);
}

}  // namespace Marvane
