#pragma once

#include <cstdint>
#include <bit>
#include <optional>
#include <vector>

#include "platform/net/IState.h"
#include "platform/net/NetObject.h"
#include "platform/engine/Event.h"
#include "platform/net/BitStream.h"

namespace Marvane {

class NetworkTransform;

// The replicated data of one network entity. The owner writes it through its setters, which mark
// the properties that changed; the runtime sends those in state updates and applies received ones.
//
// An update: the property count in 5 bits (at most 16), then for each property its index in the
// descriptor's index bits and its value in its declared width (a position, a rotation or a half
// float in its compact form). One update of one state takes at most 512 bits, counting each
// property at its largest; properties that do not fit stay marked for a later packet.
class NetworkState : public NetObject, public virtual IState {
public:
    StateCallbackToken AddCallback(std::string_view property, Callback callback, const void* owner = nullptr) override;
    void RemoveCallback(std::string_view property, const void* owner = nullptr) override;
    void RemoveCallback(StateCallbackToken token) override;
    void RemoveAllCallbacks(const void* owner = nullptr) override;
    // Raises the callbacks of the properties of mask, lowest index first; the runtime calls this.
    // A callback that removes itself or another during the raise is safe.
    void RaiseCallbacks(std::uint32_t mask);
    bool HasCallbacks(int property) const;

    // ---- What the runtime needs beyond the typed accessors ------------------------------------
    // The binding of the state's transform property; none for a state without one.
    virtual NetworkTransform* Binding() { return nullptr; }
    // Stores a value that arrived for the property (its cells as an update read them) without
    // marking a change. A smoothed float keeps the value shown, which the runtime moves towards
    // the one received; a transform takes the position and rotation it carries.
    void StoreReceived(int property, const ValueCell* cells);
    // A smoothed float's shown value, as the runtime's interpolation moves it; marks nothing.
    void SetShownFloat(int property, float value);
    // A smoothed float's last received value (its shown value for any other float).
    float ReceivedFloat(int property) const;

    // The properties whose replication filter carries any of these bits (FilterController,
    // FilterProxies).
    std::uint32_t FilterMask(std::uint32_t filterBits) const;
    // Bits an update of exactly these properties takes at most, count included (a compact
    // position takes less than its largest when it is within range).
    int UpdateBits(std::uint32_t mask) const;
    // The properties of mask, lowest index first, that one update can carry within the per-state
    // limits and bitsAvailable.
    std::uint32_t FitUpdate(std::uint32_t mask, std::size_t bitsAvailable) const;

    // Writes an update of the properties of mask that fit; returns those it wrote (0 and nothing
    // written when not even the count fits).
    std::uint32_t WriteUpdate(Net::BitWriter& writer, std::uint32_t mask);
    // Reads one update and stores its values; returns the properties it carried. A malformed
    // update (count above 16, an index past the properties, an index twice, more than 512 bits,
    // a value out of range or cut short) returns none and leaves every value as it was.
    std::optional<std::uint32_t> ReadUpdate(Net::BitReader& reader);

    // The one update routine for both directions: on writing, `mask` says what to write; on
    // reading it receives what came. Values go to or come from `cells`.
    template <typename Stream>
    bool SerializeUpdate(Stream& stream, std::uint32_t& mask, ValueCell* cells);

    // The spawn pose sent with a new entity of any state: raw floats, rotation as a quaternion.
    template <typename Stream>
    static bool SerializeSpawnPose(Stream& stream, Engine::Vector3& position, Engine::Quaternion& rotation) {
        return stream.SerializeVector3(position) && stream.SerializeQuaternion(rotation);
    }

protected:
    explicit NetworkState(const TypeDescriptor& descriptor);
    // A state taken again from its pool starts without the callbacks of its last entity.
    void OnReset() override { RemoveAllCallbacks(); }

private:
    std::vector<ValueCell> _scratch;
    // One multicast callback per property; made on the first AddCallback.
    std::vector<Engine::Event<>> _callbacks;
};

template <typename Stream>
bool NetworkState::SerializeUpdate(Stream& stream, std::uint32_t& mask, ValueCell* cells) {
    const TypeDescriptor& d = Descriptor();
    std::uint32_t count = 0;
    if constexpr (Stream::IsWriting) {
        count = static_cast<std::uint32_t>(std::popcount(mask));
    }
    if (!stream.SerializeBits(count, TypeDescriptor::UpdateCountBits)) return false;
    if (count > static_cast<std::uint32_t>(TypeDescriptor::MaxUpdateProperties)) return false;

    std::uint32_t seen = 0;
    std::uint32_t remaining = mask;
    int bits = TypeDescriptor::UpdateCountBits;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        if constexpr (Stream::IsWriting) {
            index = static_cast<std::uint32_t>(std::countr_zero(remaining));
            remaining &= remaining - 1;
        }
        if (!stream.SerializeBits(index, d.IndexBits())) return false;
        if (index >= static_cast<std::uint32_t>(d.PropertyCount()) || (seen & (1u << index)) != 0) return false;
        seen |= 1u << index;
        const PropertyDescriptor& p = d.Property(static_cast<int>(index));
        bits += d.IndexBits() + p.WireBits();
        if (bits > TypeDescriptor::MaxUpdateBits) return false;
        if (!SerializeValue(stream, p, cells, Texts())) return false;
    }
    if constexpr (Stream::IsReading) mask = seen;
    return true;
}

}  // namespace Marvane
