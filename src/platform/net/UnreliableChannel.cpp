/*
 * Queues whole messages and packs as many as fit into each packet, oldest first. On arrival, Read
 * parses into _staged, and the messages reach _received, where TakeReceived collects them, only
 * through CommitRead; AbortRead discards them instead.
 */
#include "platform/net/UnreliableChannel.h"

namespace Net {

bool UnreliableChannel::Queue(std::span<const std::uint8_t> message, double now) {
    if (message.empty() || message.size() > MaxMessageBytes || _queue.size() >= MaxQueued) {
        ++_dropped;
        return false;
    }
    _queue.push_back(Pending{std::vector<std::uint8_t>(message.begin(), message.end()), now});
    return true;
}

std::vector<std::vector<std::uint8_t>> UnreliableChannel::TakeReceived() {
    std::vector<std::vector<std::uint8_t>> out;
    out.swap(_received);
    return out;
}

void UnreliableChannel::Write(std::uint16_t sequence, BitWriter& writer, int budgetBits, double now) {
    // Messages are queued in time order, so checking from the front finds all the expired ones.
    while (!_queue.empty() && now - _queue.front().QueuedAt > MaxWaitSeconds) {
        _queue.pop_front();
        ++_dropped;
    }
    // One bit for the presence flag and six for the count. With 1000 bits, 993 remain; a 100-byte
    // message costs 11 + 800 = 811, so a second one waits for a later packet.
    int budget = budgetBits - 1 - 6;
    std::size_t count = 0;
    for (const Pending& p : _queue) {
        int bits = 11 + static_cast<int>(p.Bytes.size()) * 8;
        if (bits > budget || count == MaxMessagesPerPacket) break;
        budget -= bits;
        ++count;
    }
    writer.WriteBool(count > 0);
    if (count == 0) return;
    // Stored less one, so 1 to 64 fits six bits as 0 to 63; Read's loop therefore runs through
    // count itself.
    writer.WriteBits(static_cast<std::uint32_t>(count - 1), 6);
    for (std::size_t i = 0; i < count; ++i) {
        const Pending& p = _queue.front();
        writer.WriteBits(static_cast<std::uint32_t>(p.Bytes.size()), 11);
        writer.WriteBytes(p.Bytes);
        _queue.pop_front();
    }
}

bool UnreliableChannel::Read(BitReader& reader) {
    _staged.clear();
    bool present = false;
    if (!reader.ReadBool(present)) return false;
    if (!present) return true;
    std::uint32_t count = 0;
    if (!reader.ReadBits(6, count)) return false;
    for (std::uint32_t i = 0; i <= count; ++i) {
        std::uint32_t length = 0;
        if (!reader.ReadBits(11, length)) return false;
        // Checked before the buffer is allocated.
        if (length == 0 || length > MaxMessageBytes || length * 8 > reader.BitsRemaining()) return false;
        std::vector<std::uint8_t> bytes(length);
        if (!reader.ReadBytes(bytes)) return false;
        _staged.push_back(std::move(bytes));
    }
    return true;
}

void UnreliableChannel::CommitRead(std::uint16_t sequence, double now) {
    for (auto& bytes : _staged) _received.push_back(std::move(bytes));
    _staged.clear();
}

}  // namespace Net
