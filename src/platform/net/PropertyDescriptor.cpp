/*
 * Builds the descriptors of network properties and works out the room each one takes, in value
 * cells and in bits on the wire. The named builders start from Make, which sets just a name and a
 * kind, then fill in the settings that kind needs; whatever they leave alone keeps the struct's
 * default. The two size functions read those settings, so a setting changed after building changes
 * their answers too.
 */
#include "platform/net/PropertyDescriptor.h"

#include <utility>

namespace Marvane {

int PropertyDescriptor::CellCount() const {
    if (Kind == PropertyKind::Transform) return 3;
    // Smoothing adds a cell to a float only; Smoothed on another kind leaves the count as it is.
    if (Kind == PropertyKind::Float && Smoothed) return 2;
    return 1;
}

int PropertyDescriptor::ComputeWireBits() const {
    switch (Kind) {
    case PropertyKind::Integer: return Bits;
    // Quantized wins over Half if both are set; with neither, the float counts its full 32 bits.
    case PropertyKind::Float: return Quantized ? Bits : Half ? Net::HalfFloatBits : 32;
    case PropertyKind::Flag: return 1;
    case PropertyKind::Text:
        // A length prefix wide enough for MaxBytes, then eight bits a byte: a MaxBytes of 16 gives
        // 128 bits plus the prefix.
        return Net::BitsRequired(static_cast<std::uint32_t>(MaxBytes)) + static_cast<int>(MaxBytes) * 8;
    case PropertyKind::EntityReference:
    case PropertyKind::EntityNetworkId: return 64;
    case PropertyKind::Vector3: return 96;
    case PropertyKind::Rotation: return Net::CompactRotationBits;
    // At most: a position past the compact range travels raw.
    case PropertyKind::Transform:
        // Velocity has a cell but adds no bits here, and a transform with both parts off counts 0.
        return (TransformPosition ? Net::CompactPositionMaxBits : 0) + (TransformRotation ? Net::CompactRotationBits : 0);
    }
    return 0;
}

namespace {
PropertyDescriptor Make(std::string name, PropertyKind kind) {
    PropertyDescriptor p;
    p.Name = std::move(name);
    p.Kind = kind;
    return p;
}
}  // namespace

PropertyDescriptor PropertyDescriptor::Integer(std::string name, int bits, int offset, int min, int max) {
    PropertyDescriptor p = Make(std::move(name), PropertyKind::Integer);
    p.Bits = bits;
    p.Offset = offset;
    p.Min = min;
    p.Max = max;
    return p;
}

PropertyDescriptor PropertyDescriptor::RawInteger(std::string name) {
    return Make(std::move(name), PropertyKind::Integer);
}

PropertyDescriptor PropertyDescriptor::QuantizedFloat(std::string name, int bits, float offset, float step, float min,
                                                      float max) {
    PropertyDescriptor p = Make(std::move(name), PropertyKind::Float);
    // The bits must hold the top of the range after offset and step: for -10 to 10 with offset 10
    // and step 0.5, the largest value sent is 20 / 0.5 = 40, which needs 6 bits.
    p.Quantized = true;
    p.HasFloatRange = true;
    p.Bits = bits;
    p.FloatOffset = offset;
    p.Step = step;
    p.FloatMin = min;
    p.FloatMax = max;
    return p;
}

PropertyDescriptor PropertyDescriptor::RawFloat(std::string name) { return Make(std::move(name), PropertyKind::Float); }

PropertyDescriptor PropertyDescriptor::HalfFloat(std::string name) {
    PropertyDescriptor p = Make(std::move(name), PropertyKind::Float);
    p.Half = true;
    return p;
}

PropertyDescriptor PropertyDescriptor::FlagProperty(std::string name) {
    return Make(std::move(name), PropertyKind::Flag);
}

PropertyDescriptor PropertyDescriptor::TextProperty(std::string name, Net::TextEncoding encoding,
                                                    std::size_t maxBytes) {
    PropertyDescriptor p = Make(std::move(name), PropertyKind::Text);
    p.Encoding = encoding;
    p.MaxBytes = maxBytes;
    return p;
}

PropertyDescriptor PropertyDescriptor::EntityRef(std::string name) {
    return Make(std::move(name), PropertyKind::EntityReference);
}

PropertyDescriptor PropertyDescriptor::NetworkIdProperty(std::string name) {
    return Make(std::move(name), PropertyKind::EntityNetworkId);
}

PropertyDescriptor PropertyDescriptor::VectorProperty(std::string name) {
    return Make(std::move(name), PropertyKind::Vector3);
}

PropertyDescriptor PropertyDescriptor::RotationProperty(std::string name) {
    return Make(std::move(name), PropertyKind::Rotation);
}

PropertyDescriptor PropertyDescriptor::TransformProperty(std::string name, bool position, bool rotation) {
    PropertyDescriptor p = Make(std::move(name), PropertyKind::Transform);
    p.TransformPosition = position;
    p.TransformRotation = rotation;
    p.Space = TransformSpace::Local;
    return p;
}

}  // namespace Marvane
