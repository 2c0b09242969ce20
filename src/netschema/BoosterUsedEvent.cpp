/*
 * Describes the booster event to the network layer: its two properties, who may send it, how to
 * create one and how to hand it to listeners.
 */
#include "netschema/BoosterUsedEvent.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

BoosterUsedEvent::BoosterUsedEvent() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& BoosterUsedEvent::StaticDescriptor() {
    using P = PropertyDescriptor;
    // Listed in the order of PropertyIndex, whose values the accessors use, so a new property
    // needs the same place in both.
    static const TypeDescriptor descriptor(
        TypeIdValue, "BoosterUsedEvent",
        {
            P::EntityRef("boosterUser"),
            P::QuantizedFloat("buffDuration", 14, 0.0f, 0.01f, 0.0f, 128.0f),
        },
        []() -> NetObject* { return new BoosterUsedEvent(); }, GlobalSenderRule::None, EntitySenderRule::OwnerOnly,
        &DispatchEvent<BoosterUsedEvent, IBoosterUsedEventListener>);
    return descriptor;
}

void BoosterUsedEvent::SetFields(NetworkId boosterUser, float buffDuration) {
    SetBoosterUser(boosterUser);
    SetBuffDuration(buffDuration);
}

}  // namespace Marvane
