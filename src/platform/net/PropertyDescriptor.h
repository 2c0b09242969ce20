#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "platform/net/BitStream.h"

namespace Marvane {

enum class PropertyKind : std::uint8_t {
    Integer,
    Float,
    Flag,
    Text,
    EntityReference,  // a network entity or none; travels as its network id
    EntityNetworkId,  // a 64-bit network id; 0 is none
    Vector3,
    Rotation,   // a quaternion
    Transform,  // position, rotation and velocity, bound to a scene transform
};

enum class TransformSpace : std::uint8_t { Local, World };

// Replication filter bits: to the entity's controller, to proxies (peers that neither own nor
// control the entity).
inline constexpr std::uint32_t FilterController = 0x80000000u;
inline constexpr std::uint32_t FilterProxies = 0x40000000u;
inline constexpr std::uint32_t FilterEveryone = FilterController | FilterProxies;

// One property of a state, command part or event: its place, its kind and the kind's settings.
struct PropertyDescriptor {
    std::string Name;  // also the key of its change callback
    int Index = 0;     // place in the type's property list
    int FirstCell = 0;
    PropertyKind Kind = PropertyKind::Integer;
    int Priority = 1;
    std::uint32_t Filter = FilterEveryone;

    // Integer: value + Offset travels in Bits bits; the setter clamps to Min..Max. Bits 32 with no
    // range is the raw form.
    int Bits = 32;
    int Offset = 0;
    int Min = INT_MIN;
    int Max = INT_MAX;

    // Float: raw 32 bits, half precision (16 bits), or quantised (trunc((value + FloatOffset) /
    // Step) in Bits bits). A float with a range is clamped by its setter.
    bool Quantized = false;
    bool Half = false;
    bool HasFloatRange = false;
    float Step = 0.0f;
    float FloatOffset = 0.0f;
    float FloatMin = 0.0f;
    float FloatMax = 0.0f;

    // Smoothing on proxies (states only); a smoothed float keeps a second cell, the last value received.
    bool Smoothed = false;
    float SnapDistance = 0.0f;

    // Text.
    Net::TextEncoding Encoding = Net::TextEncoding::Ascii;
    std::size_t MaxBytes = 0;
    int TextSlot = -1;

    // Transform.
    bool TransformPosition = true;
    bool TransformRotation = true;
    TransformSpace Space = TransformSpace::Local;

    // Value cells taken: a transform three (position, rotation, velocity), a smoothed float two.
    int CellCount() const;
    // Bits the value takes on the wire (a text at its longest).
    int WireBits() const { return CachedWireBits >= 0 ? CachedWireBits : ComputeWireBits(); }
    int ComputeWireBits() const;
    // Set once the property joins its type's table; update packing reads it for every property.
    int CachedWireBits = -1;

    // ---- Table rows --------------------------------------------------------------------------
    static PropertyDescriptor Integer(std::string name, int bits, int offset, int min, int max);
    static PropertyDescriptor RawInteger(std::string name);
    static PropertyDescriptor QuantizedFloat(std::string name, int bits, float offset, float step, float min,
                                             float max);
    static PropertyDescriptor RawFloat(std::string name);
    // Any value, carried to three significant digits (up to 65504).
    static PropertyDescriptor HalfFloat(std::string name);
    static PropertyDescriptor FlagProperty(std::string name);
    static PropertyDescriptor TextProperty(std::string name, Net::TextEncoding encoding, std::size_t maxBytes);
    static PropertyDescriptor EntityRef(std::string name);
    static PropertyDescriptor NetworkIdProperty(std::string name);
    static PropertyDescriptor VectorProperty(std::string name);
    static PropertyDescriptor RotationProperty(std::string name);
    static PropertyDescriptor TransformProperty(std::string name, bool position, bool rotation);

    PropertyDescriptor& Smooth(float snapDistance) {
        Smoothed = true;
        SnapDistance = snapDistance;
        return *this;
    }
    PropertyDescriptor& WithFilter(std::uint32_t filter) {
        Filter = filter;
        return *this;
    }
};

}  // namespace Marvane
