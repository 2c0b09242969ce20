/*
 * Builds the one shared descriptor that each item giver state passes to its base, and through
 * which its pool factory makes new instances.
 */
#include "netschema/ItemGiverState.h"

namespace Marvane {

ItemGiverState::ItemGiverState() : NetworkState(StaticDescriptor()) {}

const TypeDescriptor& ItemGiverState::StaticDescriptor() {
    using P = PropertyDescriptor;
    // Entries must stay in PropertyIndex order, Transform 0 and CanBeGiven 1, because the
    // accessors address values by that index.
    static const TypeDescriptor descriptor(TypeIdValue, "ItemGiverState", TypeKind::State,
                                           {
                                               P::TransformProperty("Transform", true, true).Smooth(10.0f),
                                               P::FlagProperty("CanBeGiven").WithFilter(FilterProxies),
                                           },
                                           []() -> NetObject* { return new ItemGiverState(); });
    return descriptor;
}

}  // namespace Marvane
