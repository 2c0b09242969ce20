#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/net/PacketChannel.h"

namespace Net {

// Messages sent once, in the next packet with room, and delivered when that packet arrives: they
// may be lost or overtake each other, but never arrive twice (the connection drops duplicate
// packets). A message that has waited MaxWaitSeconds without room is dropped.
class UnreliableChannel final : public PacketChannel {
public:
    static constexpr std::size_t MaxMessageBytes = 1024;
    static constexpr int MaxMessagesPerPacket = 64;
    static constexpr double MaxWaitSeconds = 1.0;
    static constexpr std::size_t MaxQueued = 1024;

    // False when the message is empty, too long for one packet, or the queue is full.
    bool Queue(std::span<const std::uint8_t> message, double now);
    std::vector<std::vector<std::uint8_t>> TakeReceived();
    std::uint64_t MessagesDropped() const { return _dropped; }

    bool WantsToSend(double now) const override { return !_queue.empty(); }
    void Write(std::uint16_t sequence, BitWriter& writer, int budgetBits, double now) override;
    bool Read(BitReader& reader) override;
    void CommitRead(std::uint16_t sequence, double now) override;
    void AbortRead() override { _staged.clear(); }

private:
    struct Pending {
        std::vector<std::uint8_t> Bytes;
        double QueuedAt = 0.0;
    };
    std::deque<Pending> _queue;
    std::vector<std::vector<std::uint8_t>> _staged;
    std::vector<std::vector<std::uint8_t>> _received;
    std::uint64_t _dropped = 0;
};

}  // namespace Net
