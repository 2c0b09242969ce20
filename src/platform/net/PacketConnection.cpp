/*
 * Builds and parses one connection's datagrams and works out which sent packets arrived.
 * WritePacket numbers a packet, lets the channels fill it in order and records its send time;
 * ReadPacket stages the channels' blocks and commits them only once the whole datagram has parsed.
 * What it accepts feeds the acknowledgement fields of the next written header, while the peer's
 * acknowledgements run through Acknowledge and then JudgeLosses.
 */
#include "platform/net/PacketConnection.h"

#include <algorithm>
#include <cmath>

namespace Net {

namespace {
// A packet this far behind the newest is refused as stale: with 1000 newest, 744 is stale and 745
// is not.
constexpr std::size_t ReceivedWindow = 256;
}

PacketConnection::PacketConnection() : _writer(4096), _sent(1024), _received(ReceivedWindow) {}

std::uint32_t PacketConnection::StampOf(double now) {
    // Going through a signed 64-bit integer lets the stamp wrap at 32 bits, after about five days,
    // where a direct cast from an oversized double would be undefined.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(now * StampsPerSecond)));
}

bool PacketConnection::ChannelsWantToSend(double now) const {
    return std::any_of(_channels.begin(), _channels.end(), [now](PacketChannel* c) { return c->WantsToSend(now); });
}

std::span<const std::uint8_t> PacketConnection::WritePacket(double now, std::size_t maxBytes) {
    _writer.Reset();
    Header header;
    std::uint16_t sequence = _nextSequence++;
    header.Sequence = sequence;
    header.HasAck = _haveRemote;
    if (_haveRemote) {
        header.Ack = _remoteSequence;
        for (int i = 0; i < 32; ++i) {
            // Bit i stands for the sequence i + 1 before Ack: with 100 newest and 99 and 97
            // received, AckBits is 0b101. The cast wraps 0 back to 65535.
            if (_received.Contains(static_cast<std::uint16_t>(_remoteSequence - 1 - i))) header.AckBits |= 1u << i;
        }
    }
    header.Stamp = StampOf(now);
    header.HasEcho = _haveRemoteStamp;
    if (_haveRemoteStamp) {
        header.Echo = _remoteStamp;
        // The hold time is in stamps, so 0.05 s gives 500; the 16-bit field tops out at about 6.55
        // s.
        double held = std::clamp((now - _remoteStampAt) * StampsPerSecond, 0.0, 65535.0);
        header.Hold = static_cast<std::uint32_t>(held);
    }
    WriteStream stream(_writer);
    header.Serialize(stream);

    int capacityBits = static_cast<int>(std::min<std::size_t>(maxBytes, 4096) * 8);
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        // Keep one presence bit for every later channel.
        int remainingChannels = static_cast<int>(_channels.size() - i - 1);
        // With 1200 bytes, a full 154-bit header and three channels, the first may use 9600 - 154
        // - 2 = 9444 bits. A tiny maxBytes can make this negative.
        int budget = capacityBits - static_cast<int>(_writer.BitsWritten()) - remainingChannels;
        _channels[i]->Write(sequence, _writer, budget, now);
    }
    _writer.Flush();

    _sent.Insert(sequence) = SentRecord{false, false, now};
    _rtt.OnStampSent(header.Stamp, now);
    ++_stats.PacketsSent;
    _stats.BytesSent += _writer.Data().size();
    return _writer.Data();
}

