/*
 * Takes the match server component through whole process lives on a simulated network and clock:
 * reading the command line, starting, declaring ready, hosting a match, listing players and
 * quitting. The tests raise the notices of a fake hosting agent and read the outcome from the
 * agent's records, the runtime, the captured log and the exit code. Much of the state is global to
 * the process (command line, quit request, current agent, log writers, service registry), so the
 * fixtures set it before the component's first frame and undo it afterwards. A test that starts
 * several servers destroys each one before the next, and clears the quit request where a round
 * ended in a quit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationExtensions.h"
#include "app/CoreScene.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "netsession/AutoShutdown.h"
#include "netsession/BackendHeadlessServer.h"
#include "netsession/BackendLogger.h"
#include "netsession/HostSessionFixture.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/hosting/FakeHostingAgent.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/RuntimeLog.h"
#include "support/RandomSourceFailure.h"

namespace {

using Marvane::BackendHeadlessServer;

// The component acts only with all three switches present. One test leaves out -nographics, and
// that alone keeps it idle.
const std::vector<std::string> kHeadlessServer = {"marvane", "-server", "-batchmode", "-nographics"};

// Keeps the list's order, so comparing the result checks the order of players as well as who is in
// it.
std::vector<std::string> PlayerIds(const std::vector<Hosting::ConnectedPlayer>& players) {
    std::vector<std::string> ids;
    for (const auto& player : players) ids.push_back(player.PlayerId);
    return ids;
}

// The network service whose host session is the test's: the backend, the title data and the
// gameplay scene stay out of it, the session it creates is the runtime's real one.
class TestNetworkManager : public Marvane::NetworkManager {
public:
    Net::NetworkRuntime* sessionRuntime = nullptr;
    // Lets a test prove that a repeated activation did not build a second session.
    int serverStarts = 0;

protected:
    // Dereferences sessionRuntime without a check, so the pointer has to be set before anything
    // asks for a server; the fixture does so right after adding the component.
    std::unique_ptr<Marvane::ServerNetworkManager> NewServer() override {
        ++serverStarts;
        return std::make_unique<HostTest::TestServer>(*sessionRuntime);
    }
};

// A headless match server process on the simulated network: the registry holds the scene and
// match services, the network service drives the fixture's runtime, a fake agent stands in for
// the hosting agent (configured with a region and this test's log folder) and the server
// component is started on the next frame.
class HeadlessServer : public MarvaneTest::MatchSimNetFixture {
protected:
    // Stops short of creating the server component, so a test can still change the command line,
    // the agent's configuration or the preferred region before StartServer, whose frame reads
    // them.
    void SetUp() override {
        SimNetFixture::SetUp();
        Engine::Application::SetCommandLine(kHeadlessServer);
        // Leaves the runtime log with its engine writer alone. On that baseline a writer count of
        // 1 means no log file and 2 means one.
        Net::RuntimeLog::ResetWriters();
        auto* registry = Marvane::ServiceLocator::Instance();
        // The registry takes ownership of both services. The pointers kept here are borrowed and
        // end with the registry, which TearDown disposes.
        scenes = registry->AddOwned(std::make_unique<Marvane::SceneManager>());
        gameplay = registry->AddOwned(std::make_unique<Marvane::GameplayManager>());
        registry->InitServices();
        // Starts from a mode other than the Immortal one the server sets, so both a change and the
        // lack of one can be seen.
        gameplay->SetMode(Marvane::Enumerators::GameplayMode::Classic);

        network = Engine::GameObject::Create("NetworkManager")->AddComponent<TestNetworkManager>();
        network->sessionRuntime = &runtime;
        network->UseRuntime(&runtime);
        network->Init();
        network->RuntimeSettings() = Settings();

        agent = std::make_shared<Hosting::FakeHostingAgent>();
        // The region and session name come back later in the runtime's terms: NorthEurope becomes
        // the region EU, and match-1 is the name under which the directory lists the session.
        agent->Configuration = std::map<std::string, std::string>{
            {"sessionId", "match-1"}, {"region", "NorthEurope"}, {"logFolder", dataFolder.string()}};
        Hosting::SetCurrentHostingAgent(agent);
    }
    // The runtime stops first, while the server component and network service that work on it
    // still exist, and the registry goes after both. The null checks cover tests that destroyed
    // their own server and a set-up that ended early.
    void TearDown() override {
        if (runtime.IsRunning()) runtime.Shutdown();
        if (server) Engine::Object::DestroyImmediate(server->gameObject());
        server = nullptr;
        if (network) network->Dispose();
        // The log file closes once nothing holds its writer.
        Net::RuntimeLog::ResetWriters();
        Marvane::BackendLogger::DisposeAll();
        Hosting::SetCurrentHostingAgent(nullptr);
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        SimNetFixture::TearDown();
    }

    // The server component, started by one frame.
    BackendHeadlessServer* StartServer() {
        server = Engine::GameObject::Create("BackendHeadlessServer")->AddComponent<BackendHeadlessServer>();
        // Has to come before the frame, which runs the component's start and with it the choice of
        // region on this runtime.
        server->UseRuntime(&runtime);
        Frame();
        return server;
    }
    // The agent's connection info for an activation with that address and these ports.
    void GiveConnectionInfo(const std::string& address, std::vector<Hosting::GamePort> ports) {
        agent->Info = Hosting::ConnectionInfo{address, std::move(ports)};
    }
    // The server listens on HostPort but is announced to clients under 30123. As the two differ,
    // mixing them up would show.
    void GiveUsualConnectionInfo() { GiveConnectionInfo("203.0.113.7", {{"match_server", HostPort, 30123}}); }
    // Runs until the quit is asked; the seconds it took, or -1 when not within `limit`.
    double SecondsUntilQuit(double limit = 10.0) {
        const double start = Engine::Time::RealtimeSinceStartup();
        // The -1 lies outside the range each caller checks, so a quit that never comes fails there
        // without a separate test for the timeout.
        if (!RunUntil([] { return Engine::Application::QuitRequested(); }, limit)) return -1;
        return Engine::Time::RealtimeSinceStartup() - start;
    }

    // A plain member, so it outlives TearDown and with it the server component and network service
    // that hold its address.
    Net::NetworkRuntime runtime;
    Marvane::SceneManager* scenes = nullptr;
    Marvane::GameplayManager* gameplay = nullptr;
    TestNetworkManager* network = nullptr;
    std::shared_ptr<Hosting::FakeHostingAgent> agent;
    // TearDown destroys whatever this points to, so a test that destroys its server must clear the
    // pointer or start another server at once.
    BackendHeadlessServer* server = nullptr;
};

TEST(BackendHeadlessServerCommandLine, BothTestsLookForTheirSwitchesAnywhereInTheWholeLine) {
    struct Case {
        std::vector<std::string> args;
        bool server;
        bool headless;
    };
    // The switches are found as plain text in the joined command line, case included.
    // "--role=-serverish" therefore counts as -server and "--flags=-batchmode-nographics" as both
    // headless switches, while "-Server" counts as nothing. Headless needs both of its switches,
    // in either order, and does not depend on -server.
    const Case cases[] = {
        {{"marvane", "-batchmode"}, false, false},
        {{"marvane", "-nographics"}, false, false},
        {{"marvane", "-batchmode", "-nographics"}, false, true},
        {{"marvane", "-nographics", "-batchmode", "-server"}, true, true},
        {{"marvane", "-server"}, true, false},
        {{"marvane", "--role=-serverish", "--flags=-batchmode-nographics"}, true, true},
        {{"marvane", "-Server", "-BatchMode", "-nographics"}, false, false},
    };
    for (const Case& c : cases) {
        Engine::Application::SetCommandLine(c.args);
        EXPECT_EQ(BackendHeadlessServer::IsServer(), c.server) << Engine::Application::CommandLineText();
        EXPECT_EQ(BackendHeadlessServer::IsHeadlessMode(), c.headless) << Engine::Application::CommandLineText();
    }
    // This test has no fixture to undo the global command line, so it does that itself.
    Engine::Application::ResetForTests();
}

TEST_F(HeadlessServer, OutsideAHeadlessProcessItDoesNothingAndNeverQuits) {
    Engine::Application::SetCommandLine({"marvane", "-server", "-batchmode"});
    StartServer();
    // One second is past the half second after which a headless server declares ready, so the zero
    // ready calls below are not merely early.
    Simulate(1.0);
    EXPECT_EQ(agent->Starts, 0);
    EXPECT_EQ(agent->ReadyCalls, 0);
    EXPECT_EQ(gameplay->GameplayMode(), Marvane::Enumerators::GameplayMode::Classic);
    EXPECT_FALSE(runtime.PreferredRegion().has_value());
    EXPECT_EQ(Net::RuntimeLog::WriterCount(), 1u) << "no log file writer";

    GiveUsualConnectionInfo();
    // Raised with usable connection info in place, so the runtime stays down because the component
    // does not react, not because the activation would fail.
    agent->OnServerActive.Raise();
    agent->OnShutdown.Raise();
    EXPECT_FALSE(runtime.IsRunning());
    // Running and stopping the runtime by hand makes a headless server quit; here the component
    // must not be watching the runtime either.
    runtime.StartHost(Settings());
    Frame();
    runtime.Shutdown();
    // Six seconds outlast the five-second countdown, so a quit begun by the shutdown notice above
    // would have come by now.
    Simulate(6.0);
    EXPECT_FALSE(Engine::Application::QuitRequested());
}

TEST_F(HeadlessServer, StartPreparesTheProcessAndDeclaresReadyHalfASecondLater) {
    StartServer();
    EXPECT_EQ(agent->Starts, 1);
    EXPECT_EQ(agent->Debugging, std::optional<bool>(true));
    EXPECT_EQ(gameplay->GameplayMode(), Marvane::Enumerators::GameplayMode::Immortal);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 30);
    EXPECT_EQ(runtime.PreferredRegion(), std::optional<std::string>("EU"));
    EXPECT_TRUE(logs->Contains("Headless Server " + Marvane::ApplicationExtensions::FullBuildInfo()));
    EXPECT_EQ(server->gameObject()->scene(), engine->Scenes().PersistentScene()) << "survives scene loads";

    // The log file is the runtime log's writer, in the agent's folder.
    EXPECT_EQ(Net::RuntimeLog::WriterCount(), 2u);
    // Loggers compare equal, so an unregistered one is enough to ask whether the runtime's log
    // holds one of that type.
    Marvane::BackendLogger probe(dataFolder.string());
    EXPECT_TRUE(Net::RuntimeLog::HasWriterOfType(probe));
    probe.Dispose();

    // The steps close in on the half second: nothing at 0.45 s, one call by 0.55 s, and still one
    // after two more seconds, so ready is declared once and not repeated.
    Simulate(0.45);
    EXPECT_EQ(agent->ReadyCalls, 0);
    Simulate(0.1);
    EXPECT_EQ(agent->ReadyCalls, 1);
    Simulate(2.0);
    EXPECT_EQ(agent->ReadyCalls, 1);
    EXPECT_FALSE(Engine::Application::QuitRequested());

    // The file is known by its prefix alone, because the rest of its name holds the start time;
    // rfind with position 0 matches only at the beginning.
    bool file = false;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder))
        file = file || entry.path().filename().string().rfind("Match_Log_SERVER_", 0) == 0;
    EXPECT_TRUE(file) << "a log file in the agent's log folder";
}

TEST_F(HeadlessServer, AnUnknownOrMissingRegionLeavesTheRuntimesRegion) {
    // Region names are matched with their case, so "northeurope" is unknown and earns one warning.
    // An empty region counts as none given and passes without a warning.
    for (const std::string region : {"northeurope", ""}) {
        (*agent->Configuration)["region"] = region;
        // Set anew for each round and different from the EU that a known region would bring, so an
        // unwanted change is visible.
        runtime.SetPreferredRegion("USW");
        logs->Clear();
        StartServer();
        EXPECT_EQ(runtime.PreferredRegion(), std::optional<std::string>("USW")) << region;
        EXPECT_EQ(logs->Lines(Engine::LogType::Warning).size(), region.empty() ? 0u : 1u) << region;
        Engine::Object::DestroyImmediate(server->gameObject());
        server = nullptr;
    }
    agent->Configuration.reset();
    // The rounds above registered log file writers. Without this reset the count at the end would
    // not tell whether the last start added one.
    Net::RuntimeLog::ResetWriters();
    runtime.SetPreferredRegion("USW");
    StartServer();
    EXPECT_EQ(runtime.PreferredRegion(), std::optional<std::string>("USW"));
    Simulate(0.6);
    EXPECT_EQ(agent->ReadyCalls, 1) << "no configuration still declares ready";
    EXPECT_EQ(Net::RuntimeLog::WriterCount(), 1u) << "no agent configuration, no log file";
}

TEST_F(HeadlessServer, ActivationListensOnTheAgentsPortPublishesItsEndpointAndCreatesTheSession) {
    StartServer();
    Simulate(0.6);
    // The wanted port stands second, so the server has to pick it by its name and not by its
    // position.
    GiveConnectionInfo("203.0.113.7", {{"query", 9000, 9001}, {"match_server", HostPort, 30123}});
    agent->OnServerActive.Raise();
    ASSERT_TRUE(runtime.IsRunning());
    EXPECT_TRUE(runtime.IsServer());
    EXPECT_EQ(network->RuntimeSettings().HostBind.Port, HostPort);
    // The address is packed with its first octet highest: CB, 00, 71 and 07 are 203, 0, 113 and 7.
    EXPECT_EQ(runtime.Settings().ForcedExternalEndpoint, Net::Endpoint(0xCB007107u, 30123));
    EXPECT_EQ(gameplay->GameplayMode(), Marvane::Enumerators::GameplayMode::Immortal);

    // The session is published some frames after the activation, so the test waits for the
    // directory entry before reading it.
    ASSERT_TRUE(RunUntil([&] { return directory->FindByName("EU", "match-1").has_value(); }, 2.0));
    const Net::SessionInfo session = *directory->FindByName("EU", "match-1");
    EXPECT_EQ(session.HostEndpoint.ToString(), "203.0.113.7:30123") << "clients are told the agent's endpoint";
    // Hosting alone puts nobody on the list; only connections do.
    EXPECT_EQ(PlayerIds(server->ConnectedPlayers()), std::vector<std::string>{});

    // A second notice while the runtime runs changes nothing.
    agent->OnServerActive.Raise();
    Simulate(1.0);
    EXPECT_EQ(network->serverStarts, 1);
    EXPECT_TRUE(runtime.IsRunning());
    EXPECT_TRUE(logs->Contains("Activation ignored"));
    EXPECT_FALSE(Engine::Application::QuitRequested());
}

TEST_F(HeadlessServer, AFailedActivationLogsAnErrorAndQuitsFiveSecondsLater) {
    struct Case {
        std::optional<Hosting::ConnectionInfo> info;
        std::string error;
    };
    // Each entry breaks one thing. "Match_Server" differs in case only, since port names match
    // exactly; 256 is above the largest octet, 255; 70000 is above the largest port, 65535; and
    // the last entry has no information at all.
    const std::vector<Case> cases = {
        {Hosting::ConnectionInfo{"203.0.113.7", {{"Match_Server", HostPort, 30123}}}, "no game port named match_server"},
        {Hosting::ConnectionInfo{"203.0.113.7", {}}, "no game port named match_server"},
        {Hosting::ConnectionInfo{"not-an-address", {{"match_server", HostPort, 30123}}}, "is not an IPv4 address"},
        {Hosting::ConnectionInfo{"", {{"match_server", HostPort, 30123}}}, "is not an IPv4 address"},
        {Hosting::ConnectionInfo{"203.0.113.256", {{"match_server", HostPort, 30123}}}, "is not an IPv4 address"},
        {Hosting::ConnectionInfo{"203.0.113.7", {{"match_server", HostPort, 70000}}}, "has no usable ports"},
        {std::nullopt, "gives no connection information"},
    };
    for (const Case& c : cases) {
        // The round before ended with a quit request. Left standing, it would make
        // SecondsUntilQuit return about 0 instead of 5.
        Engine::Application::ResetQuit();
        logs->Clear();
        StartServer();
        agent->Info = c.info;
        agent->OnServerActive.Raise();
        EXPECT_FALSE(runtime.IsRunning());
        const auto errors = logs->Lines(Engine::LogType::Error);
        // Has to stop the test on a mismatch, because the next line reads the first error and an
        // empty list has none.
        ASSERT_EQ(errors.size(), 1u) << c.error;
        EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
        EXPECT_TRUE(logs->Contains("Server is Shutting down")) << c.error;
        // No frame has run since the notice was raised, so the measured time is the whole
        // countdown.
        const double seconds = SecondsUntilQuit();
        EXPECT_NEAR(seconds, 5.0, 0.05) << c.error;
        // A failed activation must not leave an endpoint in the settings, where a later start
        // would pick it up.
        EXPECT_FALSE(network->RuntimeSettings().ForcedExternalEndpoint.has_value()) << c.error;
        Engine::Object::DestroyImmediate(server->gameObject());
        server = nullptr;
    }
}

TEST_F(HeadlessServer, ShutdownAndMaintenanceQuitFiveSecondsAfterTheNotice) {
    struct Case {
        const char* notice;
        std::optional<std::time_t> when;
        std::string line;
    };
    // 1767225600 is exactly 20454 days after 1 January 1970, which gives midnight UTC on 1 January
    // 2026, and as 20454 is a multiple of seven it is again a Thursday. A maintenance notice
    // without a time leaves the date blank but still starts the countdown.
    const Case cases[] = {
        {"shutdown", std::nullopt, "Server is Shutting down"},
        {"maintenance", std::time_t{1767225600}, "Maintenance Scheduled for: Thursday, 01 January 2026"},
        {"maintenance", std::nullopt, "Maintenance Scheduled for: "},
    };
    for (const Case& c : cases) {
        Engine::Application::ResetQuit();
        logs->Clear();
        StartServer();
        Simulate(1.0);
        if (std::string(c.notice) == "shutdown") {
            agent->OnShutdown.Raise();
        } else {
            agent->OnMaintenance.Raise(c.when);
        }
        EXPECT_TRUE(logs->Contains(c.line)) << c.line;
        EXPECT_TRUE(server->ShuttingDown());
        // A second notice during the countdown does not move the quit.
        Simulate(2.0);
        agent->OnShutdown.Raise();
        const double seconds = SecondsUntilQuit();
        // Two of the five seconds have passed, so three remain. Had the second notice restarted
        // the countdown, this would be five.
        EXPECT_NEAR(seconds, 3.0, 0.05) << c.line;
        // A shutdown the agent asked for ends with 0, unlike a lost agent or a failed runtime
        // start, which end with 1.
        EXPECT_EQ(Engine::Application::ExitCode(), 0);
        Engine::Object::DestroyImmediate(server->gameObject());
        server = nullptr;
    }
}

TEST_F(HeadlessServer, TheAgentsCommunicationErrorIsLoggedAndChangesNothing) {
    StartServer();
    agent->OnAgentError.Raise("the hosting agent cannot be reached");
    EXPECT_EQ(logs->Lines(Engine::LogType::Error), std::vector<std::string>{"the hosting agent cannot be reached"});
    // Longer than the five-second countdown, so a shutdown started by the error would show as a
    // quit.
    Simulate(6.0);
    EXPECT_FALSE(Engine::Application::QuitRequested());
    EXPECT_EQ(agent->ReadyCalls, 1);
}

// A standby whose agent has gone quits once it has heard nothing for the limit; an answer starts
// the wait again, an agent that cannot go quiet never ends it, and a server hosting a match is
// left to the match's own limits.
TEST_F(HeadlessServer, AServerHostingNoMatchQuitsWhenItsAgentHasBeenQuietForTheLimit) {
    auto now = [] { return Engine::Time::RealtimeSinceStartup(); };
    // The time of the agent's last answer is on the engine's realtime clock, the one the server
    // compares it with.
    agent->LastAnswer = now();
    StartServer();
    EXPECT_EQ(server->AgentSilenceLimitSeconds, 60.0) << "the settings' default";
    Simulate(40.0);
    agent->LastAnswer = now();  // the held poll came back
    // By now 98 s have passed since the start but only 58 s since the last answer. A wait that ran
    // on from the start would have ended at 60 s.
    Simulate(58.0);
    EXPECT_FALSE(Engine::Application::QuitRequested());
    // The limit falls 60 - 58 = 2 s from here; the range below leaves some room on both sides.
    const double seconds = SecondsUntilQuit(5.0);
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 3.5);
    EXPECT_EQ(Engine::Application::ExitCode(), 1);
    EXPECT_TRUE(logs->Contains("The hosting agent has not answered for 60 s and no match is hosted: quitting"));
    Engine::Object::DestroyImmediate(server->gameObject());
    server = nullptr;

    for (bool activated : {false, true}) {
        SCOPED_TRACE(activated ? "hosting a match" : "an agent that cannot go quiet");
        Engine::Application::ResetQuit();
        // No value stands for an agent that cannot go quiet. The hosting round gets a real time
        // that then grows old, so only the running match can hold the quit back.
        agent->LastAnswer = activated ? std::optional<double>(now()) : std::nullopt;
        StartServer();
        Simulate(1.0);
        if (activated) {
            GiveUsualConnectionInfo();
            agent->OnServerActive.Raise();
            ASSERT_TRUE(runtime.IsRunning());
        }
        // Well past the 60 s limit in both rounds.
        Simulate(90.0);
        EXPECT_FALSE(Engine::Application::QuitRequested());
        // The server goes before the runtime is stopped, since a live one answers the runtime's
        // shutdown by quitting.
        Engine::Object::DestroyImmediate(server->gameObject());
        server = nullptr;
        if (runtime.IsRunning()) runtime.Shutdown();
    }
}

TEST_F(HeadlessServer, TheAgentListFollowsEveryConnectionByItsRemoteEndpoint) {
    StartServer();
    GiveUsualConnectionInfo();
    agent->OnServerActive.Raise();
    Frames(3);
    MarvaneTest::TestPeer& first = StartClient("First");
    MarvaneTest::TestPeer& second = StartClient("Second");
    first->Connect(HostEndpoint());
    second->Connect(HostEndpoint());
    ASSERT_TRUE(RunUntil([&] { return runtime.Connections().size() == 2; }, 5.0));
    Frame();
    // A player's id is the text of the connection's remote endpoint. The check after the first
    // client leaves relies on that client holding index 0, which is why it connects first.
    const std::string firstText = runtime.Connections()[0]->RemoteEndPoint().ToString();
    const std::string secondText = runtime.Connections()[1]->RemoteEndPoint().ToString();
    EXPECT_EQ(PlayerIds(server->ConnectedPlayers()), (std::vector<std::string>{firstText, secondText}));
    // Guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(agent->ConnectedPlayerUpdates.empty());
    EXPECT_EQ(PlayerIds(agent->ConnectedPlayerUpdates.back()), (std::vector<std::string>{firstText, secondText}));
    EXPECT_TRUE(logs->Contains("connected players: 2"));

    first->Shutdown();
    ASSERT_TRUE(RunUntil([&] { return runtime.Connections().size() == 1; }, 5.0));
    EXPECT_EQ(PlayerIds(agent->ConnectedPlayerUpdates.back()), std::vector<std::string>{secondText});
    EXPECT_FALSE(Engine::Application::QuitRequested());
}

TEST_F(HeadlessServer, RemovalIgnoresCaseTakesTheFirstMatchAndAlwaysSendsTheWholeList) {
    StartServer();
    // Two ids that differ only in case are both kept: adding does not merge them.
    server->AddConnectedPlayer("Peer-A:5000");
    server->AddConnectedPlayer("peer-a:5000");
    server->AddConnectedPlayer("127.0.0.1:5001");
    EXPECT_EQ(PlayerIds(agent->ConnectedPlayerUpdates.back()),
              (std::vector<std::string>{"Peer-A:5000", "peer-a:5000", "127.0.0.1:5001"}));

    // This spelling equals neither entry exactly but matches both when case is ignored. Only the
    // earlier one, "Peer-A:5000", goes.
    server->RemoveConnectedPlayer("PEER-A:5000");
    EXPECT_EQ(PlayerIds(server->ConnectedPlayers()), (std::vector<std::string>{"peer-a:5000", "127.0.0.1:5001"}));
    EXPECT_EQ(PlayerIds(agent->ConnectedPlayerUpdates.back()), PlayerIds(server->ConnectedPlayers()));

    const std::size_t updates = agent->ConnectedPlayerUpdates.size();
    // Port 5009 matches no entry, so the list stays as it was, yet the agent is still sent it once
    // more.
    server->RemoveConnectedPlayer("127.0.0.1:5009");
    EXPECT_EQ(agent->ConnectedPlayerUpdates.size(), updates + 1);
    EXPECT_EQ(PlayerIds(server->ConnectedPlayers()), (std::vector<std::string>{"peer-a:5000", "127.0.0.1:5001"}));
}

TEST_F(HeadlessServer, TheRuntimeShuttingDownQuitsWhenItIsDown) {
    StartServer();
    GiveUsualConnectionInfo();
    agent->OnServerActive.Raise();
    Frames(3);
    ASSERT_TRUE(runtime.IsRunning());
    bool downWhenQuit = false;
    // No frame runs between this call and the checks, so the quit has to be asked for inside
    // Shutdown itself. The callback notes whether the runtime had stopped by the time it was
    // called.
    runtime.Shutdown(Net::DisconnectReason::Disconnected, [&] { downWhenQuit = !runtime.IsRunning(); });
    EXPECT_TRUE(Engine::Application::QuitRequested()) << "at once, without a countdown";
    EXPECT_TRUE(downWhenQuit);
    EXPECT_EQ(Engine::Application::ExitCode(), 0);
}

TEST_F(HeadlessServer, AFailedRuntimeStartOrSessionCreationQuitsAtOnce) {
    StartServer();
    // Another host holds the agent's port: the runtime cannot open it.
    MarvaneTest::TestPeer& squatter = AddPeer("Squatter");
    // Uses the same settings as the server and so takes the same host port on the simulated
    // network.
    squatter->StartHost(Settings());
    Frame();
    GiveUsualConnectionInfo();
    agent->OnServerActive.Raise();
    // The short limit tells an immediate quit from the five-second countdown that follows a bad
    // connection info.
    ASSERT_TRUE(RunUntil([] { return Engine::Application::QuitRequested(); }, 0.2));
    EXPECT_EQ(Engine::Application::ExitCode(), 1);
    EXPECT_TRUE(logs->Contains("The match runtime failed to start"));
    // Frees the port, so the second half gets past the runtime's start and fails only at creating
    // the session.
    squatter->Shutdown();

    Engine::Application::ResetQuit();
    Engine::Object::DestroyImmediate(server->gameObject());
    StartServer();
    directory->FailNextPublish("the directory is full");
    // The connection info given in the first half still stands in the agent, so this activation is
    // complete and only the directory refuses.
    agent->OnServerActive.Raise();
    ASSERT_TRUE(RunUntil([] { return Engine::Application::QuitRequested(); }, 1.0));
    EXPECT_EQ(Engine::Application::ExitCode(), 1);
    EXPECT_TRUE(logs->Contains("The host session could not be created: the directory is full"));
}

// Without secure random bytes there is no seed and no session name to guess: it quits too.
TEST_F(HeadlessServer, NoSecureRandomBytesMeansNoSessionAndAQuit) {
    StartServer();
    GiveUsualConnectionInfo();
    {
        // The random source fails for as long as this object lives. The block therefore holds the
        // wait too, so that a session created some frames after the notice still meets the
        // failure.
        MarvaneTest::RandomSourceFailure failing;
        agent->OnServerActive.Raise();
        ASSERT_TRUE(RunUntil([] { return Engine::Application::QuitRequested(); }, 1.0));
    }
    EXPECT_EQ(Engine::Application::ExitCode(), 1);
    EXPECT_TRUE(logs->Contains("The host session could not be created: no random seed"));
    EXPECT_FALSE(logs->Contains("randomSeed = ")) << "no match was prepared";
}

// The program's core scene under a process's command line, with a fake agent whose log folder is
// this test's.
class CoreScenePlacement : public MarvaneTest::EngineFixture {
protected:
    // The agent and the command line must be in place before the scene loads, because they decide
    // whether the server host is placed and which agent it starts. A failed ASSERT here leaves
    // only Boot, and the calling test runs on.
    void Boot(const std::vector<std::string>& args) {
        agent = std::make_shared<Hosting::FakeHostingAgent>();
        agent->Configuration = std::map<std::string, std::string>{{"logFolder", dataFolder.string()}};
        Hosting::SetCurrentHostingAgent(agent);
        Engine::Application::SetCommandLine(args);
        Marvane::CoreScene::Register(engine->Scenes());
        ASSERT_NE(engine->Scenes().LoadScene(Marvane::CoreScene::Name), nullptr);
        Frame();
    }
    // Dropping the engine first destroys the scene's objects while the log writers and the agent
    // they use still exist. The test below also calls this between its cases.
    void TearDown() override {
        engine.reset();
        Net::RuntimeLog::ResetWriters();
        Marvane::BackendLogger::DisposeAll();
        Hosting::SetCurrentHostingAgent(nullptr);
        EngineFixture::TearDown();
    }
    std::shared_ptr<Hosting::FakeHostingAgent> agent;
};

TEST_F(CoreScenePlacement, OnlyTheHeadlessServerProcessHasTheServerHost) {
    struct Case {
        std::vector<std::string> args;
        bool placed;
    };
    const std::vector<Case> cases = {
        {kHeadlessServer, true},
        {{"marvane", "-batchmode", "-nographics", "-autoplay"}, false},
        {{"marvane", "-server"}, false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh engine and registry. This ends the set-up made by the test
        // framework or by the round before, and the framework tears down the last one.
        TearDown();
        SetUp();
        Boot(c.args);
        Engine::GameObject* object = Engine::GameObject::Find("BackendHeadlessServer");
        EXPECT_EQ(object != nullptr && object->GetComponent<BackendHeadlessServer>() != nullptr, c.placed)
            << Engine::Application::CommandLineText();
        // The agent's start shows that a placed component has really run, not just that its object
        // exists.
        EXPECT_EQ(agent->Starts, c.placed ? 1 : 0) << Engine::Application::CommandLineText();
        Engine::GameObject* shutdown = Engine::GameObject::Find("AutoShutdown");
        EXPECT_EQ(shutdown != nullptr && shutdown->GetComponent<Marvane::AutoShutdown>() != nullptr, c.placed)
            << Engine::Application::CommandLineText();
        if (c.placed) {
            auto* gameplay = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
            EXPECT_EQ(gameplay->GameplayMode(), Marvane::Enumerators::GameplayMode::Immortal);
        }
    }
}

TEST(BackendHeadlessServerText, MaintenanceTimeIsALongUtcDate) {
    // 1709802303 is 09:05:03 UTC on that day. The line drops the time of day and writes the day of
    // the month with two digits.
    EXPECT_EQ(BackendHeadlessServer::MaintenanceLine(std::time_t{1709802303}),
              "Maintenance Scheduled for: Thursday, 07 March 2024");
    EXPECT_EQ(BackendHeadlessServer::MaintenanceLine(std::nullopt), "Maintenance Scheduled for: ");
}

}  // namespace
