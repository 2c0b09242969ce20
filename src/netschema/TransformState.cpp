/*
 * Describes the moving object's state as a single smoothed transform property and supplies its
 * factory.
 */
#include "netschema/TransformState.h"

namespace Marvane {

TransformState::TransformState() : NetworkState(StaticDescriptor()) {}

const TypeDescriptor& TransformState::StaticDescriptor() {
    // One shared descriptor, built on the first call and used by every instance.
    static const TypeDescriptor descriptor(
        TypeIdValue, "TransformState", TypeKind::State,
        {PropertyDescriptor::TransformProperty("Transform", true, true).Smooth(30.0f)},
        []() -> NetObject* { return new TransformState(); });
    return descriptor;
}

}  // namespace Marvane