PacketConnection::ReceiveResult PacketConnection::ReadPacket(std::span<const std::uint8_t> datagram, double now) {
    BitReader reader(datagram);
    ReadStream stream(reader);
    Header header;
    if (!header.Serialize(stream) || header.Protocol != ProtocolByte) {
        ++_stats.MalformedDropped;
        return ReceiveResult::Malformed;
    }
    auto sequence = static_cast<std::uint16_t>(header.Sequence);
    if (_haveRemote && _received.Contains(sequence)) {
        ++_stats.DuplicatesDropped;
        return ReceiveResult::Duplicate;
    }
    if (_haveRemote && SequenceLess(sequence, _remoteSequence) &&
        static_cast<std::uint16_t>(_remoteSequence - sequence) >= ReceivedWindow) {
        ++_stats.StaleDropped;
        return ReceiveResult::Stale;
    }
    for (PacketChannel* channel : _channels) {
        if (!channel->Read(reader)) {
            // Channels after the failing one are aborted too, although their Read never ran for
            // this packet.
            for (PacketChannel* c : _channels) c->AbortRead();
            ++_stats.MalformedDropped;
            return ReceiveResult::Malformed;
        }
    }
    // Only the padding of the last byte may remain.
    if (reader.Failed() || reader.BitsRemaining() >= 8) {
        for (PacketChannel* c : _channels) c->AbortRead();
        ++_stats.MalformedDropped;
        return ReceiveResult::Malformed;
    }

    // Remembered only after parsing, so a malformed datagram does not make a good one with the
    // same sequence count as a duplicate.
    _received.Insert(sequence) = 1;
    // A late older packet leaves the newest sequence alone and is acknowledged through AckBits
    // instead.
    if (!_haveRemote || SequenceGreater(sequence, _remoteSequence)) {
        _remoteSequence = sequence;
        _haveRemote = true;
    }
    if (!_haveRemoteStamp || SequenceGreater(sequence, _remoteStampSequence)) {
        _haveRemoteStamp = true;
        _remoteStampSequence = sequence;
        _remoteStamp = header.Stamp;
        _remoteStampAt = now;
    }
    if (header.HasEcho) _rtt.OnEcho(header.Echo, header.Hold / StampsPerSecond, now);
    if (header.HasAck) {
        auto ack = static_cast<std::uint16_t>(header.Ack);
        Acknowledge(ack, now);
        for (int i = 0; i < 32; ++i) {
            auto acked = static_cast<std::uint16_t>(ack - 1 - i);
            // Every packet before the loss cursor is judged already: acknowledged or lost.
            if (SequenceLess(acked, _lossCursor)) break;
            if ((header.AckBits & (1u << i)) != 0) Acknowledge(acked, now);
        }
        // Runs after the acknowledgements above, so packets this header confirms are not judged
        // lost.
        JudgeLosses(ack, now);
    }
    for (PacketChannel* channel : _channels) channel->CommitRead(sequence, now);
    _lastReceiveTime = now;
    ++_stats.PacketsReceived;
    _stats.BytesReceived += datagram.size();
    return ReceiveResult::Accepted;
}

void PacketConnection::JudgeLosses(std::uint16_t ack, double now) {
    // A bogus ack past what was sent judges nothing.
    if (!SequenceLess(ack, _nextSequence)) return;
    auto windowStart = static_cast<std::uint16_t>(ack - 32);
    while (SequenceLess(_lossCursor, ack)) {
        SentRecord* record = _sent.Find(_lossCursor);
        if (record != nullptr && !record->Acked && !record->Lost) {
            // Inside the window a missing packet may still be on its way, unless the peer already
            // has one sent well after it; packets after this one were sent later still.
            bool inWindow = !SequenceLess(_lossCursor, windowStart);
            // A packet sent at 10.0 s waits while the newest acknowledged one was sent at 10.15 s,
            // and is lost once that reaches 10.25 s. Stopping leaves the cursor here for the next
            // acknowledgement.
            if (inWindow && record->SentAt + ReorderSeconds > _newestAckedSentAt) break;
            record->Lost = true;
            ++_stats.PacketsLost;
            for (PacketChannel* channel : _channels) channel->OnPacketLost(_lossCursor, now);
        }
        ++_lossCursor;
    }
}

void PacketConnection::Acknowledge(std::uint16_t sequence, double now) {
    SentRecord* record = _sent.Find(sequence);
    // Successive headers repeat the same acknowledgements, so this check keeps channels from
    // hearing twice; a packet already reported lost stays lost.
    if (record == nullptr || record->Acked || record->Lost) return;
    record->Acked = true;
    _newestAckedSentAt = std::max(_newestAckedSentAt, record->SentAt);
    ++_stats.PacketsAcked;
    for (PacketChannel* channel : _channels) channel->OnPacketAcked(sequence, now);
}

}  // namespace Net
