/*
 * Runs entity replication between a host in the test process and real peer processes, over each
 * UDP transport. A test starts the host first, because Spawn passes its endpoint to the child,
 * then drives the children by text commands and reads back the lines they print. Each wait pumps
 * the children, so a condition can look at their output as well as at the host's state.
 */
#include <gtest/gtest.h>

#include "platform/net/integration/RealNetSupport.h"
#include "platform/net/support/EntityTestKit.h"

using namespace MarvaneTest;
using Marvane::NetworkId;

namespace {

// A host in this process over UDP on loopback, and peer processes that join it by address.
class EnetEntityTest : public RealNetFixture {
protected:
    void SetUp() override {
        RealNetFixture::SetUp();
        for (const Net::SpawnableTemplate& t : TestSchema().Spawnables) {
            engine->Scenes().RegisterTemplate(std::string(t.Name),
                                              [](Engine::GameObject& root) { root.AddComponent<EntityProbe>(); });
        }
    }
    void TearDown() override {
        children.clear();
        // The host goes before the base teardown, since it was built on what the base set up.
        host.reset();
        RealNetFixture::TearDown();
    }

    EntityPeer& StartHost() {
        host = std::make_unique<EntityPeer>("Host");
        (*host)->StartHost(LoopbackSettings());
        RunUntil([&] { return host->Listener->CountCalls("StartDone") == 1; }, 2.0);
        (*host)->SceneLoaded("Arena");
        // Read after the start is done, since the port comes from the transport's real local
        // endpoint.
        endpoint = Net::Endpoint::Loopback((*host)->Transport()->LocalEndpoint().Port);
        return *host;
    }
    ChildProcess& Spawn(int code, std::uint32_t number) {
        std::vector<std::string> args{PeerProgram(), "--connect", endpoint.ToString(), "--code", std::to_string(code),
                                      "--seconds", "30"};
        for (std::string& a : TransportArguments()) args.push_back(std::move(a));
        // Held by pointer, so the reference returned stays valid when a later Spawn makes the
        // vector grow.
        children.push_back(std::make_unique<ChildProcess>(args));
        ChildProcess& child = *children.back();
        EXPECT_TRUE(Wait([&] { return child.Printed("CONNECTED " + std::to_string(number)); }, 10.0));
        return child;
    }
    bool Wait(const std::function<bool()>& done, double seconds = 5.0) {
        return RunUntil(done, seconds, [&] {
            for (auto& c : children) c->Pump();
        });
    }
    static std::vector<std::string> Attached(const ChildProcess& child) {
        std::vector<std::string> out;
        for (const auto& line : child.Lines) {
            // The prefix is nine characters long: "ATTACHED 2:1 Car" yields "2:1 Car".
            if (line.rfind("ATTACHED ", 0) == 0) out.push_back(line.substr(9));
        }
        return out;
    }

    std::unique_ptr<EntityPeer> host;
    Net::Endpoint endpoint;
    std::vector<std::unique_ptr<ChildProcess>> children;
};

INSTANTIATE_TEST_SUITE_P(Transports, EnetEntityTest, EveryUdpTransport(), UdpTransportName);

TEST_P(EnetEntityTest, EntitiesControlAndAClientsKartCrossProcesses) {
    EntityPeer& h = StartHost();
    ChildProcess& a = Spawn(1, 2);
    ChildProcess& b = Spawn(2, 3);
    a.Send("scene Arena");
    b.Send("scene Arena");
    ASSERT_TRUE(Wait([&] { return h.Listener->CountCalls("SceneLoadRemoteDone") == 2; }));

    std::vector<std::string> created;
    std::vector<Net::NetworkEntity*> players;
    for (int i = 0; i < 20; ++i) {
        players.push_back(h->Instantiate("Pilot"));
        created.push_back(players.back()->NetworkId().ToString() + " Pilot");
    }
    ASSERT_TRUE(Wait([&] { return Attached(a).size() == 20 && Attached(b).size() == 20; }));
    // Equal lists show the same ids in the order of creation, not just the right number of them.
    EXPECT_EQ(Attached(a), created);
    EXPECT_EQ(Attached(b), created);

    players[0]->AssignControl(*h->FindConnection(Marvane::ConnectionId{2}));
    ASSERT_TRUE(Wait([&] { return a.Printed("CONTROL-GAINED " + players[0]->NetworkId().ToString()); }));
    EXPECT_EQ(b.CountPrefix("CONTROL-GAINED"), 0);

    // A's car reaches the host and B, and its state follows.
    a.Send("car");
    ASSERT_TRUE(Wait([&] { return a.Printed("CREATED 2:1") && b.Printed("ATTACHED 2:1 Car"); }));
    // Connection 2's first entity: A was given number 2, and the id prints as 2:1.
    NetworkId kart = NetworkId::Make(2, 1);
    ASSERT_NE(h.Find(kart), nullptr);
    EXPECT_EQ(h.Find(kart)->OwnerConnection(), Marvane::ConnectionId{2});
    EXPECT_EQ(dynamic_cast<TestToken*>(h.Find(kart)->AttachToken().get())->Code, 2);
    a.Send("health 2:1 777");
    ASSERT_TRUE(Wait([&] { return h.Find(kart)->GetState<CarState>()->Health() == 777; }));
    // Asks again on each turn, because B answers with the value it holds at that moment, and an
    // early answer may be from before the change arrived.
    ASSERT_TRUE(Wait([&] {
        b.Send("show-health 2:1");
        return b.Printed("HEALTH 2:1 777");
    }));

    a.Send("destroy 2:1");
    ASSERT_TRUE(Wait([&] { return b.Printed("DETACHED 2:1") && h.Find(kart) == nullptr; }));
}

}  // namespace
