#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/net/InProcessSessionDirectory.h"
#include "platform/net/SimulatedNetwork.h"
#include "platform/net/support/NetTestPeer.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {

// The manual-clock engine plus a simulated network and a session directory, with helpers that
// start a host and join clients to it. Every peer's listener hears its own runtime only.
class SimNetFixture : public EngineFixture {
protected:
    static constexpr std::uint16_t HostPort = 7777;

    void TearDown() override {
        peers.clear();
        EngineFixture::TearDown();
    }

    Net::RuntimeSettings Settings() {
        Net::RuntimeSettings s;
        s.Schema = PeerSchema();
        s.TransportFactory = [this] { return network.CreateTransport(); };
        s.HostBind = Net::Endpoint::Loopback(HostPort);
        s.Directory = directory;
        s.Region = "eu";
        return s;
    }
    Net::Endpoint HostEndpoint() const { return Net::Endpoint::Loopback(HostPort); }
    // The schema every start of Settings() takes: the tests' own; the game's tests give the game's.
    virtual const Net::RuntimeSchema* PeerSchema() const { return &TestSchema(); }

    TestPeer& AddPeer(const std::string& name) {
        peers.push_back(std::make_unique<TestPeer>(name));
        return *peers.back();
    }

    TestPeer& StartHost(Net::RuntimeSettings settings) {
        TestPeer& host = AddPeer("Host");
        host->StartHost(settings);
        Frame();
        return host;
    }
    TestPeer& StartHost() { return StartHost(Settings()); }

    // A started client, not yet joined.
    TestPeer& StartClient(const std::string& name = "Client") {
        TestPeer& client = AddPeer(name);
        client->StartClient(Settings());
        Frame();
        return client;
    }

    // A client joined by address; fails the test when it does not connect within 5 s.
    TestPeer& JoinClient(int code = 0, const std::string& name = "Client") {
        TestPeer& client = StartClient(name);
        client->Connect(HostEndpoint(), std::make_shared<TestToken>(code, name));
        bool joined = RunUntil([&] { return client->ServerConnection() != nullptr; }, 5.0);
        EXPECT_TRUE(joined) << name << " did not connect";
        Frame();
        return client;
    }

    // Runs frames until the condition holds (true) or the time is up (false).
    bool RunUntil(const std::function<bool()>& done, double seconds, float dt = 1.0f / 30.0f) {
        double end = Engine::Time::RealtimeSinceStartup() + seconds;
        while (Engine::Time::RealtimeSinceStartup() < end) {
            if (done()) return true;
            Frame(dt);
        }
        return done();
    }

    static std::vector<std::uint32_t> Ids(Net::NetworkRuntime& runtime) {
        std::vector<std::uint32_t> ids;
        for (auto& c : runtime.Connections()) ids.push_back(c->Id().Number);
        return ids;
    }

    Net::SimulatedNetwork network{7};
    std::shared_ptr<Net::InProcessSessionDirectory> directory = std::make_shared<Net::InProcessSessionDirectory>();
    std::vector<std::unique_ptr<TestPeer>> peers;
};

}  // namespace MarvaneTest
