/*
 * Carries messages over packets that may be lost, by slicing them, resending slices until
 * acknowledged and reassembling them in order. On the sending side, Queue fills a backlog that
 * feeds a window; Write copies due slices into a packet and records their ids under its sequence,
 * and OnPacketAcked uses that record to mark them and move the window on. On the receiving side,
 * Read only stages slices, and CommitRead places them in slots and joins consecutive ones into
 * messages for TakeReceived. Slice ids are 16-bit and wrap, so positions are compared by unsigned
 * difference.
 */
#include "platform/net/ReliableChannel.h"

#include <algorithm>

namespace Net {

ReliableChannel::ReliableChannel() : _sentPackets(1024), _slots(WindowSize), _slotIds(WindowSize, 0) {}

bool ReliableChannel::Queue(std::span<const std::uint8_t> message) {
    if (message.empty() || message.size() > MaxMessageBytes) return false;
    // Rounds up: 2500 bytes give slices of 1000, 1000 and 500, the third marked Last.
    std::size_t slices = (message.size() + SliceBytes - 1) / SliceBytes;
    // Checked before anything is pushed, so a message is queued whole or not at all.
    if (_backlog.size() + slices > MaxBacklogSlices) return false;
    for (std::size_t i = 0; i < slices; ++i) {
        std::size_t begin = i * SliceBytes;
        std::size_t end = std::min(message.size(), begin + SliceBytes);
        OutSlice slice;
        slice.Bytes.assign(message.begin() + static_cast<std::ptrdiff_t>(begin),
                           message.begin() + static_cast<std::ptrdiff_t>(end));
        slice.Last = i + 1 == slices;
        _backlog.push_back(std::move(slice));
    }
    ++_messagesQueued;
    RefillWindow();
    return true;
}

void ReliableChannel::RefillWindow() {
    // Slices leave only from the front, so one unacknowledged slice holds back acknowledged ones
    // behind it. When a Last slice leaves, all earlier slices have left too, so its message is
    // complete at the peer.
    while (!_window.empty() && _window.front().Acked) {
        if (_window.front().Last) ++_messagesAcknowledged;
        _window.pop_front();
        ++_windowStart;
    }
    while (!_backlog.empty() && _window.size() < static_cast<std::size_t>(WindowSize)) {
        _window.push_back(std::move(_backlog.front()));
        _backlog.pop_front();
    }
}

std::vector<std::vector<std::uint8_t>> ReliableChannel::TakeReceived() {
    std::vector<std::vector<std::uint8_t>> out;
    out.swap(_received);
    return out;
}

bool ReliableChannel::WantsToSend(double now) const {
    for (const OutSlice& slice : _window) {
        if (!slice.Acked && (slice.LastSent < 0.0 || now - slice.LastSent >= _resendDelay)) return true;
    }
    return false;
}

void ReliableChannel::Write(std::uint16_t sequence, BitWriter& writer, int budgetBits, double now) {
    // Presence bit and the 7-bit count come out of the budget first.
    int budget = budgetBits - 1 - 7;
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < _window.size() && chosen.size() < MaxSlicesPerPacket; ++i) {
        const OutSlice& slice = _window[i];
        if (slice.Acked || (slice.LastSent >= 0.0 && now - slice.LastSent < _resendDelay)) continue;
        int bits = SliceBits(slice.Bytes.size());
        // A slice that does not fit is passed over, not a stop: a full one needs 8027 bits, and a
        // shorter one further on may still fit.
        if (bits > budget) continue;
        budget -= bits;
        chosen.push_back(i);
    }
    writer.WriteBool(!chosen.empty());
    if (chosen.empty()) return;
    // Stored less one, as an empty choice has already returned; Read loops up to and including
    // this number.
    writer.WriteBits(static_cast<std::uint32_t>(chosen.size() - 1), 7);
    auto& record = _sentPackets.Insert(sequence);
    for (std::size_t i : chosen) {
        OutSlice& slice = _window[i];
        auto id = static_cast<std::uint16_t>(_windowStart + i);
        writer.WriteBits(id, 16);
        writer.WriteBool(slice.Last);
        writer.WriteBits(static_cast<std::uint32_t>(slice.Bytes.size()), 10);
        writer.WriteBytes(slice.Bytes);
        if (slice.LastSent >= 0.0) ++_resent;
        slice.LastSent = now;
        record.push_back(id);
    }
}

// Leaves the receive window untouched, so a packet that fails to parse can be dropped through
// AbortRead.
bool ReliableChannel::Read(BitReader& reader) {
    _staged.clear();
    bool present = false;
    if (!reader.ReadBool(present)) return false;
    if (!present) return true;
    std::uint32_t count = 0;
    if (!reader.ReadBits(7, count)) return false;
    for (std::uint32_t i = 0; i <= count; ++i) {
        std::uint32_t id = 0, length = 0;
        bool last = false;
        if (!reader.ReadBits(16, id) || !reader.ReadBool(last) || !reader.ReadBits(10, length)) return false;
        // The length is checked against the bits left before the buffer is sized; its 10 bits
        // could express up to 1023.
        if (length == 0 || length > SliceBytes || length * 8 > reader.BitsRemaining()) return false;
        InSlice slice;
        slice.Id = static_cast<std::uint16_t>(id);
        slice.Last = last;
        slice.Bytes.resize(length);
        if (!reader.ReadBytes(slice.Bytes)) return false;
        _staged.push_back(std::move(slice));
    }
    return true;
}

void ReliableChannel::CommitRead(std::uint16_t sequence, double now) {
    for (InSlice& slice : _staged) {
        // Survives the wrap: with _nextReceive at 65535, id 1 is 2 ahead, while the old id 65534
        // comes out as 65535 and is skipped.
        auto ahead = static_cast<std::uint16_t>(slice.Id - _nextReceive);
        if (ahead >= WindowSize) continue;  // a copy of a slice already handed on
        // 65536 is a multiple of WindowSize, so ids within one window never share a slot, even
        // across the wrap.
        std::size_t index = slice.Id % WindowSize;
        if (_slots[index].Filled) continue;
        _slots[index] = InSlot{true, slice.Last, std::move(slice.Bytes)};
        _slotIds[index] = slice.Id;
    }
    _staged.clear();
    while (true) {
        std::size_t index = _nextReceive % WindowSize;
        InSlot& slot = _slots[index];
        if (!slot.Filled || _slotIds[index] != _nextReceive) break;
        if (!_dropping) {
            if (_assembly.size() + slot.Bytes.size() > MaxMessageBytes) {
                // The rest of the message is still consumed, up to its Last slice, so the next one
                // starts cleanly.
                _dropping = true;
                _assembly.clear();
                ++_droppedOversize;
            } else {
                _assembly.insert(_assembly.end(), slot.Bytes.begin(), slot.Bytes.end());
            }
        }
        if (slot.Last) {
            if (!_dropping) _received.push_back(std::move(_assembly));
            _assembly.clear();
            _dropping = false;
        }
        // Empties the slot for the id one window later.
        slot = InSlot{};
        ++_nextReceive;
    }
}

void ReliableChannel::OnPacketAcked(std::uint16_t sequence, double now) {
    auto* record = _sentPackets.Find(sequence);
    if (record == nullptr) return;
    for (std::uint16_t id : *record) {
        // A slice that already left the window gives a huge offset, such as 65534 for id 8 with
        // the window at 10, and is ignored.
        auto offset = static_cast<std::uint16_t>(id - _windowStart);
        if (offset < _window.size()) _window[offset].Acked = true;
    }
    _sentPackets.Remove(sequence);
    RefillWindow();
}

}  // namespace Net
