/*
 * Tests UdpTransport directly, without an engine or runtime, by polling several of them in one
 * thread until the expected events have come in. Each Side keeps its events for the whole test, so
 * the counts are running totals and later steps build on earlier ones. The first test follows one
 * link from connect to close through a relay, whose record supplies real bytes to replay from
 * elsewhere. The second covers the connects that must fail.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/net/UdpTransport.h"
#include "platform/net/integration/RealNetSupport.h"

using namespace MarvaneTest;
using Net::TransportEvent;
using Net::UdpTransport;

namespace {

// Two or three of the batched transports on loopback in this process, polled by hand.
struct Side {
    UdpTransport Transport;
    // Never cleared between polls: the tests compare totals and look back at earlier events.
    std::vector<TransportEvent> Events;
    void Poll() { Transport.Poll(Events); }
    int Count(TransportEvent::Kind kind) const {
        int n = 0;
        for (const auto& e : Events) n += e.Type == kind ? 1 : 0;
        return n;
    }
    // Null when there is no such event. The pointer leads into Events, so use it before the next
    // Poll, which may move the elements.
    const TransportEvent* Last(TransportEvent::Kind kind) const {
        for (auto it = Events.rbegin(); it != Events.rend(); ++it) {
            if (it->Type == kind) return &*it;
        }
        return nullptr;
    }
};

bool PollUntil(std::initializer_list<Side*> sides, const std::function<bool()>& done, double seconds = 3.0,
               const std::function<void()>& pump = {}) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        // The relay goes first, so what it forwards can be picked up by the polls of the same
        // pass.
        if (pump) pump();
        for (Side* s : sides) s->Poll();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(UdpTransportLinks, DatagramsTravelOnlyOnTheLinkThatCarriesTheirTokenFromItsAddress) {
    Side host, client;
    // The second argument limits the links taken from outside: four for the host, none for the
    // client.
    ASSERT_TRUE(host.Transport.Open(Net::Endpoint::Loopback(0), 4));
    ASSERT_TRUE(client.Transport.Open(Net::Endpoint::Loopback(0), 0));
    Net::Endpoint at = host.Transport.LocalEndpoint();
    // Through a clean relay, so that what travelled can be copied.
    UdpRelay relay(at, Net::LinkConditions{}, 1);
    // The relay moves nothing by itself, so each wait that needs traffic across the link must be
    // given this.
    auto pump = [&] { relay.Pump(); };
    Net::PeerHandle toHost = client.Transport.Connect(relay.Endpoint());
    ASSERT_NE(toHost, 0u);
    ASSERT_TRUE(PollUntil({&host, &client}, [&] {
        return host.Count(TransportEvent::Kind::Connected) == 1 && client.Count(TransportEvent::Kind::Connected) == 1;
    }, 3.0, pump));
    Net::PeerHandle toClient = host.Last(TransportEvent::Kind::Connected)->Peer;
    // The relay sends from its own socket, so the host knows the link by the relay's address and
    // not the client's.
    EXPECT_EQ(host.Last(TransportEvent::Kind::Connected)->Remote, relay.Endpoint());

    // Both ways, in one batch each, the empty datagram and the largest included.
    std::vector<std::uint8_t> largest(Net::ITransport::MaxDatagramBytes, 0x5A);
    client.Transport.Send(toHost, Bytes({1, 2, 3}));
    client.Transport.Send(toHost, {});
    client.Transport.Send(toHost, largest);
    client.Transport.Send(toHost, std::vector<std::uint8_t>(Net::ITransport::MaxDatagramBytes + 1, 1));  // not sent
    // The sends above go out as one batch here.
    client.Transport.Flush();
    host.Transport.Send(toClient, Bytes({9}));
    host.Transport.Flush();
    ASSERT_TRUE(PollUntil({&host, &client}, [&] {
        return host.Count(TransportEvent::Kind::Received) == 3 && client.Count(TransportEvent::Kind::Received) == 1;
    }, 3.0, pump));
    std::vector<std::vector<std::uint8_t>> got;
    // Gathered in order of arrival. A relay without jitter keeps the order, so the lists can be
    // compared element by element.
    for (const auto& e : host.Events) {
        if (e.Type == TransportEvent::Kind::Received) got.push_back(e.Data);
    }
    EXPECT_EQ(got, (std::vector<std::vector<std::uint8_t>>{Bytes({1, 2, 3}), {}, largest}));
    EXPECT_EQ(client.Last(TransportEvent::Kind::Received)->Data, Bytes({9}));

    // The link's own datagram replayed from another address, as is and with its token changed,
    // cut short, of no kind, and too large to read: each one is dropped and counted.
    std::vector<std::uint8_t> real;
    for (const auto& d : relay.FromClient) {
        // Found by its size: of the three payloads sent, just {1, 2, 3} adds three bytes to the
        // header.
        if (d.size() == UdpTransport::HeaderBytes + 3) real = d;
    }
    ASSERT_FALSE(real.empty());
    std::vector<std::uint8_t> otherToken = real;
    // Flipping a bit, rather than writing a fixed value, makes sure the byte differs whatever the
    // token was.
    otherToken[2] ^= 0x40;
    // Read just before the batch, so that the five datagrams below account for exactly five more
    // drops.
    std::uint64_t before = host.Transport.Stats().MalformedDropped;
    SendRawUdp(at, {real, otherToken, std::vector<std::uint8_t>(real.begin(), real.end() - 1), Bytes({0x00, 1, 2, 3, 4}),
                    std::vector<std::uint8_t>(4000, real[0])});
    ASSERT_TRUE(PollUntil({&host}, [&] { return host.Transport.Stats().MalformedDropped == before + 5; }));
    // Unchanged totals: none of the five was delivered or opened a link.
    EXPECT_EQ(host.Count(TransportEvent::Kind::Received), 3);
    EXPECT_EQ(host.Count(TransportEvent::Kind::Connected), 1);

    // A close is heard as the link's end, and the link carries nothing afterwards.
    client.Transport.Disconnect(toHost);
    // Both ends report the close, including the one that asked for it.
    ASSERT_TRUE(PollUntil({&host, &client}, [&] {
        return host.Count(TransportEvent::Kind::Disconnected) == 1 && client.Count(TransportEvent::Kind::Disconnected) == 1;
    }, 3.0, pump));
    // Tells a close that was announced from a link that merely fell silent.
    EXPECT_FALSE(host.Last(TransportEvent::Kind::Disconnected)->TimedOut);
    host.Transport.Send(toClient, Bytes({4}));
    host.Transport.Flush();
    // The condition never holds, so this simply polls for the full 0.1 seconds to give a stray
    // datagram time to show up.
    PollUntil({&client}, [] { return false; }, 0.1, pump);
    EXPECT_EQ(client.Count(TransportEvent::Kind::Received), 1);
}

TEST(UdpTransportLinks, AFullListenerRefusesAndAListenerThatIsNotThereIsGivenUpOn) {
    Side host, first, second, lonely;
    ASSERT_TRUE(host.Transport.Open(Net::Endpoint::Loopback(0), 1));
    for (Side* s : {&first, &second, &lonely}) ASSERT_TRUE(s->Transport.Open(Net::Endpoint::Loopback(0), 0));
    Net::Endpoint at = host.Transport.LocalEndpoint();
    ASSERT_NE(first.Transport.Connect(at), 0u);
    // The first client now holds the host's single place, which is what makes the next connect
    // fail.
    ASSERT_TRUE(PollUntil({&host, &first}, [&] { return first.Count(TransportEvent::Kind::Connected) == 1; }));
    ASSERT_NE(second.Transport.Connect(at), 0u);
    ASSERT_TRUE(PollUntil({&host, &second}, [&] { return second.Count(TransportEvent::Kind::ConnectFailed) == 1; }));
    EXPECT_EQ(host.Count(TransportEvent::Kind::Connected), 1);
    // A client takes no links from outside: the request is dropped and counted.
    ASSERT_NE(host.Transport.Connect(lonely.Transport.LocalEndpoint()), 0u);
    // At least one rather than exactly one, because an unanswered connect is repeated and each
    // request can be counted.
    EXPECT_TRUE(PollUntil({&host, &lonely}, [&] { return lonely.Transport.Stats().MalformedDropped >= 1; }));
    EXPECT_EQ(lonely.Count(TransportEvent::Kind::Connected), 0);

    // Nobody on the port: the connect is repeated, then given up.
    Side gone;
    // Opening and closing a transport yields a port that was free a moment ago and has no listener
    // now.
    ASSERT_TRUE(gone.Transport.Open(Net::Endpoint::Loopback(0), 4));
    Net::Endpoint nowhere = gone.Transport.LocalEndpoint();
    gone.Transport.Close();
    ASSERT_NE(lonely.Transport.Connect(nowhere), 0u);
    // The default wait isn't tied to the transport's own limit, so this one is derived from it,
    // with two seconds to spare.
    EXPECT_TRUE(PollUntil({&lonely}, [&] { return lonely.Count(TransportEvent::Kind::ConnectFailed) == 1; },
                          UdpTransport::ConnectGiveUpSeconds + 2.0));
    EXPECT_EQ(lonely.Count(TransportEvent::Kind::Connected), 0);
}

}  // namespace
