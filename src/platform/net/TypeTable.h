#pragma once

#include <array>
#include <cstddef>

#include "platform/net/TypeDescriptor.h"

namespace Marvane {

// The wire types of one schema by type id, for the decoders to find a received id in. A type id
// travels in 7 bits, so ids 1..127 fit; 0 is no type.
class TypeTable {
public:
    static constexpr int Capacity = 128;

    // False, leaving the table as it was, for an id out of range or already taken.
    bool Add(const TypeDescriptor& type) {
        int id = type.TypeId();
        if (id <= 0 || id >= Capacity || _types[static_cast<std::size_t>(id)] != nullptr) return false;
        _types[static_cast<std::size_t>(id)] = &type;
        return true;
    }
    // The type of the id; none for an id no type of the table has.
    const TypeDescriptor* Find(int typeId) const {
        return typeId > 0 && typeId < Capacity ? _types[static_cast<std::size_t>(typeId)] : nullptr;
    }
    void Clear() { _types.fill(nullptr); }

private:
    std::array<const TypeDescriptor*, Capacity> _types{};
};

}  // namespace Marvane
