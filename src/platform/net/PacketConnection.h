#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/BitStream.h"
#include "platform/net/PacketChannel.h"
#include "platform/net/RoundTripEstimator.h"
#include "platform/net/SequenceBuffer.h"

namespace Net {

// Counters of one connection's packets.
struct PacketStats {
    std::uint64_t PacketsSent = 0;
    std::uint64_t PacketsReceived = 0;
    std::uint64_t BytesSent = 0;  // runtime bytes (the transport's own headers not counted)
    std::uint64_t BytesReceived = 0;
    std::uint64_t PacketsAcked = 0;
    std::uint64_t PacketsLost = 0;  // sent, and never acknowledged within the window
    std::uint64_t DuplicatesDropped = 0;
    std::uint64_t StaleDropped = 0;  // older than the window of packets remembered
    std::uint64_t MalformedDropped = 0;
};

// The packet layer of one connection: the header every datagram starts with (a protocol byte,
// the packet's sequence, acknowledgement of the peer's last 33 packets, the send stamp, and the
// echo of the peer's last stamp with its hold time), then one block per channel. It drops
// duplicate and stale packets, tells channels which of their packets were acknowledged, and
// keeps the round-trip estimate.
class PacketConnection {
public:
    static constexpr std::uint8_t ProtocolByte = 0x4D;
    static constexpr int HeaderBits = 8 + 16 + 1 + 16 + 32 + 32 + 1 + 32 + 16;
    // Stamps count tenths of a millisecond.
    static constexpr double StampsPerSecond = 10000.0;
    // A packet still missing when the peer has one sent this much later is taken as lost rather
    // than overtaken: longer than the reordering of the links a match sees (jitter up to ~0.1 s),
    // and far shorter than the acknowledgement window at a low send rate (33 packets at 12 a
    // second are 2.75 s).
    static constexpr double ReorderSeconds = 0.2;

    enum class ReceiveResult : std::uint8_t { Accepted, Duplicate, Stale, Malformed };

    PacketConnection();

    // Adds a channel (not owned) after the present ones; both ends add the same channels in the
    // same order.
    void AddChannel(PacketChannel* channel) { _channels.push_back(channel); }

    bool ChannelsWantToSend(double now) const;
    // The next packet, at most maxBytes long; valid until the next call.
    std::span<const std::uint8_t> WritePacket(double now, std::size_t maxBytes);
    ReceiveResult ReadPacket(std::span<const std::uint8_t> datagram, double now);

    const RoundTripEstimator& RoundTrip() const { return _rtt; }
    const PacketStats& Stats() const { return _stats; }
    // Real time of the last accepted packet; negative before the first.
    double LastReceiveTime() const { return _lastReceiveTime; }
    std::uint16_t NextSequence() const { return _nextSequence; }

private:
    struct SentRecord {
        bool Acked = false;
        bool Lost = false;
        double SentAt = 0.0;
    };
    struct Header {
        std::uint32_t Protocol = ProtocolByte;
        std::uint32_t Sequence = 0;
        bool HasAck = false;
        std::uint32_t Ack = 0;
        std::uint32_t AckBits = 0;
        std::uint32_t Stamp = 0;
        bool HasEcho = false;
        std::uint32_t Echo = 0;
        std::uint32_t Hold = 0;

        template <typename Stream>
        bool Serialize(Stream& s) {
            if (!s.SerializeBits(Protocol, 8) || !s.SerializeBits(Sequence, 16) || !s.SerializeBool(HasAck)) return false;
            if (HasAck && (!s.SerializeBits(Ack, 16) || !s.SerializeBits(AckBits, 32))) return false;
            if (!s.SerializeBits(Stamp, 32) || !s.SerializeBool(HasEcho)) return false;
            if (HasEcho && (!s.SerializeBits(Echo, 32) || !s.SerializeBits(Hold, 16))) return false;
            return true;
        }
    };

    static std::uint32_t StampOf(double now);
    void Acknowledge(std::uint16_t sequence, double now);
    // Reports the sent packets now taken as lost: those older than the acknowledgement window of
    // `ack`, and those the peer still lacks although it has one sent ReorderSeconds later.
    void JudgeLosses(std::uint16_t ack, double now);

    std::vector<PacketChannel*> _channels;
    BitWriter _writer;
    std::uint16_t _nextSequence = 0;
    // The oldest sent packet not yet judged acknowledged or lost.
    std::uint16_t _lossCursor = 0;
    // Send time of the newest packet the peer has acknowledged.
    double _newestAckedSentAt = -1.0;
    SequenceBuffer<SentRecord> _sent;
    SequenceBuffer<std::uint8_t> _received;
    bool _haveRemote = false;
    std::uint16_t _remoteSequence = 0;
    bool _haveRemoteStamp = false;
    std::uint16_t _remoteStampSequence = 0;
    std::uint32_t _remoteStamp = 0;
    double _remoteStampAt = 0.0;
    double _lastReceiveTime = -1.0;
    RoundTripEstimator _rtt;
    PacketStats _stats;
};

}  // namespace Net
