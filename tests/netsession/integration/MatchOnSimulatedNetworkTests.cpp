/*
 * Runs one match host and its guests in a single process over a simulated network, checking who is
 * dropped at each gate, when the round starts and that all peers draw the same random numbers. A
 * listener on each runtime plays that peer's half of the scene-load handshake and records what it
 * sees; the fixture builds the host first, then joins the guests by the host's session id. Host
 * log lines and guest events are stamped from the same engine clock, so the test can subtract one
 * from another. Gates run on that manual clock, while backend answers arrive in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/AppConfig.h"
#include "app/WzRandom.h"
#include "netschema/ClientReadyEvent.h"
#include "netschema/GlobalEventListener.h"
#include "netschema/LoadSceneRequest.h"
#include "netschema/LoadSceneResponse.h"
#include "netschema/MatchStarted.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/MatchSimNetFixture.h"
#include "platform/hosting/FakeHostingAgent.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/net/EventTargets.h"
#include "support/matchpeer/PeerServer.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

using Clock = std::chrono::steady_clock;
// Host and guests must take the same number of draws with the same bound, since the two lists are
// compared whole.
constexpr int DrawsAfterSeeding = 5;

// The host's runtime callbacks, handed to its session as the network service does, and the
// host's half of the scene-load handshake.
class HostSide final : public Marvane::GlobalEventListener {
public:
    // StartHost fills both pointers before it binds the listener and starts the runtime, because
    // the callbacks below use them without a null check.
    Net::NetworkRuntime* runtime = nullptr;
    PeerServer* server = nullptr;
    bool started = false;

    bool PersistBetweenStartupAndShutdown() override { return true; }
    void StartDone() override { started = true; }
    void Connected(Net::Connection& connection) override { server->OnConnected(connection); }
    void Disconnected(Net::Connection& connection) override { server->OnDisconnected(&connection); }
    void SceneLoadRemoteDone(Net::Connection& connection) override {
        // Asks each connection once. A guest calls SceneLoaded for its lobby and again for the
        // scene it was asked to load; if the second report were answered too, the request would go
        // out again.
        if (!_asked.insert(connection.Id().Number).second) return;
        // Post names no runtime, and the host shares this process with the guests' runtimes, so
        // the host's is made current first.
        runtime->MakeCurrent();
        Marvane::LoadSceneRequest::Post(connection.Id(), std::string_view(ToString(server->GameplayScene)), true);
    }
    void OnEvent(const Marvane::LoadSceneResponse& evnt) override {
        // The event carries only who raised it; the host runtime turns that into a connection and
        // the server into its own client record. A sender with no record is ignored.
        if (auto* client = server->FindClientConnection(runtime->FindConnection(evnt.RaisedBy())))
            client->loadedScene = true;
    }
    void OnEvent(const Marvane::ClientReadyEvent& evnt) override {
        server->OnClientReady(runtime->FindConnection(evnt.RaisedBy()));
    }

private:
    // Numbers of the connections already sent a LoadSceneRequest.
    std::set<std::uint32_t> _asked;
};

// A guest: it seeds its own generator from the session it joined and takes its draws at once,
// loads what the host asks (unless told never to) and reports ready (unless told never to).
class GuestSide final : public Marvane::GlobalEventListener {
public:
    Net::NetworkRuntime* runtime = nullptr;
    // Suppresses the ready report as well, because the load handler returns before either post.
    bool noLoad = false;
    // The guest still loads and answers the load request, so it passes the load gate and fails
    // only at the ready one.
    bool noReady = false;
    bool started = false;

    // Stays empty when the session carries no seed, and then no draws are taken either.
    std::optional<int> seed;
    std::vector<int> draws;
    std::optional<int> dropReason;  // -1: lost without a disconnect token
    std::optional<double> droppedAt;
    std::optional<double> matchStartedAt;

    bool PersistBetweenStartupAndShutdown() override { return true; }
    void StartDone() override { started = true; }
    void Connected(Net::Connection&) override { runtime->SceneLoaded("Lobby"); }
    void Disconnected(Net::Connection& connection) override {
        // A missing token and a token of another type both come out null here, so both are
        // recorded as -1.
        auto token = std::dynamic_pointer_cast<Marvane::DisconnectProtocolToken>(connection.DisconnectToken());
        dropReason = token ? token->disconnectCode : -1;
        droppedAt = Engine::Time::RealtimeSinceStartup();
    }
    void SessionConnected(const Net::SessionInfo& session, const TokenRef&) override {
        seed = Marvane::MatchSessionProperties::ReadRandomSeed(session.Properties);
        if (!seed) return;
        // A generator of its own, since the host draws from the shared WzRandom in this same
        // process: guest draws taken there would advance the host's sequence.
        Tools::WzRandom::Generator generator(*seed);
        for (int i = 0; i < DrawsAfterSeeding; ++i) draws.push_back(generator.Next(1000000));
    }
    void OnEvent(const Marvane::LoadSceneRequest& evnt) override {
        if (!evnt.Load() || noLoad) return;
        // The scene is reported first, then the answer, then readiness, so the host hears of the
        // load before it hears the guest is ready.
        runtime->SceneLoaded(evnt.SceneName());
        runtime->MakeCurrent();
        Marvane::LoadSceneResponse::Post(Marvane::EventTargets::OnlyServer, std::string_view(evnt.SceneName()), true);
        if (!noReady) Marvane::ClientReadyEvent::Post(Marvane::EventTargets::OnlyServer);
    }
    void OnEvent(const Marvane::MatchStarted&) override {
        // Keeps the first arrival; a repeated event would not move the time.
        if (!matchStartedAt) matchStartedAt = Engine::Time::RealtimeSinceStartup();
    }
};

// Owns the guest's runtime, while side is a plain pointer to a component on an object made through
// MakeObject.
struct Guest {
    TestAccount account;
    std::unique_ptr<Net::NetworkRuntime> runtime = std::make_unique<Net::NetworkRuntime>();
    GuestSide* side = nullptr;
};

// A dedicated match server and its guests in one process on the simulated network, with the
// real backend behind them: every guest signs in to a stand-in, and the host checks their
// tickets and reports their losses there. The manual clock runs the gates; the backend's
// answers are waited for in real time.
class SimulatedMatchTest : public MatchSimNetFixture {
protected:
    void SetUp() override {
        SimNetFixture::SetUp();
        standin = std::make_unique<StandinProcess>();
        ASSERT_TRUE(standin->Running()) << standin->Error();
        Marvane::AppConfig::SetCurrent(standin->Config());
        http = std::make_unique<Http::CurlHttpClient>();
        // The override is a raw pointer to the client held by this fixture, so TearDown withdraws
        // it before destroying the client.
        Http::HttpClient::Override(http.get());
        _logToken = Engine::Debug::MessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, Engine::LogType) {
                hostLog.emplace_back(Engine::Time::RealtimeSinceStartup(), message);
            });
    }
    // The order matters. The log handler captures this fixture and goes first; guests shut down
    // before the host; the frames after that run with the server still alive, as the host's
    // callbacks reach it through a raw pointer. The server goes before the host runtime it was
    // built on. Host and server may be null if setup stopped early.
    void TearDown() override {
        Engine::Debug::MessageReceived().Unsubscribe(_logToken);
        for (auto& guest : guests) guest->runtime->Shutdown();
        if (host) host->Shutdown();
        Frames(3);
        if (server) server->Dispose();
        server.reset();
        guests.clear();
        host.reset();
        Hosting::SetCurrentHostingAgent(nullptr);
        Http::HttpClient::Override(nullptr);
        http.reset();
        standin.reset();
        Marvane::AppConfig::Reset();
        SimNetFixture::TearDown();
    }

    // Runs short frames in real time until `done` holds or `seconds` pass.
    bool WaitReal(const std::function<bool()>& done, double seconds) {
        auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            // Each turn moves the manual clock by 1 ms and sleeps at least 1 ms, so waiting 15
            // real seconds adds at most about 15 s to the manual clock, well short of the 40 s
            // load gate.
            Frame(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The manual-clock time of the first host log line holding `what`.
    std::optional<double> LoggedAt(const std::string& what) const {
        for (const auto& [at, line] : hostLog)
            if (line.find(what) != std::string::npos) return at;
        return std::nullopt;
    }

    // Brings the host up to the point where its scene is loaded and guests can join. The agent
    // carries the session id that Join uses later, and is installed before the server is built.
    void StartHost(const std::vector<std::string>& initialPlayers) {
        auto agent = std::make_shared<Hosting::FakeHostingAgent>();
        agent->Configuration = std::map<std::string, std::string>{{"sessionId", session}};
        agent->Players = initialPlayers;
        Hosting::SetCurrentHostingAgent(agent);

        host = std::make_unique<Net::NetworkRuntime>();
        Marvane::MatchSessionProperties::RegisterTokens(host->Tokens());
        // The server's own lines go into the same list as the engine's log, stamped by the same
        // clock, so LoggedAt searches both.
        server = std::make_unique<PeerServer>(*host, 40.0f, [this](const std::string& line) {
            hostLog.emplace_back(Engine::Time::RealtimeSinceStartup(), line);
        });
        hostSide = MakeObject("HostSide")->AddComponent<HostSide>();
        hostSide->runtime = host.get();
        hostSide->server = server.get();
        host->BindListener(*hostSide);
        host->StartHost(Settings());
        ASSERT_TRUE(WaitReal([&] { return hostSide->started; }, 5));

        server->CreateSession();
        // Drawn straight after CreateSession; any other draw from the shared generator in between
        // would shift the host's list against the guests'.
        for (int i = 0; i < DrawsAfterSeeding; ++i) hostDraws.push_back(Tools::WzRandom::Next(1000000));
        ASSERT_TRUE(server->sceneRequested);
        host->SceneLoaded(ToString(server->GameplayScene));
        server->OnSceneLoadLocalDone();
    }

    // Connects one guest and leaves its handshake to run in later frames. The two flags are set
    // before the listener is bound, so they hold from the first event on. Failures are EXPECTs
    // because an ASSERT cannot be used in a function that returns a value.
    Guest& Join(const TestAccount& account, bool noLoad, bool noReady) {
        auto guest = std::make_unique<Guest>();
        guest->account = account;
        const std::string& customId = account.customId;
        Marvane::MatchSessionProperties::RegisterTokens(guest->runtime->Tokens());
        guest->side = MakeObject("Guest " + customId)->AddComponent<GuestSide>();
        guest->side->runtime = guest->runtime.get();
        guest->side->noLoad = noLoad;
        guest->side->noReady = noReady;
        guest->runtime->BindListener(*guest->side);
        guest->runtime->StartClient(Settings());
        EXPECT_TRUE(WaitReal([&] { return guest->side->started; }, 5));

        auto token = std::make_shared<Marvane::ClientProtocolToken>();
        token->backendId = guest->account.playerId;
        token->backendClientSessionTicket = guest->account.sessionTicket;
        token->name = "Pilot " + customId;
        token->environment = "PROD1";
        EXPECT_TRUE(guest->runtime->JoinSession(session, token));
        guests.push_back(std::move(guest));
        return *guests.back();
    }

    std::unique_ptr<StandinProcess> standin;
    std::unique_ptr<Http::CurlHttpClient> http;
    std::string session = "simulated-match";
    std::unique_ptr<Net::NetworkRuntime> host;
    std::unique_ptr<PeerServer> server;
    HostSide* hostSide = nullptr;
    // Held by pointer so that the references Join returns stay valid when the vector grows.
    std::vector<std::unique_ptr<Guest>> guests;
    std::vector<int> hostDraws;
    // (manual-clock time, text) of every host log line and of what the host session said.
    std::vector<std::pair<double, std::string>> hostLog;

private:
    Engine::EventToken _logToken = 0;
};

TEST_F(SimulatedMatchTest, TheGatesDropTheLateTheLastPeerStartsAndEveryPeerDrawsTheSameNumbers) {
    TestAccount loader = standin->SignInTestAccount("sim-noload");
    TestAccount unready = standin->SignInTestAccount("sim-noready");
    TestAccount good = standin->SignInTestAccount("sim-good");
    ASSERT_TRUE(loader.SignedIn() && unready.SignedIn() && good.SignedIn());
    // A failed ASSERT inside StartHost only leaves that helper; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(StartHost({loader.playerId, unready.playerId, good.playerId}));

    Guest& noLoad = Join(loader, true, false);
    Guest& noReady = Join(unready, false, true);
    Guest& goodPeer = Join(good, false, false);
    // The backend vouches for all three before the load gate closes.
    ASSERT_TRUE(WaitReal([&] {
        int verified = 0;
        for (auto& connection : host->Connections()) {
            // A connection may not be in the server's list yet, so a null record simply counts as
            // not verified.
            auto* listed = server->FindClientConnection(connection.get());
            if (listed && listed->verification == Marvane::ClientConnection::Verification::Verified) ++verified;
        }
        return verified == 3;
    }, 15)) << "the stand-in did not vouch for the three guests";

    // The gates need 40 + 2 + 2 = 44 s from the host's scene load, so 46 s carries the match past
    // MatchStarted with 2 s to spare.
    Simulate(46.0);
    ASSERT_TRUE(WaitReal([&] { return goodPeer.side->matchStartedAt.has_value(); }, 5));

    auto sceneLoaded = LoggedAt("ServerNetworkManager: scene load done");
    auto registry = LoggedAt("ENTITIES");
    auto notReadyDrop = LoggedAt(" with NotReady");
    auto started = LoggedAt("MatchStarted sent");
    ASSERT_TRUE(sceneLoaded && registry && notReadyDrop && started);
    // The load gate closes 40 s after the host's scene load and drops the peer that never
    // loaded; 2 s after the registry step the one never ready goes; MatchStarted 2 s later.
    EXPECT_NEAR(*registry - *sceneLoaded, 40.0, 0.5);
    EXPECT_EQ(noLoad.side->dropReason, static_cast<int>(Marvane::DisconnectReason::NotLoaded));
    ASSERT_TRUE(noLoad.side->droppedAt.has_value());
    EXPECT_NEAR(*noLoad.side->droppedAt - *registry, 0.0, 0.5);
    EXPECT_EQ(noReady.side->dropReason, static_cast<int>(Marvane::DisconnectReason::NotReady));
    EXPECT_NEAR(*notReadyDrop - *registry, 2.0, 0.5);
    // As an example, a scene load logged at 1 s puts ENTITIES near 41 s, the NotReady drop near 43
    // s and MatchStarted near 45 s.
    EXPECT_NEAR(*started - *notReadyDrop, 2.0, 0.5);
    EXPECT_NEAR(*goodPeer.side->matchStartedAt - *started, 0.0, 0.5);
    // An empty reason means Disconnected was never called on this guest.
    EXPECT_FALSE(goodPeer.side->dropReason.has_value());
    EXPECT_TRUE(server->roundStarted);

    // Everyone joined under the host's seed and took the same five draws right after seeding.
    auto seed = server->RoomProperties.GetInt("randomSeed");
    ASSERT_TRUE(seed.has_value());
    for (Guest* guest : {&noLoad, &noReady, &goodPeer}) {
        // An empty optional never equals a number, so a guest that read no seed fails here.
        EXPECT_EQ(guest->side->seed, *seed) << guest->account.customId;
        EXPECT_EQ(guest->side->draws, hostDraws) << guest->account.customId;
    }
    // Two empty lists would also compare equal; the size shows that numbers were really drawn.
    EXPECT_EQ(hostDraws.size(), static_cast<std::size_t>(DrawsAfterSeeding));

    // Only the good peer holds a seat, under its checked id; the dropped ones are reported once.
    int seats = 0, reports = 0;
    for (const auto& [at, line] : hostLog) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The player id is whatever follows the line's last space.
        if (line.rfind("SEAT ", 0) == 0) {
            ++seats;
            EXPECT_EQ(line.substr(line.rfind(' ') + 1), good.playerId);
        }
        if (line.rfind("REPORTED ", 0) == 0) ++reports;
    }
    EXPECT_EQ(seats, 1);
    // A total over both dropped guests: a loss reported twice would make it 3.
    EXPECT_EQ(reports, 2);
    // Covers every collected line and all three tickets, the good guest's included.
    for (const auto& [at, line] : hostLog)
        for (const TestAccount* account : {&loader, &unready, &good})
            EXPECT_EQ(line.find(account->sessionTicket), std::string::npos) << "a session ticket in the host's log";
}

}  // namespace
}  // namespace MarvaneTest
