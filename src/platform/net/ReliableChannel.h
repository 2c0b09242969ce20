#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/net/PacketChannel.h"
#include "platform/net/SequenceBuffer.h"

namespace Net {

// Messages that arrive complete, once each, in the order queued. A message is cut into slices of
// at most SliceBytes, each numbered; a slice goes out in every packet until one that carried it
// is acknowledged, waiting the resend delay between copies. The receiver keeps a window of
// slices, hands out each message when its last slice is in, and ignores copies it already has.
class ReliableChannel final : public PacketChannel {
public:
    static constexpr std::size_t SliceBytes = 1000;
    static constexpr int WindowSize = 1024;  // slices in flight, and slices the receiver buffers
    static constexpr int MaxSlicesPerPacket = 64;
    // A longer message is refused by Queue and dropped by the receiver.
    static constexpr std::size_t MaxMessageBytes = 256 * 1024;
    // Slices waiting beyond the window; past this the sender refuses new messages.
    static constexpr std::size_t MaxBacklogSlices = 16384;

    ReliableChannel();

    // False (nothing queued) when the message is empty, over MaxMessageBytes or the backlog is full.
    bool Queue(std::span<const std::uint8_t> message);
    // Messages queued so far; a message queued now is number MessagesQueued() - 1.
    std::uint64_t MessagesQueued() const { return _messagesQueued; }
    // Messages the peer has, counted from the first without a gap: message n reached the peer
    // (and was handed on there, in order) once this is above n.
    std::uint64_t MessagesAcknowledged() const { return _messagesAcknowledged; }
    // Seconds between two copies of an unacknowledged slice.
    void SetResendDelay(double seconds) { _resendDelay = seconds; }
    double ResendDelay() const { return _resendDelay; }

    // Whole messages received in order since the last call.
    std::vector<std::vector<std::uint8_t>> TakeReceived();
    // Slices queued or in flight and not yet acknowledged.
    std::size_t Unacknowledged() const { return _window.size() + _backlog.size(); }
    std::uint64_t MessagesDroppedOversize() const { return _droppedOversize; }
    std::uint64_t SlicesResent() const { return _resent; }

    bool WantsToSend(double now) const override;
    void Write(std::uint16_t sequence, BitWriter& writer, int budgetBits, double now) override;
    bool Read(BitReader& reader) override;
    void CommitRead(std::uint16_t sequence, double now) override;
    void AbortRead() override { _staged.clear(); }
    void OnPacketAcked(std::uint16_t sequence, double now) override;

private:
    struct OutSlice {
        std::vector<std::uint8_t> Bytes;
        bool Last = false;
        bool Acked = false;
        double LastSent = -1.0;
    };
    struct InSlice {
        std::uint16_t Id = 0;
        bool Last = false;
        std::vector<std::uint8_t> Bytes;
    };
    struct InSlot {
        bool Filled = false;
        bool Last = false;
        std::vector<std::uint8_t> Bytes;
    };

    static int SliceBits(std::size_t bytes) { return 16 + 1 + 10 + static_cast<int>(bytes) * 8; }
    void RefillWindow();

    // Sender: _window[i] is slice _windowStart + i; _backlog follows it.
    std::deque<OutSlice> _window;
    std::deque<OutSlice> _backlog;
    std::uint16_t _windowStart = 0;
    SequenceBuffer<std::vector<std::uint16_t>> _sentPackets;
    double _resendDelay = 0.1;

    // Receiver.
    std::uint16_t _nextReceive = 0;
    std::vector<InSlot> _slots;
    std::vector<std::uint16_t> _slotIds;
    std::vector<InSlice> _staged;
    std::vector<std::uint8_t> _assembly;
    bool _dropping = false;
    std::vector<std::vector<std::uint8_t>> _received;

    std::uint64_t _messagesQueued = 0;
    std::uint64_t _messagesAcknowledged = 0;
    std::uint64_t _droppedOversize = 0;
    std::uint64_t _resent = 0;
};

}  // namespace Net
