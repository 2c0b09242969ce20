#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/net/BitStream.h"
#include "platform/net/ITransport.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/PacketConnection.h"
#include "platform/net/ReliableChannel.h"
#include "platform/net/UnreliableChannel.h"

namespace MarvaneTest {

// A peer that speaks the runtime's packet layer by hand, for tests that send a host what a
// hostile or broken client would: well-framed packets with bad messages, or raw datagrams.
class RawPeer {
public:
    explicit RawPeer(std::unique_ptr<Net::ITransport> transport) : Transport(std::move(transport)) {
        _packets.AddChannel(&_reliable);
        _packets.AddChannel(&_unreliable);
        _packets.AddChannel(&_entities);
        Transport->Open(Net::Endpoint{}, 0);
    }

    bool Connect(const Net::Endpoint& host) {
        _peer = Transport->Connect(host);
        return _peer != 0;
    }

    // Reads what arrived; the first welcome gives the number the host assigned.
    void Pump(double now) {
        std::vector<Net::TransportEvent> events;
        Transport->Poll(events);
        for (auto& e : events) {
            if (e.Type == Net::TransportEvent::Kind::Connected) Up = true;
            if (e.Type == Net::TransportEvent::Kind::Disconnected) Up = false;
            if (e.Type != Net::TransportEvent::Kind::Received) continue;
            _packets.ReadPacket(e.Data, now);
            for (auto& message : _reliable.TakeReceived()) {
                if (message.size() >= 3 && message[0] == 2) Number = message[1] | (message[2] << 8);
                Received.push_back(std::move(message));
            }
            for (auto& message : _unreliable.TakeReceived()) Received.push_back(std::move(message));
        }
    }

    static std::vector<std::uint8_t> HelloMessage(std::uint16_t version = Net::NetworkRuntime::ProtocolVersion) {
        Net::BitWriter w(64);
        w.WriteBits(1, 8);
        w.WriteBits(version, 16);
        w.WriteBool(false);
        w.Flush();
        return {w.Data().begin(), w.Data().end()};
    }

    void QueueReliable(std::span<const std::uint8_t> message) { _reliable.Queue(message); }
    // The entity block of the next packet, written by the test (presence bit first); none sends
    // an empty block.
    void SetEntityBlock(std::function<void(Net::BitWriter&)> write) { _entities.NextBlock = std::move(write); }
    void QueueUnreliable(std::span<const std::uint8_t> message, double now) { _unreliable.Queue(message, now); }
    // One runtime packet with whatever the channels hold.
    void SendPacket(double now) {
        if (!Up) return;
        Transport->Send(_peer, _packets.WritePacket(now, Net::ITransport::MaxDatagramBytes));
        Transport->Flush();
    }
    // A datagram as is, inside the transport's own framing.
    void SendRaw(std::span<const std::uint8_t> datagram) {
        Transport->Send(_peer, datagram);
        Transport->Flush();
    }
    Net::Endpoint LocalEndpoint() const { return Transport->LocalEndpoint(); }

    std::unique_ptr<Net::ITransport> Transport;
    bool Up = false;
    std::optional<std::uint32_t> Number;
    std::vector<std::vector<std::uint8_t>> Received;

private:
    // The runtime's third block: whatever the test writes, once.
    struct EntityBlock final : Net::PacketChannel {
        std::function<void(Net::BitWriter&)> NextBlock;
        bool WantsToSend(double) const override { return false; }
        void Write(std::uint16_t, Net::BitWriter& writer, int, double) override {
            if (NextBlock) {
                NextBlock(writer);
                NextBlock = nullptr;
            } else {
                writer.WriteBool(false);
            }
        }
        // What the host sends is not looked at: the block is the packet's last, so it is skipped
        // to the end.
        bool Read(Net::BitReader& reader) override {
            std::uint32_t bits = 0;
            while (reader.BitsRemaining() > 0) {
                int n = static_cast<int>(std::min<std::size_t>(32, reader.BitsRemaining()));
                if (!reader.ReadBits(n, bits)) return false;
            }
            return true;
        }
        void CommitRead(std::uint16_t, double) override {}
        void AbortRead() override {}
    };
    Net::PeerHandle _peer = 0;
    Net::PacketConnection _packets;
    Net::ReliableChannel _reliable;
    Net::UnreliableChannel _unreliable;
    EntityBlock _entities;
};

}  // namespace MarvaneTest
