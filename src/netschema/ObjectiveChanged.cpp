/*
 * Describes the three-value objective event to the network layer and gives it a factory and a
 * dispatcher, all in one descriptor shared by its instances.
 */
#include "netschema/ObjectiveChanged.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

ObjectiveChanged::ObjectiveChanged() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& ObjectiveChanged::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The order must match PropertyIndex. The id range -1..255 has 257 values, one too many for 8
    // bits, so it takes 9.
    static const TypeDescriptor descriptor(
        TypeIdValue, "ObjectiveChanged",
        {
            P::Integer("id", 9, 1, -1, 255),
            P::Integer("duration", 14, 0, 0, 10000),
            P::FlagProperty("isLast"),
        },
        []() -> NetObject* { return new ObjectiveChanged(); }, GlobalSenderRule::ServerOnly, EntitySenderRule::None,
        &DispatchEvent<ObjectiveChanged, IObjectiveChangedListener>);
    return descriptor;
}

void ObjectiveChanged::SetFields(int id, int duration, bool isLast) {
    SetId(id);
    SetDuration(duration);
    SetIsLast(isLast);
}

}  // namespace Marvane
