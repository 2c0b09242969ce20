#pragma once

#include <cstdint>

#include "platform/net/BitStream.h"

namespace Net {

// One block of a runtime packet. A connection's packet is a header followed by one block per
// channel, in the channels' order; each block starts with a presence bit written by the channel.
// Reading is staged: a packet is applied only when every block of it parsed, so a malformed
// packet changes nothing. Acknowledgements come per packet, so a channel learns exactly which of
// the things it wrote arrived (reliable resends, and the state updates of entities, use this).
class PacketChannel {
public:
    virtual ~PacketChannel() = default;

    // Whether the channel has anything to put in a packet now.
    virtual bool WantsToSend(double now) const = 0;
    // Writes the presence bit and, when something fits in budgetBits (presence bit included),
    // the block, remembering what went into packet `sequence`.
    virtual void Write(std::uint16_t sequence, BitWriter& writer, int budgetBits, double now) = 0;
    // Parses the block (presence bit first) into staging; false when it is malformed.
    virtual bool Read(BitReader& reader) = 0;
    // Applies, or forgets, what the last Read staged.
    virtual void CommitRead(std::uint16_t sequence, double now) = 0;
    virtual void AbortRead() = 0;
    // Packet `sequence`, sent by this side, reached the peer.
    virtual void OnPacketAcked(std::uint16_t sequence, double now) {}
    // Packet `sequence` fell out of the peer's acknowledgement window unacknowledged: it is
    // taken as lost (it may still have arrived, if every packet acknowledging it was lost).
    virtual void OnPacketLost(std::uint16_t sequence, double now) {}
};

}  // namespace Net
