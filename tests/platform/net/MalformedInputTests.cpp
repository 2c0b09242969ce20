#include <gtest/gtest.h>

#include <random>

#include "platform/net/EventCodec.h"
#include "platform/net/support/RawPeer.h"
#include "platform/net/support/SimNetFixture.h"

using namespace MarvaneTest;

namespace {

class MalformedInputTest : public SimNetFixture {
protected:
    // Frames with the raw peer pumped before and sending after each.
    void RawFrames(RawPeer& raw, int count) {
        for (int i = 0; i < count; ++i) {
            raw.Pump(Engine::Time::RealtimeSinceStartup());
            Frame();
            raw.SendPacket(Engine::Time::RealtimeSinceStartup());
        }
    }

    static std::vector<std::uint8_t> Message(std::initializer_list<std::pair<std::uint32_t, int>> fields) {
        Net::BitWriter w(256);
        for (auto [value, bits] : fields) w.WriteBits(value, bits);
        w.Flush();
        return {w.Data().begin(), w.Data().end()};
    }

    // A well-formed event message (kind 5) for a hit, with extra bytes appended.
    static std::vector<std::uint8_t> HitMessage(std::size_t extraBytes) {
        HitEvent hit;
        hit.SetRouting(static_cast<int>(Marvane::EventTargets::Others), {}, Marvane::EventReliability::ReliableOrdered, {});
        Net::BitWriter w(256);
        w.WriteBits(5, 8);
        Marvane::EventCodec::Write(w, hit);
        for (std::size_t i = 0; i < extraBytes; ++i) w.WriteBits(0xAB, 8);
        w.Flush();
        return {w.Data().begin(), w.Data().end()};
    }
};

TEST_F(MalformedInputTest, BadDatagramsAndBadMessagesAreDroppedAndCountedWhileTheHostKeepsServing) {
    TestPeer& host = StartHost();
    TestPeer& a = JoinClient(0, "A");
    TestPeer& b = JoinClient(0, "B");

    RawPeer raw(network.CreateTransport());
    ASSERT_TRUE(raw.Connect(HostEndpoint()));
    RawFrames(raw, 3);
    ASSERT_TRUE(raw.Up);
    raw.QueueReliable(RawPeer::HelloMessage());
    RawFrames(raw, 5);
    ASSERT_EQ(raw.Number, 4u);

    // Datagrams that are no runtime packet, sent on the hostile peer's own link.
    std::mt19937 random(4);
    int garbage = 0;
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> bytes(1 + random() % 200);
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        if (bytes[0] == Net::PacketConnection::ProtocolByte) bytes[0] = 0;
        network.Inject(raw.LocalEndpoint(), HostEndpoint(), bytes);
        ++garbage;
    }
    network.Inject(raw.LocalEndpoint(), HostEndpoint(), std::vector<std::uint8_t>(5000, 0x4D));  // oversized
    network.Inject(Net::Endpoint::Loopback(4444), HostEndpoint(), std::vector<std::uint8_t>(40, 1));  // unknown sender

    // Well-formed packets whose messages do not read.
    std::vector<std::vector<std::uint8_t>> badMessages = {
        Message({{0x7F, 8}}),                           // no such message kind
        Message({{5, 8}, {1, 7}, {2, 4}}),              // type id 1 is no event
        Message({{5, 8}, {CarState::TypeIdValue, 7}, {2, 4}}),  // a state, not an event
        Message({{5, 8}, {HitEvent::TypeIdValue, 7}, {2, 4}}),  // a hit cut after its header
        Message({{5, 8}, {RoundEvent::TypeIdValue, 7}, {3, 4}}),  // a target number with no form for the type
        HitMessage(4),                                  // trailing bytes after the fields
        Message({{6, 8}, {HitEvent::TypeIdValue, 7}, {4, 4}}),  // a relayed event sent to the host
        RawPeer::HelloMessage(),                        // a second hello once connected
        Message({{5, 8}}),                              // an event kind alone
    };
    for (const auto& m : badMessages) raw.QueueReliable(m);
    raw.QueueUnreliable(Message({{0x7F, 8}}), Engine::Time::RealtimeSinceStartup());
    RawFrames(raw, 15);

    const Net::RuntimeStats& stats = host->Stats();
    EXPECT_EQ(stats.MalformedPackets, static_cast<std::uint64_t>(garbage));
    EXPECT_EQ(stats.MalformedDatagrams, 2u);
    EXPECT_EQ(stats.MalformedMessages, badMessages.size() + 1);
    EXPECT_EQ(host->FindConnection(Marvane::ConnectionId{4})->Stats().MalformedMessages, badMessages.size() + 1);
    EXPECT_EQ(logs->Count("Dropped a malformed"), 1) << "one line per connection, then only counted";

    // The host goes on serving everyone: its own events, relays, and the hostile peer's link.
    host->MakeCurrent();
    RoundEvent::Post(Marvane::EventTargets::Others, 9);
    PostOwnHit(*a, 2, 33);
    RawFrames(raw, 15);
    EXPECT_EQ(a.Listener->EventsOf(RoundEvent::TypeIdValue).size(), 1u);
    EXPECT_EQ(b.Listener->EventsOf(RoundEvent::TypeIdValue).size(), 1u);
    EXPECT_EQ(b.Listener->EventsOf(HitEvent::TypeIdValue).size(), 1u);
    EXPECT_EQ(Ids(*host), (std::vector<std::uint32_t>{2, 3, 4}));
    EXPECT_TRUE(host.Listener->EventsOf(HitEvent::TypeIdValue).size() == 1u);
}

TEST_F(MalformedInputTest, ClientWithAnotherProtocolOrAnUnreadableTokenIsRefused) {
    TestPeer& host = StartHost();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> hello;
    };
    std::vector<Case> cases = {
        {"other protocol", RawPeer::HelloMessage(Net::NetworkRuntime::ProtocolVersion + 1)},
        {"unknown token class", Message({{1, 8}, {Net::NetworkRuntime::ProtocolVersion, 16}, {1, 1}, {0x1234, 32}})},
    };
    for (const Case& c : cases) {
        RawPeer raw(network.CreateTransport());
        raw.Connect(HostEndpoint());
        RawFrames(raw, 3);
        raw.QueueReliable(c.hello);
        RawFrames(raw, 10);
        EXPECT_FALSE(raw.Number.has_value()) << c.name;
        ASSERT_FALSE(raw.Received.empty()) << c.name;
        EXPECT_EQ(raw.Received.back()[0], 3) << c.name << ": a refusal";
    }
    EXPECT_EQ(host.Listener->CountCalls("Connected"), 0);
    EXPECT_TRUE(host->Connections().empty());
}

}  // namespace
