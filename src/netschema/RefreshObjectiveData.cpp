/*
 * Defines the wire layout, sender rules and dispatch of the objective refresh event, with one
 * setter that fills both fields.
 */
#include "netschema/RefreshObjectiveData.h"

#include "platform/net/EventDispatch.h"

namespace Marvane {

RefreshObjectiveData::RefreshObjectiveData() : NetworkEvent(StaticDescriptor()) {}

const TypeDescriptor& RefreshObjectiveData::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The -1 to 255 range has 257 values, one too many for 8 bits; 2048 / 0.01 gives 204800 steps,
    // which need 18 bits.
    static const TypeDescriptor descriptor(
        TypeIdValue, "RefreshObjectiveData",
        {
            P::Integer("id", 9, 1, -1, 255),
            P::QuantizedFloat("time", 18, 0.0f, 0.01f, 0.0f, 2048.0f),
        },
        []() -> NetObject* { return new RefreshObjectiveData(); }, GlobalSenderRule::ServerOnly,
        EntitySenderRule::AnyPeerOnAttached, &DispatchEvent<RefreshObjectiveData, IRefreshObjectiveDataListener>);
    return descriptor;
}

void RefreshObjectiveData::SetFields(int id, float time) {
    SetId(id);
    SetTime(time);
}

}  // namespace Marvane
