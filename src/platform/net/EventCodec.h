#pragma once

#include "platform/net/BitStream.h"
#include "platform/net/NetworkEvent.h"
#include "platform/net/TypeTable.h"

namespace Marvane {

// The wire form of one event: its type id in 7 bits, its target number in 4 bits, the entity it
// is raised on (64 bits) when it is an entity event, then every field in property order. The
// reliability is the channel's and the single connection is the sender's business: neither travels.
class EventCodec {
public:
    static constexpr int TypeIdBits = 7;
    static constexpr int TargetsBits = 4;

    // False, with the writer failed, when the event does not fit.
    static bool Write(Net::BitWriter& writer, NetworkEvent& evnt);
    // A fresh event holding one reference for the caller, with its routing, reliability and
    // fields; none for a type id of no event among `types`, a target number the type has no form
    // for, an entity event without an entity, or fields that are malformed or cut short.
    static NetworkEvent* Read(Net::BitReader& reader, EventReliability reliability, const TypeTable& types);

    template <typename Stream>
    static bool SerializeHeader(Stream& stream, std::uint32_t& typeId, std::uint32_t& targets, std::uint64_t& entity) {
        if (!stream.SerializeBits(typeId, TypeIdBits) || !stream.SerializeBits(targets, TargetsBits)) return false;
        if (IsEntityTargets(static_cast<std::uint8_t>(targets))) return stream.SerializeUInt64(entity);
        return true;
    }
};

}  // namespace Marvane
