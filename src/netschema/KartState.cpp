/*
 * Lays out the replicated kart fields once, in a descriptor shared by all kart states.
 */
#include "netschema/KartState.h"

namespace Marvane {

KartState::KartState() : NetworkState(StaticDescriptor()) {}

const TypeDescriptor& KartState::StaticDescriptor() {
    using P = PropertyDescriptor;
    // The order must match PropertyIndex, since the accessors pass those indexes. Each bit width
    // has to cover its range: Health 0..2047 fills 11 bits exactly, Weapon and Booster shift
    // -1..255 by 1 to 0..256 and so need 9, and EnginePitch has 601 steps of 0.01 between -3 and
    // 3, which fit in 10.
    static const TypeDescriptor descriptor(TypeIdValue, "KartState", TypeKind::State,
                                           {
                                               P::TransformProperty("Transform", true, false).Smooth(22.0f),
                                               P::RotationProperty("Rotation"),
                                               P::Integer("Health", 11, 0, 0, 2047),
                                               P::Integer("Weapon", 9, 1, -1, 255),
                                               P::Integer("Booster", 9, 1, -1, 255),
                                               P::FlagProperty("Active"),
                                               P::FlagProperty("Invincible"),
                                               P::FlagProperty("CanMove"),
                                               P::QuantizedFloat("EnginePitch", 10, 3.0f, 0.01f, -3.0f, 3.0f),
                                               P::HalfFloat("VelocityMagnitude").Smooth(10.0f),
                                           },
                                           []() -> NetObject* { return new KartState(); });
    return descriptor;
}

}  // namespace Marvane
