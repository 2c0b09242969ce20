/*
 * Holds a state's callbacks and moves its values between the cells and bit-packed updates.
 * Property sets travel as masks, bit i standing for property index i: FitUpdate trims one to the
 * room left, WriteUpdate encodes the result and ReadUpdate returns the mask it decoded. Storing
 * values raises nothing here, so RaiseCallbacks needs its own call.
 */
#include "platform/net/NetworkState.h"

#include <algorithm>
#include <bit>

namespace Marvane {

NetworkState::NetworkState(const TypeDescriptor& descriptor)
    : NetObject(descriptor), _scratch(static_cast<std::size_t>(descriptor.CellCount())) {
    TrackChanges(true);
}

StateCallbackToken NetworkState::AddCallback(std::string_view property, Callback callback, const void* owner) {
    const PropertyDescriptor* p = Descriptor().FindProperty(property);
    if (p == nullptr || !callback) return 0;
    // The vector grows only once, from empty to full size, so a callback that adds another during
    // a raise cannot move the event being raised.
    if (_callbacks.empty()) _callbacks.resize(static_cast<std::size_t>(Descriptor().PropertyCount()));
    // Tokens of different properties never collide: the property index rides in the low byte.
    Engine::EventToken inner = _callbacks[static_cast<std::size_t>(p->Index)].Subscribe(std::move(callback), owner);
    // Inner token 3 on property 2 gives 0x302; RemoveCallback takes 2 back from the low byte and 3
    // from the shift.
    return (inner << 8) | static_cast<StateCallbackToken>(p->Index);
}

void NetworkState::RemoveCallback(std::string_view property, const void* owner) {
    const PropertyDescriptor* p = Descriptor().FindProperty(property);
    if (p == nullptr || _callbacks.empty()) return;
    Engine::Event<>& event = _callbacks[static_cast<std::size_t>(p->Index)];
    if (owner != nullptr) {
        event.UnsubscribeOwner(owner);
    } else {
        event.Clear();
    }
}

void NetworkState::RemoveCallback(StateCallbackToken token) {
    std::size_t index = token & 0xFF;
    if (token == 0 || index >= _callbacks.size()) return;
    _callbacks[index].Unsubscribe(token >> 8);
}

void NetworkState::RemoveAllCallbacks(const void* owner) {
    for (Engine::Event<>& event : _callbacks) {
        if (owner != nullptr) {
            event.UnsubscribeOwner(owner);
        } else {
            event.Clear();
        }
    }
}

void NetworkState::RaiseCallbacks(std::uint32_t mask) {
    // Clearing the lowest set bit each round makes a mask of 0b1010 raise property 1, then 3.
    for (std::uint32_t m = mask; m != 0; m &= m - 1) {
        auto index = static_cast<std::size_t>(std::countr_zero(m));
        // Looked up each time: a callback may add the first callback of another property.
        if (index < _callbacks.size()) _callbacks[index].Raise();
    }
}

bool NetworkState::HasCallbacks(int property) const {
    auto index = static_cast<std::size_t>(property);
    return index < _callbacks.size() && _callbacks[index].HasSubscribers();
}

void NetworkState::StoreReceived(int property, const ValueCell* cells) {
    const PropertyDescriptor& p = Descriptor().Property(property);
    ValueCell* mine = CellData() + p.FirstCell;
    if (p.Kind == PropertyKind::Float && p.Smoothed) {
        // Cell 0 holds the shown value and cell 1 the received one, so the incoming cell 0 lands
        // in cell 1.
        mine[1].Float = cells[0].Float;
        return;
    }
    if (p.Kind == PropertyKind::Transform) {
        if (p.TransformPosition) mine[0].Vector = cells[0].Vector;
        if (p.TransformRotation) mine[1].Rotation = cells[1].Rotation;
        return;
    }
    mine[0] = cells[0];
}

void NetworkState::SetShownFloat(int property, float value) {
    CellData()[Descriptor().Property(property).FirstCell].Float = value;
}

float NetworkState::ReceivedFloat(int property) const {
    const PropertyDescriptor& p = Descriptor().Property(property);
    return Cells()[static_cast<std::size_t>(p.FirstCell + (p.Smoothed ? 1 : 0))].Float;
}

std::uint32_t NetworkState::FilterMask(std::uint32_t filterBits) const {
    std::uint32_t mask = 0;
    for (const PropertyDescriptor& p : Descriptor().Properties()) {
        if ((p.Filter & filterBits) != 0) mask |= 1u << p.Index;
    }
    return mask;
}

// The mask is not trimmed here, so it may hold only indexes the descriptor has. With 3 index bits,
// values of 8 and 32 bits cost 5 + 11 + 35 = 51.
int NetworkState::UpdateBits(std::uint32_t mask) const {
    const TypeDescriptor& d = Descriptor();
    int bits = TypeDescriptor::UpdateCountBits;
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
    // Bits past the last property are dropped first. Shifting a 32-bit value by 32 is undefined,
    // hence the separate full mask.
    for (std::uint32_t m = mask & ((d.PropertyCount() >= 32) ? ~0u : ((1u << d.PropertyCount()) - 1u)); m != 0;
         m &= m - 1) {
        if (count == TypeDescriptor::MaxUpdateProperties) break;
        int index = std::countr_zero(m);
        std::size_t cost = static_cast<std::size_t>(d.IndexBits() + d.Property(index).WireBits());
        // Skipping instead of stopping lets a smaller later property use the room: with 60 bits
        // and costs of 35, 35 and 11, the first and third fit, for 51 in all.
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
    // When the count fits but no property does, a count of zero is still written.
    if (!SerializeUpdate(stream, written, CellData())) return 0;
    return fitted;
}

std::optional<std::uint32_t> NetworkState::ReadUpdate(Net::BitReader& reader) {
    // Starting from the current cells preserves properties the update does not carry, since the
    // whole buffer is copied back on success.
    std::copy_n(CellData(), _scratch.size(), _scratch.begin());
    Net::ReadStream stream(reader);
    std::uint32_t received = 0;
    if (!SerializeUpdate(stream, received, _scratch.data())) return std::nullopt;
    std::copy(_scratch.begin(), _scratch.end(), CellData());
    return received;
}

}  // namespace Marvane
