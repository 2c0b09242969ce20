/*
 * Moves chosen properties of a replicated object to and from bit streams. A mask names the
 * properties, with bit i standing for the property of index i. WriteUpdate cuts the mask with
 * FitUpdate to what the stream can take and reports what it wrote, while ReadUpdate decodes into
 * _scratch and touches the live cells only after success.
 */
#include "netschema/NetworkState.h"

#include <algorithm>
#include <bit>

namespace Marvane {

NetworkState::NetworkState(const TypeDescriptor& descriptor)
    : NetObject(descriptor), _scratch(static_cast<std::size_t>(descriptor.CellCount())) {
    TrackChanges(true);
}

std::uint32_t NetworkState::FilterMask(std::uint32_t filterBits) const {
    std::uint32_t mask = 0;
    for (const PropertyDescriptor& p : Descriptor().Properties()) {
        if ((p.Filter & filterBits) != 0) mask |= 1u << p.Index;
    }
    return mask;
}

int NetworkState::UpdateBits(std::uint32_t mask) const {
    const TypeDescriptor& d = Descriptor();
    int bits = TypeDescriptor::UpdateCountBits;
    // m &= m - 1 clears the lowest set bit, so mask 0b101 visits index 0, then 2.
    for (std::uint32_t m = mask; m != 0; m &= m - 1) {
        bits += d.IndexBits() + d.Property(std::countr_zero(m)).WireBits();
    }
    return bits;
}

std::uint32_t NetworkState::FitUpdate(std::uint32_t mask, std::size_t bitsAvailable) const {
    const TypeDescriptor& d = Descriptor();
    std::size_t limit = std::min<std::size_t>(bitsAvailable, TypeDescriptor::MaxUpdateBits);
    std::size_t bits = TypeDescriptor::UpdateCountBits;
    if (bits > limit) return 0;
    std::uint32_t fitted = 0;
    int count = 0;
    // Bits past the last property are dropped. A count of 32 is handled apart, because shifting a
    // 32-bit value by 32 is undefined.
    for (std::uint32_t m = mask & ((d.PropertyCount() >= 32) ? ~0u : ((1u << d.PropertyCount()) - 1u)); m != 0;
         m &= m - 1) {
        if (count == TypeDescriptor::MaxUpdateProperties) break;
        int index = std::countr_zero(m);
        std::size_t cost = static_cast<std::size_t>(d.IndexBits() + d.Property(index).WireBits());
        // Skips instead of stopping, since a cheaper property may still fit: with 20 bits left, a
        // cost of 30 is passed over and a later 10 is taken.
        if (bits + cost > limit) continue;
        bits += cost;
        fitted |= 1u << index;
        ++count;
    }
    return fitted;
}

std::uint32_t NetworkState::WriteUpdate(Net::BitWriter& writer, std::uint32_t mask) {
    if (writer.BitsAvailable() < static_cast<std::size_t>(TypeDescriptor::UpdateCountBits)) return 0;
    std::uint32_t fitted = FitUpdate(mask, writer.BitsAvailable());
    Net::WriteStream stream(writer);
    std::uint32_t written = fitted;
    if (!SerializeUpdate(stream, written, CellData())) return 0;
    return fitted;
}

std::optional<std::uint32_t> NetworkState::ReadUpdate(Net::BitReader& reader) {
    // Starting from the current cells keeps the values of properties that the update does not
    // carry.
    std::copy_n(CellData(), _scratch.size(), _scratch.begin());
    Net::ReadStream stream(reader);
    std::uint32_t received = 0;
    if (!SerializeUpdate(stream, received, _scratch.data())) return std::nullopt;
    std::copy(_scratch.begin(), _scratch.end(), CellData());
    return received;
}

}  // namespace Marvane
