/*
 * Tests the match runtime over real UDP in three settings: peer processes that join by address, a
 * client behind a relay that damages traffic, and hand-made bad input. In each the host starts
 * first, as the others need its endpoint. Child processes take text commands and are checked by
 * the lines they print; peers in this process are checked through their listeners and the host's
 * counters. The relay moves datagrams from the test's own loop, so waits that involve it pass a
 * pump function.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/net/Transports.h"
#include "platform/net/integration/RealNetSupport.h"
#include "platform/net/support/RawPeer.h"

using namespace MarvaneTest;
using Marvane::ConnectionId;
using Marvane::EventTargets;

namespace {

// ---- Separate processes, joined by address ---------------------------------------------------

class EnetProcessTest : public RealNetFixture {
protected:
    // A peer process, joined and told its number.
    ChildProcess& Spawn(int code, std::uint32_t expectedNumber) {
        std::vector<std::string> args{PeerProgram(), "--connect", hostEndpoint.ToString(), "--code", std::to_string(code),
                                      "--seconds", "30"};
        for (std::string& a : TransportArguments()) args.push_back(std::move(a));
        // Owned through a pointer, so references from earlier calls survive the vector's growth.
        children.push_back(std::make_unique<ChildProcess>(args));
        ChildProcess& child = *children.back();
        EXPECT_TRUE(child.Started());
        std::string line = "CONNECTED " + std::to_string(expectedNumber);
        EXPECT_TRUE(RunUntil([&] { return child.Printed(line); }, 10.0, [&] { PumpChildren(); }))
            << "peer " << code << " did not print " << line;
        return child;
    }
    void PumpChildren() {
        for (auto& c : children) c->Pump();
    }
    bool Wait(const std::function<bool()>& done, double seconds = 5.0) {
        return RunUntil(done, seconds, [&] { PumpChildren(); });
    }

    std::vector<std::unique_ptr<ChildProcess>> children;
};

INSTANTIATE_TEST_SUITE_P(Transports, EnetProcessTest, EveryUdpTransport(), UdpTransportName);

TEST_P(EnetProcessTest, ClientsAreNumberedRelayedAndForbiddenEventsStopAtTheHost) {
    TestPeer& host = StartHost();
    ChildProcess& a = Spawn(1, 2);
    ChildProcess& b = Spawn(2, 3);
    ChildProcess& c = Spawn(3, 4);
    std::vector<std::uint32_t> ids;
    for (auto& connection : host->Connections()) ids.push_back(connection->Id().Number);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{2, 3, 4}));
    auto* token = dynamic_cast<TestToken*>(host->FindConnection(ConnectionId{3})->ConnectToken().get());
    ASSERT_NE(token, nullptr);
    // Number 3 belongs to the process started with code 2: codes come from the command line,
    // numbers from the host.
    EXPECT_EQ(token->Code, 2);
    EXPECT_EQ(host->FindConnection(ConnectionId{2})->RemoteEndPointText().rfind("127.0.0.1:", 0), 0u);

    a.Send("hit-others 17");
    // The from= value is the receiving client's own number: B is 3 and prints 3, although the host
    // records the sender as 2.
    ASSERT_TRUE(Wait([&] {
        return b.Printed("EVENT HitEvent from=3 value=17") && c.Printed("EVENT HitEvent from=4 value=17");
    }));
    auto atHost = host.Listener->EventsOf(HitEvent::TypeIdValue);
    ASSERT_EQ(atHost.size(), 1u);
    EXPECT_EQ(atHost[0].RaisedBy, 2u);
    EXPECT_EQ(a.CountPrefix("EVENT"), 0);

    a.Send("forbidden");
    // The allowed hit serves as a marker: once 18 has arrived, the forbidden event sent before it
    // has had its chance, and the checks for its absence mean something.
    a.Send("hit-others 18");
    ASSERT_TRUE(Wait([&] {
        return b.Printed("EVENT HitEvent from=3 value=18") && c.Printed("EVENT HitEvent from=4 value=18");
    }));
    EXPECT_EQ(b.CountPrefix("EVENT MatchStarted"), 0);
    EXPECT_EQ(c.CountPrefix("EVENT MatchStarted"), 0);
    EXPECT_TRUE(host.Listener->EventsOf(RoundEvent::TypeIdValue).empty());
    EXPECT_EQ(host->Policy().RejectionCount(ConnectionId{2}, Marvane::RejectionKind::HostOnlyEvent), 1);

    // Post takes no runtime argument, so the runtime to send from has to be made current first.
    host->MakeCurrent();
    RoundEvent::Post(EventTargets::Others, 5);
    ASSERT_TRUE(Wait([&] { return a.Printed("EVENT RoundEvent from=2 value=5"); }));
}

TEST_P(EnetProcessTest, LeaverFreesItsNumberAndAKickCarriesItsToken) {
    TestPeer& host = StartHost();
    Spawn(1, 2);
    ChildProcess& b = Spawn(2, 3);
    ChildProcess& c = Spawn(3, 4);

    b.Send("leave");
    // The host must have seen the leave before the next Spawn, or number 3 would still be taken.
    ASSERT_TRUE(Wait([&] { return host.Listener->CountCalls("Disconnected 3 Disconnected") == 1; }));
    ASSERT_TRUE(Wait([&] { return b.CountPrefix("DISCONNECTED reason=Disconnected") == 1; }));
    Spawn(4, 3);

    host->FindConnection(ConnectionId{4})->Disconnect(std::make_shared<TestToken>(2, "HighPing"));
    ASSERT_TRUE(Wait([&] { return c.Printed("DISCONNECTED reason=Disconnected token=2 text=HighPing"); }));
    ASSERT_TRUE(Wait([&] { return host.Listener->CountCalls("Disconnected 4") == 1; }));
    std::vector<std::uint32_t> ids;
    for (auto& connection : host->Connections()) ids.push_back(connection->Id().Number);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{2, 3}));
}

// ---- Over UDP through an impairing relay ------------------------------------------------------

class EnetRelayTest : public RealNetFixture {};
INSTANTIATE_TEST_SUITE_P(Transports, EnetRelayTest, EveryUdpTransport(), UdpTransportName);

TEST_P(EnetRelayTest, OrderedReliableEventsSurviveLossJitterAndDuplicatesOverUdp) {
    TestPeer& host = StartHost();
    UdpRelay relay(hostEndpoint, Net::LinkConditions{0.02, 0.1, 0.1, 0.05}, 21);

    TestPeer& client = AddPeer("Client");
    client->StartClient(LoopbackSettings());
    // Connects to the relay's address, so traffic in both directions passes through it.
    client->Connect(relay.Endpoint(), std::make_shared<TestToken>(1, "relayed"));
    auto pump = [&] { relay.Pump(); };
    ASSERT_TRUE(RunUntil([&] { return client->ServerConnection() != nullptr; }, 15.0, pump));

    // Rounds of 300 events each way until the relay has both lost and duplicated datagrams: a
    // transport that packs many events into one datagram may get through a round untouched.
    constexpr int Count = 300;
    constexpr int MaxRounds = 10;
    // Far above the highest value the host can post, 10 x 300 - 1 = 2999, so the two directions
    // cannot be mistaken for each other.
    constexpr int FromClient = 100000;
    int sent = 0;
    for (int round = 0; round < MaxRounds && (sent == 0 || relay.Lost == 0 || relay.Duplicated == 0); ++round) {
        for (int i = 0; i < Count; ++i, ++sent) {
            // PostOwnHit acts for the client in between, so the host is made current on every
            // turn.
            host->MakeCurrent();
            HitEvent::Post(EventTargets::Others, Marvane::NetworkId::Make(1, 1), sent);
            PostOwnHit(*client, 2, FromClient + sent);
            // The condition is never true, so this is a plain wait: 0.02 s after each ten events
            // spreads a round over about 0.6 s.
            if (i % 10 == 9) RunUntil([] { return false; }, 0.02, pump);
        }
        // The listeners keep events from earlier rounds, so the sizes are compared with the
        // running total.
        ASSERT_TRUE(RunUntil(
            [&] {
                return host.Listener->Events.size() == static_cast<std::size_t>(sent) &&
                       client.Listener->Events.size() == static_cast<std::size_t>(sent);
            },
            30.0, pump));
    }
    // Index and value have to agree on both sides, so a lost, repeated or swapped event fails at
    // its position.
    for (int i = 0; i < sent; ++i) {
        ASSERT_EQ(client.Listener->Events[static_cast<std::size_t>(i)].Value, i) << i;
        ASSERT_EQ(host.Listener->Events[static_cast<std::size_t>(i)].Value, FromClient + i) << i;
    }
    EXPECT_GT(relay.Lost, 0u);
    EXPECT_GT(relay.Duplicated, 0u);
    EXPECT_GT(client->ServerConnection()->RoundTripTime(), 0.04f);

    host->FindConnection(ConnectionId{2})->Disconnect(std::make_shared<TestToken>(5, "NotReady"));
    ASSERT_TRUE(RunUntil([&] { return client.Listener->CountCalls("Disconnected 2") == 1; }, 10.0, pump));
    auto* token = dynamic_cast<TestToken*>(client.Listener->DisconnectedSeen.at(0)->DisconnectToken().get());
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->Code, 5);
}

// ---- Malformed input over UDP -----------------------------------------------------------------

class EnetMalformedTest : public RealNetFixture {};
INSTANTIATE_TEST_SUITE_P(Transports, EnetMalformedTest, EveryUdpTransport(), UdpTransportName);

TEST_P(EnetMalformedTest, BadDatagramsAndBadPayloadsAreDroppedAndCountedWhileOthersAreServed) {
    TestPeer& host = StartHost();
    // A good client joins through a clean relay, so that real datagrams can be copied and cut.
    UdpRelay relay(hostEndpoint, Net::LinkConditions{}, 1);
    auto pump = [&] { relay.Pump(); };
    TestPeer& good = AddPeer("Good");
    good->StartClient(LoopbackSettings());
    good->Connect(relay.Endpoint(), std::make_shared<TestToken>(1, "good"));
    ASSERT_TRUE(RunUntil([&] { return good->ServerConnection() != nullptr; }, 5.0, pump));

    // A fixed seed, so each run sends the same random bytes.
    std::mt19937 random(8);
    std::vector<std::vector<std::uint8_t>> bad;
    for (int i = 0; i < 100; ++i) {
        std::vector<std::uint8_t> bytes(1 + random() % 300);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        bad.push_back(bytes);
    }
    int truncated = 0;
    for (const auto& real : relay.FromClient) {
        if (real.size() < 12 || truncated == 20) continue;
        bad.emplace_back(real.begin(), real.begin() + static_cast<long>(real.size() / 2));
        ++truncated;
    }
    std::vector<std::uint8_t> wrongCommand = relay.FromClient.back();
    // ENet: command number 15 does not exist; the batched transport: the link's token is wrong.
    wrongCommand[wrongCommand.size() > 4 ? 4 : 2] = 0x0F;
    bad.push_back(wrongCommand);
    // Taken before the oversized datagram is added, so that one is left out of the expected count.
    std::size_t counted = bad.size();
    bad.push_back(std::vector<std::uint8_t>(6000, 0xEE));  // larger than any receive buffer
    SendRawUdp(hostEndpoint, bad);

    // A client that speaks the transport correctly but puts garbage inside: random payloads and bad
    // messages.
    RawPeer raw(Net::MakeUdpTransport(GetParam()));
    ASSERT_TRUE(raw.Connect(hostEndpoint));
    // Keeps the relay moving as well, so the good client stays served while the raw peer talks.
    auto rawPump = [&] {
        relay.Pump();
        raw.Pump(Engine::Time::RealtimeSinceStartup());
        raw.SendPacket(Engine::Time::RealtimeSinceStartup());
    };
    ASSERT_TRUE(RunUntil([&] { return raw.Up; }, 5.0, rawPump));
    // The host gives a number in answer to this message, so the garbage that follows comes from a
    // joined connection.
    raw.QueueReliable(RawPeer::HelloMessage());
    ASSERT_TRUE(RunUntil([&] { return raw.Number.has_value(); }, 5.0, rawPump));
    int payloads = 0;
    for (int i = 0; i < 50; ++i, ++payloads) {
        std::vector<std::uint8_t> bytes(1 + random() % 100);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // A payload opening with the protocol byte could be taken for a packet; changing it keeps
        // all 50 countable as malformed.
        if (bytes[0] == Net::PacketConnection::ProtocolByte) bytes[0] = 0;
        raw.SendRaw(bytes);
    }
    // Proper delivery, bad content: these two go through the reliable queue and are counted as
    // messages, not packets.
    raw.QueueReliable(std::vector<std::uint8_t>{0x7F});
    raw.QueueReliable(std::vector<std::uint8_t>{5, 1, 0});
    RunUntil([] { return false; }, 0.5, rawPump);

    const Net::RuntimeStats& stats = host->Stats();
    // At most 100 random, 20 truncated and one altered datagram make 121, of which 119 then have
    // to be counted.
    EXPECT_GE(stats.MalformedDatagrams, counted - 2) << "all but the rare random datagram framed as the transport frames";
    EXPECT_EQ(stats.MalformedPackets, static_cast<std::uint64_t>(payloads));
    EXPECT_EQ(stats.MalformedMessages, 2u);

    host->MakeCurrent();
    RoundEvent::Post(EventTargets::Others, 12);
    ASSERT_TRUE(RunUntil([&] { return good.Listener->Events.size() == 1; }, 5.0, rawPump));
    EXPECT_EQ(good.Listener->Events[0].Value, 12);
    // Both clients are still joined: bad payloads are dropped without ending the connection they
    // came on.
    EXPECT_EQ(host->Connections().size(), 2u);
}

}  // namespace
