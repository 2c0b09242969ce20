#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/net/ImpairedTransport.h"
#include "platform/net/Transports.h"
#include "platform/net/integration/RealNetSupport.h"

using namespace MarvaneTest;
using Marvane::ConnectionId;
using Marvane::EventTargets;

namespace {

// A host on a clean transport and a client whose runtime's settings ask for a bad network: the
// impairment sits under the transport itself, its handshakes and keep-alives included.
class ImpairedRuntimeTest : public RealNetFixture {
protected:
    TestPeer& StartImpairedClient(const std::string& spec) {
        Net::RuntimeSettings settings = LoopbackSettings();
        std::string error;
        auto impairment = Net::NetworkImpairment::Parse(spec, error);
        EXPECT_TRUE(impairment) << error;
        settings.TransportFactory = [kind = GetParam(), chosen = impairment.value_or(Net::NetworkImpairment{})] {
            return std::make_unique<Net::ImpairedTransport>(Net::MakeUdpTransport(kind), chosen,
                                                            [] { return Engine::Time::RealtimeSinceStartup(); });
        };
        TestPeer& client = AddPeer("Client");
        client->StartClient(settings);
        client->Connect(hostEndpoint, std::make_shared<TestToken>(1, "impaired"));
        return client;
    }
};
INSTANTIATE_TEST_SUITE_P(Transports, ImpairedRuntimeTest, EveryUdpTransport(), UdpTransportName);

// The handshake itself crosses the bad network too: the connect has to get through 30 % loss
// each way within the runtime's connect time-out.
TEST_P(ImpairedRuntimeTest, ALossyLateClientStaysConnectedAndItsReliableEventsArriveInOrder) {
    TestPeer& host = StartHost();
    TestPeer& client = StartImpairedClient("loss=30,delay=150-250,dup=20,seed=5");
    ASSERT_TRUE(RunUntil([&] { return client->ServerConnection() != nullptr; },
                         Net::RuntimeSettings{}.ConnectTimeoutSeconds + 1.0))
        << "connected before the runtime gives up";
    auto* impaired = dynamic_cast<Net::ImpairedTransport*>(client->Transport());
    ASSERT_NE(impaired, nullptr);
    // The host knows the client by the relay's own address, the one the world sees.
    ASSERT_TRUE(RunUntil([&] { return host->FindConnection(ConnectionId{2}) != nullptr; }, 5.0));
    EXPECT_EQ(host->FindConnection(ConnectionId{2})->RemoteEndPoint().Port, client->Transport()->LocalEndpoint().Port);

    constexpr int Count = 200;
    constexpr int FromClient = 100000;
    for (int i = 0; i < Count; ++i) {
        host->MakeCurrent();
        HitEvent::Post(EventTargets::Others, Marvane::NetworkId::Make(1, 1), i);
        PostOwnHit(*client, 2, FromClient + i);
        if (i % 10 == 9) RunUntil([] { return false; }, 0.05);
    }
    ASSERT_TRUE(RunUntil(
        [&] {
            return host.Listener->Events.size() == static_cast<std::size_t>(Count) &&
                   client.Listener->Events.size() == static_cast<std::size_t>(Count);
        },
        30.0));
    for (int i = 0; i < Count; ++i) {
        ASSERT_EQ(client.Listener->Events[static_cast<std::size_t>(i)].Value, i) << i;
        ASSERT_EQ(host.Listener->Events[static_cast<std::size_t>(i)].Value, FromClient + i) << i;
    }
    EXPECT_GT(impaired->Dropped(), 0u);
    EXPECT_GT(impaired->Duplicated(), 0u);
    // Both ways delayed by at least 150 ms each.
    EXPECT_GT(client->ServerConnection()->RoundTripTime(), 0.3f);

    // Longer than the time-out: a link that keeps talking through the loss is never lost.
    RunUntil([] { return false; }, Net::RuntimeSettings{}.TimeoutSeconds + 2.0);
    EXPECT_EQ(client.Listener->CountCalls("Disconnected"), 0);
    EXPECT_EQ(host.Listener->CountCalls("Disconnected"), 0);
    ASSERT_NE(client->ServerConnection(), nullptr);
}

TEST_P(ImpairedRuntimeTest, AClientWhoseDatagramsAllGoMissingNeverConnects) {
    StartHost();
    TestPeer& client = StartImpairedClient("send.loss=100");
    RunUntil([&] { return client.Listener->CountCalls("ConnectFailed") > 0; },
             Net::RuntimeSettings{}.ConnectTimeoutSeconds + 5.0);
    EXPECT_EQ(client->ServerConnection(), nullptr);
    EXPECT_EQ(client.Listener->CountCalls("ConnectFailed"), 1);
}

}  // namespace
