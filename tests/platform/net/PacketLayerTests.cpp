/*
 * Tests the packet connection, its reliable and unreliable channels and the round trip estimator
 * on a clock the tests set themselves. LinkedPair joins two ends through a simulated link: a step
 * writes one packet from each end, may lose or double it, and later reads it at the other end. The
 * channel tests queue messages, step the link and compare what comes out. The connection tests
 * hand bytes straight to ReadPacket, and the estimator tests pass it stamps and times directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <deque>
#include <map>
#include <random>

#include "platform/net/PacketConnection.h"
#include "platform/net/ReliableChannel.h"
#include "platform/net/RoundTripEstimator.h"
#include "platform/net/UnreliableChannel.h"

using namespace Net;

namespace {

// Two packet connections joined by a lossy, reordering, duplicating link on a manual clock.
class LinkedPair {
public:
    // Both ends use this one type, so their channels are added in the same order. The connection
    // holds pointers to the members beside it, so an End must not be copied or moved.
    struct End {
        PacketConnection Packets;
        ReliableChannel Reliable;
        UnreliableChannel Unreliable;
        End() {
            Packets.AddChannel(&Reliable);
            Packets.AddChannel(&Unreliable);
        }
    };

    LinkedPair(std::uint32_t seed, double loss, double duplicate, double latency, double jitter)
        : _random(seed), _loss(loss), _duplicate(duplicate), _latency(latency), _jitter(jitter) {}

    // Each end writes a packet in every step, even with no message queued, so acknowledgements
    // keep flowing. With no latency or jitter a packet arrives within the step that sent it.
    void Step(double dt) {
        Now += dt;
        for (int side = 0; side < 2; ++side) {
            End& from = side == 0 ? A : B;
            auto packet = from.Packets.WritePacket(Now, 1200);
            std::vector<std::uint8_t> bytes(packet.begin(), packet.end());
            // The loss comes after WritePacket, so the sender has already counted the packet as
            // sent and can learn of the loss only from missing acknowledgements.
            if (Draw() < _loss) continue;
            int copies = Draw() < _duplicate ? 2 : 1;
            // Each copy draws its own delay, which is what reorders packets. With 0.05 latency and
            // 0.1 jitter, a packet sent at 0 may arrive at 0.15 while one sent at 0.067 arrives at
            // 0.117.
            for (int i = 0; i < copies; ++i) _flight.insert({Now + _latency + Draw() * _jitter, {side, bytes}});
        }
        while (!_flight.empty() && _flight.begin()->first <= Now) {
            // Copied out by value, because the erase below destroys the entry.
            auto [side, bytes] = _flight.begin()->second;
            _flight.erase(_flight.begin());
            (side == 0 ? B : A).Packets.ReadPacket(bytes, Now);
        }
    }

    End A, B;
    double Now = 0.0;

private:
    // One seeded generator decides loss, duplication and delay, so adding or moving a draw changes
    // the whole run that follows.
    double Draw() { return std::uniform_real_distribution<double>(0, 1)(_random); }
    std::mt19937 _random;
    double _loss, _duplicate, _latency, _jitter;
    // Keyed by arrival time, so the first entry is the next one due; the int is the sending side.
    // A multimap keeps packets that fall on the same time.
    std::multimap<double, std::pair<int, std::vector<std::uint8_t>>> _flight;
};

// The size must be at least 2, as the number sits in the first two bytes, low byte first. Number
// 300 gives 2C 01, and the rest is filled with 2100 mod 256 = 52.
std::vector<std::uint8_t> NumberedMessage(int number, std::size_t size) {
    std::vector<std::uint8_t> m(size, static_cast<std::uint8_t>(number * 7));
    m[0] = static_cast<std::uint8_t>(number);
    m[1] = static_cast<std::uint8_t>(number >> 8);
    return m;
}

// Soak: messages of every size up to several slices, sent both ways under loss, duplicates
// and reordering, each arriving once and in order, with the same bytes.
TEST(ReliableChannel, SoakEveryMessageArrivesOnceInOrderAndIntact) {
    LinkedPair link(11, 0.2, 0.1, 0.05, 0.1);
    std::mt19937 sizes(3);
    constexpr int Count = 600;
    std::vector<std::vector<std::uint8_t>> sent;
    for (int i = 0; i < Count; ++i) {
        // Sizes run from 2 to 121 bytes, and every 50th message may reach 4001, more than one
        // 1200-byte packet can carry.
        std::size_t size = 2 + sizes() % (i % 50 == 0 ? 4000 : 120);
        sent.push_back(NumberedMessage(i, size));
    }
    std::vector<std::vector<std::uint8_t>> atB, atA;
    int next = 0;
    // The step limit, about 133 seconds of link time, turns a stalled channel into a failed
    // comparison instead of an endless loop.
    for (int step = 0; step < 4000 && (atB.size() < Count || atA.size() < Count); ++step) {
        for (int k = 0; k < 3 && next < Count; ++k, ++next) {
            ASSERT_TRUE(link.A.Reliable.Queue(sent[static_cast<std::size_t>(next)]));
            ASSERT_TRUE(link.B.Reliable.Queue(sent[static_cast<std::size_t>(next)]));
        }
        link.Step(1.0 / 30.0);
        for (auto& m : link.B.Reliable.TakeReceived()) atB.push_back(std::move(m));
        for (auto& m : link.A.Reliable.TakeReceived()) atA.push_back(std::move(m));
    }
    EXPECT_EQ(atB, sent);
    EXPECT_EQ(atA, sent);
    // These two show that the link really caused duplicates and resends; without them the soak
    // could pass on a link that did no harm.
    EXPECT_GT(link.A.Packets.Stats().DuplicatesDropped, 0u);
    EXPECT_GT(link.A.Reliable.SlicesResent(), 0u);
    // Everything was acknowledged in the end.
    for (int i = 0; i < 60; ++i) link.Step(1.0 / 30.0);
    EXPECT_EQ(link.A.Reliable.Unacknowledged(), 0u);
}

TEST(ReliableChannel, RefusesEmptyAndOversizedMessages) {
    ReliableChannel channel;
    EXPECT_FALSE(channel.Queue({}));
    std::vector<std::uint8_t> big(ReliableChannel::MaxMessageBytes + 1, 1);
    EXPECT_FALSE(channel.Queue(big));
    // One byte less is exactly MaxMessageBytes, so the limit itself is still accepted.
    big.pop_back();
    EXPECT_TRUE(channel.Queue(big));
}

TEST(UnreliableChannel, MessagesAreDroppedWhenLostAndNeverDuplicated) {
    LinkedPair link(5, 0.3, 0.3, 0.02, 0.05);
    std::map<int, int> seen;
    for (int step = 0; step < 300; ++step) {
        link.A.Unreliable.Queue(NumberedMessage(step, 8), link.Now);
        link.Step(1.0 / 30.0);
        for (auto& m : link.B.Unreliable.TakeReceived()) ++seen[m[0] | (m[1] << 8)];
    }
    for (auto [number, count] : seen) EXPECT_EQ(count, 1) << number;
    // With 30% loss about 210 of the 300 arrive. The upper bound proves that some were lost, the
    // lower one that most were not.
    EXPECT_LT(seen.size(), 300u);
    EXPECT_GT(seen.size(), 150u);
}

TEST(PacketConnection, MalformedPacketsChangeNothingAndAreCounted) {
    LinkedPair link(1, 0, 0, 0, 0);
    link.A.Reliable.Queue(NumberedMessage(1, 10));
    auto good = link.A.Packets.WritePacket(0.0, 1200);
    std::vector<std::uint8_t> packet(good.begin(), good.end());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> wrongProtocol = packet;
    wrongProtocol[0] ^= 0xFF;
    std::vector<std::uint8_t> trailing = packet;
    trailing.push_back(0);
    trailing.push_back(0);
    std::vector<Case> cases = {
        {"empty", {}},
        {"wrong protocol byte", wrongProtocol},
        {"truncated", std::vector<std::uint8_t>(packet.begin(), packet.begin() + static_cast<long>(packet.size() - 3))},
        {"trailing bytes", trailing},
        {"header only", std::vector<std::uint8_t>(packet.begin(), packet.begin() + 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(link.B.Packets.ReadPacket(c.bytes, 0.0), PacketConnection::ReceiveResult::Malformed) << c.name;
    }
    EXPECT_EQ(link.B.Packets.Stats().MalformedDropped, cases.size());
    EXPECT_TRUE(link.B.Reliable.TakeReceived().empty());
    // The intact packet must still count as new. Had a damaged copy marked its sequence as seen,
    // this would come back as Duplicate.
    EXPECT_EQ(link.B.Packets.ReadPacket(packet, 0.0), PacketConnection::ReceiveResult::Accepted);
    EXPECT_EQ(link.B.Packets.ReadPacket(packet, 0.0), PacketConnection::ReceiveResult::Duplicate);
    EXPECT_EQ(link.B.Reliable.TakeReceived().size(), 1u);
}

TEST(PacketConnection, RandomBytesNeverCrashAndRarelyPass) {
    PacketConnection connection;
    ReliableChannel reliable;
    UnreliableChannel unreliable;
    connection.AddChannel(&reliable);
    connection.AddChannel(&unreliable);
    std::mt19937 random(99);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<std::uint8_t> bytes(random() % 64);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        accepted += connection.ReadPacket(bytes, 0.0) == PacketConnection::ReceiveResult::Accepted ? 1 : 0;
    }
    // Fewer than 1 in 100 of the 20000 random packets may pass the format checks.
    EXPECT_LT(accepted, 200);
}

TEST(RoundTripEstimator, SamplesSubtractTheHoldAndIgnoreStaleEchoes) {
    RoundTripEstimator rtt;
    rtt.OnStampSent(100, 1.00);
    rtt.OnStampSent(200, 1.01);
    // Sent at 1.00, echoed at 1.12 after a hold of 0.02: 1.12 - 1.00 - 0.02 = 0.10. The first
    // sample is taken as it is, with nothing to smooth against.
    EXPECT_TRUE(rtt.OnEcho(100, 0.02, 1.12));
    EXPECT_NEAR(rtt.SmoothedRoundTripTime(), 0.10, 1e-6);
    EXPECT_DOUBLE_EQ(rtt.LastSampleTime(), 1.12);
    EXPECT_FALSE(rtt.OnEcho(100, 0.0, 1.13)) << "a duplicate echo";
    EXPECT_FALSE(rtt.OnEcho(150, 0.0, 1.13)) << "a stamp never sent";
    EXPECT_TRUE(rtt.OnEcho(200, 0.0, 1.21));
    // The new sample weighs as much as the 2.7 samples a second's worth of 30 would over 0.09 s.
    double weight = 1.0 - std::pow(1.0 - RoundTripEstimator::Smoothing, 0.09 * RoundTripEstimator::SmoothingRate);
    EXPECT_NEAR(rtt.SmoothedRoundTripTime(), 0.10 + weight * (0.20 - 0.10), 1e-6);
    EXPECT_EQ(rtt.SampleCount(), 2u);
}

TEST(RoundTripEstimator, GrowsWithTheAgeOfTheOldestUnansweredStamp) {
    RoundTripEstimator rtt;
    double t = 0.0;
    std::uint32_t stamp = 1;
    for (int i = 0; i < 30; ++i, t += 0.033, ++stamp) {
        rtt.OnStampSent(stamp, t);
        // Each sample is 0.06 - 0.01 = 0.05, and no stamp stays unanswered.
        rtt.OnEcho(stamp, 0.01, t + 0.06);
    }
    float steady = rtt.RoundTripTime(t);
    EXPECT_NEAR(steady, 0.05f, 0.005f);
    double silentFrom = t;
    for (int i = 0; i < 60; ++i, t += 0.033) rtt.OnStampSent(stamp++, t);
    // The oldest unanswered stamp went out at silentFrom, 60 * 0.033 = 1.98 s ago, so about 1.97
    // is expected. The smoothed value below stays put, since silence adds no sample.
    EXPECT_NEAR(rtt.RoundTripTime(t), t - silentFrom - 0.01, 0.01);
    EXPECT_NEAR(rtt.SmoothedRoundTripTime(), 0.05f, 0.005f);
}

}  // namespace
