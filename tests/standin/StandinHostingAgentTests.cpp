/*
 * Runs the hosting agent inside the test process and plays the part of its game servers. Register
 * hands out an id and a token; with the token a server reports its start and its readiness, then
 * waits in Notices until Allocate makes it active and gives it an Activate notice. Notices carry
 * rising sequence numbers, and a poll names the last one it has seen. Start takes the root folder,
 * and Stop lets it go and answers held polls, so a test that reuses a root stops the earlier agent
 * first.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <future>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "standin/StandinHostingAgent.h"

namespace {

using Standin::StandinHostingAgent;
using Agent = StandinHostingAgent;

TEST(StandinHostingAgentPeers, OnlyLoopbackAddressesAreOperatorPeers) {
    struct Case {
        const char* address;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true},      {"127.255.3.4", true},      {"::1", true},
        {"[::1]", true},          {"::ffff:127.0.0.1", true}, {"10.0.0.7", false},
        {"192.168.1.20", false},  {"128.0.0.1", false},       {"::ffff:10.0.0.1", false},
        {"fe80::1", false},       {"", false},                {"localhost", false},
        {"127.0.0.1.evil", false}, {"0.0.0.0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Agent::IsLoopbackPeer(c.address), c.loopback) << c.address;
}

TEST(StandinHostingAgentPeers, NewSessionIdsAreDistinctVersion4Guids) {
    // The 4 opening the third group is the version, and 8, 9, a or b opening the fourth is the
    // variant; letters must be lower case.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        std::string id = Agent::NewGuid();
        EXPECT_TRUE(std::regex_match(id, guid)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 64u);
}

// The agent's rules without processes: servers registered by hand, driven through its calls.
class StandinHostingAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "marvane-agent-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Standin::HostingAgentOptions options;
        options.root = root / "servers";
        // HoldSeconds is virtual and is called here, not in a constructor, so a derived fixture's
        // value is the one that reaches the agent.
        options.holdSeconds = HoldSeconds();
        std::string error;
        ASSERT_TRUE(agent.Start(options, 8470, "credential", error)) << error;
    }
    void TearDown() override {
        // Some tests have already stopped the agent by the time this runs, so Stop has to bear a
        // second call. It comes before the removal, so the agent is no longer running on the
        // folder when it goes.
        agent.Stop();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Long beside the 10 s bounds in the tests, so an answer within the bound shows a wake-up and
    // not an expired hold.
    virtual double HoldSeconds() const { return 30; }

    // Looks the server up afresh at each call, so a test sees the state after its last step. An
    // unknown id is reported as a failure and answered with an empty view, because a fatal
    // assertion cannot be used in a function that returns a value.
    Agent::ServerView View(const std::string& serverId) const {
        for (const auto& server : agent.Servers())
            if (server.serverId == serverId) return server;
        ADD_FAILURE() << "no server " << serverId;
        return {};
    }

    // A registered server standing by: its token.
    std::string StandingBy(const std::string& region, std::string* serverId = nullptr) {
        Agent::Registration registration;
        EXPECT_EQ(agent.Register(region, registration), Agent::RegisterResult::Registered);
        // ServerStart gives no value for an empty token, so going on after a refusal would
        // dereference an empty optional.
        if (registration.token.empty()) return {};
        if (serverId) *serverId = registration.serverId;
        EXPECT_EQ(agent.ServerStart(registration.token)->state, Agent::State::Initializing);
        EXPECT_EQ(agent.ReadyForPlayers(registration.token)->state, Agent::State::StandingBy);
        return registration.token;
    }

    std::filesystem::path root;
    StandinHostingAgent agent;
};

TEST_F(StandinHostingAgentTest, AnAllocationWakesTheHeldPollOfTheServerItActivates) {
    std::string serverId;
    std::string token = StandingBy("NorthEurope", &serverId);
    auto start = std::chrono::steady_clock::now();
    // Notices blocks its caller, so it runs on a second thread; 0 says that no notice has been
    // seen yet.
    auto poll = std::async(std::launch::async, [&] { return agent.Notices(token, 0); });
    // The poll is held: nothing to tell yet.
    EXPECT_EQ(poll.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    Agent::Allocation allocation;
    ASSERT_EQ(agent.Allocate("NorthEurope", std::string("m-1"), {"a", "b"}, allocation), Agent::AllocateResult::Allocated);
    auto answer = poll.get();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "not the 30 s hold";
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->notices.size(), 1u);
    EXPECT_EQ(answer->notices[0].seq, 1);
    EXPECT_EQ(answer->notices[0].kind, "Activate");
    EXPECT_EQ(answer->server.state, Agent::State::Active);
    EXPECT_EQ(answer->server.sessionId, "m-1");
    EXPECT_EQ(answer->server.initialPlayers, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(allocation.serverId, serverId);
    EXPECT_EQ(allocation.port, answer->server.port);
    EXPECT_GT(allocation.port, 0);

    // The region has no server free either, so this answer shows that the taken name is noticed
    // first.
    EXPECT_EQ(agent.Allocate("NorthEurope", std::string("m-1"), {}, allocation), Agent::AllocateResult::SessionNameTaken);
    EXPECT_EQ(agent.Allocate("NorthEurope", std::nullopt, {}, allocation), Agent::AllocateResult::NoServerAvailable)
        << "its only server is active";

    // A shutdown reaches the next poll at once, after the activation it has seen.
    ASSERT_TRUE(agent.Shutdown(serverId));
    // Passing 1 marks Activate as seen, so just the Shutdown with number 2 comes back.
    auto next = agent.Notices(token, 1);
    ASSERT_TRUE(next && next->notices.size() == 1);
    EXPECT_EQ(next->notices[0].kind, "Shutdown");
    EXPECT_EQ(next->notices[0].seq, 2);
    EXPECT_FALSE(agent.Shutdown("unknown"));
    EXPECT_FALSE(agent.Maintenance("unknown", std::nullopt));
}

TEST_F(StandinHostingAgentTest, TokensAreCheckedAndEachServerHasItsOwnPortAndFolder) {
    std::string firstId, secondId;
    std::string first = StandingBy("NorthEurope", &firstId);
    std::string second = StandingBy("NorthEurope", &secondId);
    EXPECT_NE(first, second);
    EXPECT_FALSE(agent.ServerStart("").has_value());
    // A near match: the token's first 31 characters with another ending must not find the server.
    EXPECT_FALSE(agent.ServerStart(first.substr(0, 31) + "x").has_value());
    EXPECT_FALSE(agent.ReportConnectedPlayers("nope", {}));
    EXPECT_TRUE(agent.ReportConnectedPlayers(second, {"127.0.0.1:1"}));

    auto servers = agent.Servers();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].serverId, firstId) << "in the order they were made";
    EXPECT_NE(servers[0].port, servers[1].port);
    EXPECT_NE(servers[0].logFolder, servers[1].logFolder);
    EXPECT_TRUE(std::filesystem::is_directory(servers[0].logFolder));
    EXPECT_EQ(servers[0].pid, 0) << "registered, not started by the agent";
    EXPECT_EQ(servers[1].connectedPlayers, (std::vector<std::string>{"127.0.0.1:1"}));
}

TEST_F(StandinHostingAgentTest, OnlyAnAllocatedSessionIsPublishedAndOnlyWithTheTokenOfItsServer) {
    std::string first = StandingBy("NorthEurope");
    std::string second = StandingBy("NorthEurope");
    Agent::Allocation allocation;
    ASSERT_EQ(agent.Allocate("NorthEurope", std::string("s-1"), {}, allocation), Agent::AllocateResult::Allocated);
    EXPECT_EQ(agent.CheckPublish("s-1", first), Agent::PublishCheck::Accepted);
    // The second token is valid, but its server is still standing by: a session is tied to the
    // server it was allocated to, and knowing some token is not enough.
    EXPECT_EQ(agent.CheckPublish("s-1", second), Agent::PublishCheck::Refused);
    EXPECT_EQ(agent.CheckPublish("s-1", ""), Agent::PublishCheck::Refused);
    // A name never allocated is nobody's, not even that of the server activated for another one.
    EXPECT_EQ(agent.CheckPublish("other", ""), Agent::PublishCheck::Refused);
    EXPECT_EQ(agent.CheckPublish("other", second), Agent::PublishCheck::Refused);
    EXPECT_EQ(agent.CheckPublish("other", first), Agent::PublishCheck::Refused);
}

TEST_F(StandinHostingAgentTest, StoppingAnswersAHeldPollAtOnce) {
    std::string token = StandingBy("NorthEurope");
    auto poll = std::async(std::launch::async, [&] { return agent.Notices(token, 0); });
    EXPECT_EQ(poll.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    auto start = std::chrono::steady_clock::now();
    agent.Stop();
    auto answer = poll.get();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "not the 30 s hold";
    ASSERT_TRUE(answer.has_value());
    // Stopping is no error to the polling server: its answer has a value, with no notices in it.
    EXPECT_TRUE(answer->notices.empty());
}

TEST_F(StandinHostingAgentTest, AServersNewerPollAnswersTheOneItHeldBefore) {
    std::string token = StandingBy("NorthEurope");
    auto older = std::async(std::launch::async, [&] { return agent.Notices(token, 0); });
    EXPECT_EQ(older.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    auto newer = std::async(std::launch::async, [&] { return agent.Notices(token, 0); });
    // Each server holds one poll at most, so a worker is never kept by a poll its server gave up on.
    ASSERT_EQ(older.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "not the 30 s hold";
    ASSERT_TRUE(older.get().has_value());
    EXPECT_EQ(newer.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "the newer one is held";
    // Without the stop, the newer poll would sit out its 30 s hold before get returned.
    agent.Stop();
    EXPECT_TRUE(newer.get().has_value());
}

// The two instants the standby benchmark reads; a poll with nothing to tell comes back at once.
class StandinActivationTimingTest : public StandinHostingAgentTest {
protected:
    // With a hold of 10 ms a poll can be called directly, without a second thread, even when there
    // is nothing to tell.
    double HoldSeconds() const override { return 0.01; }
    // Must read the same clock in the same unit as the agent's stamps, or the before and after
    // bounds below mean nothing.
    static double NowMs() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

TEST_F(StandinActivationTimingTest, ActivationAnswerAndStoredSessionAreStampedOnceOnTheSteadyClock) {
    std::string serverId;
    std::string token = StandingBy("NorthEurope", &serverId);
    std::string otherId;
    StandingBy("NorthEurope", &otherId);

    // A poll that answers with no notice is no activation.
    ASSERT_TRUE(agent.Notices(token, 0).has_value());
    EXPECT_FALSE(View(serverId).activationSentAtMs);

    Agent::Allocation allocation;
    ASSERT_EQ(agent.Allocate("NorthEurope", std::string("timed-session"), {}, allocation), Agent::AllocateResult::Allocated);
    // Both servers are free, so the test relies on the one registered first being taken; the
    // checks on serverId and otherId below rest on it.
    ASSERT_EQ(allocation.serverId, serverId);
    // Allocated, but the answer carrying Activate has not been made yet.
    EXPECT_FALSE(View(serverId).activationSentAtMs);

    const double before = NowMs();
    auto answer = agent.Notices(token, 0);
    const double after = NowMs();
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->notices.size(), 1u);
    auto sent = View(serverId).activationSentAtMs;
    ASSERT_TRUE(sent);
    EXPECT_GE(*sent, before);
    EXPECT_LE(*sent, after);
    EXPECT_FALSE(View(serverId).sessionStoredAtMs);

    // A poll answering Activate again (the server lost the first answer) keeps the first instant.
    ASSERT_TRUE(agent.Notices(token, 0).has_value());
    // The poll named 0 again, so Activate counts as unseen and is sent once more; a stamp renewed
    // here would make the activation look later than it was.
    EXPECT_EQ(View(serverId).activationSentAtMs, sent);

    // A name the agent never allocated stamps nobody.
    agent.SessionStored("someone else's session");
    EXPECT_FALSE(View(serverId).sessionStoredAtMs);
    EXPECT_FALSE(View(otherId).sessionStoredAtMs);

    agent.SessionStored("timed-session");
    auto stored = View(serverId).sessionStoredAtMs;
    ASSERT_TRUE(stored);
    EXPECT_GE(*stored, *sent);
    EXPECT_LE(*stored, NowMs());
    agent.SessionStored("timed-session");
    EXPECT_EQ(View(serverId).sessionStoredAtMs, stored);
    EXPECT_FALSE(View(otherId).activationSentAtMs);
    EXPECT_FALSE(View(otherId).sessionStoredAtMs);
}

TEST(StandinHostingAgentLimits, RegistrationsPastTheLimitAreRefusedUntilOneIsTakenAsStopped) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marvane-agent-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    Standin::HostingAgentOptions options;
    options.root = root / "servers";
    options.maxRegisteredServers = 2;
    // Short enough for a silent server to be given up within the test; the loop below allows up to
    // 10 s for it.
    options.contactTimeoutSeconds = 0.3;
    StandinHostingAgent agent;
    std::vector<std::string> exited;
    agent.OnSessionServerExited([&](const std::string& sessionId) { exited.push_back(sessionId); });
    std::string error;
    ASSERT_TRUE(agent.Start(options, 8470, "credential", error)) << error;

    Agent::Registration first, second, third;
    ASSERT_EQ(agent.Register("NorthEurope", first), Agent::RegisterResult::Registered);
    ASSERT_EQ(agent.Register("NorthEurope", second), Agent::RegisterResult::Registered);
    EXPECT_EQ(agent.Register("NorthEurope", third), Agent::RegisterResult::LimitReached);
    EXPECT_TRUE(third.token.empty());
    // These are the last calls the first server makes; after them it says nothing more, which is
    // what the time-out needs.
    ASSERT_TRUE(agent.ServerStart(first.token) && agent.ReadyForPlayers(first.token));
    Agent::Allocation allocation;
    ASSERT_EQ(agent.Allocate("NorthEurope", std::string("quiet-1"), {}, allocation), Agent::AllocateResult::Allocated);
    const std::filesystem::path folder = root / "servers" / first.serverId;
    ASSERT_TRUE(std::filesystem::is_directory(folder));

    // Silent past the contact time-out: taken as stopped, its folder removed, its session told.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polled and not slept through, as the moment the agent notices the silence is not fixed.
    // Index 0 is the first server, since Servers keeps the order of registration.
    while (agent.Servers()[0].state != Agent::State::Exited && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(agent.Servers()[0].state, Agent::State::Exited);
    EXPECT_FALSE(std::filesystem::exists(folder));
    agent.Stop();
    // Compared after Stop and not right after the state turned Exited, so the check does not
    // depend on which of the state and the callback comes first.
    EXPECT_EQ(exited, (std::vector<std::string>{"quiet-1"})) << "only an allocated server has a session to drop";
    EXPECT_TRUE(agent.IsAllocated("quiet-1"));
    EXPECT_FALSE(agent.IsAllocated("never"));

    StandinHostingAgent again;
    // Two servers were registered on this root before; with a limit of 1, counting either of them
    // would refuse the next.
    options.maxRegisteredServers = 1;
    ASSERT_TRUE(again.Start(options, 8470, "credential", error)) << error;
    EXPECT_EQ(again.Register("NorthEurope", third), Agent::RegisterResult::Registered)
        << "a new run counts only its own servers";
    again.Stop();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// A second stand-in on the same root once took the first one's live servers for an earlier run's
// and removed their folders: the root is locked while an agent runs, and the clean-up at a start
// leaves the folder of a server process that still runs.
TEST(StandinHostingAgentRoot, ASecondAgentFindsTheRootTakenAndTheCleanUpKeepsRunningServersFolders) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "marvane-agent-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = fs::path(pattern) / "servers";
    Standin::HostingAgentOptions options;
    options.root = root;
    std::string error;
    StandinHostingAgent first;
    ASSERT_TRUE(first.Start(options, 8470, "credential", error)) << error;
    Agent::Registration registration;
    ASSERT_EQ(first.Register("NorthEurope", registration), Agent::RegisterResult::Registered);

    StandinHostingAgent second;
    // Another port does not help: the shared root decides. The holder is this very process, so the
    // lock must also keep apart two agents within one process, and the message names this
    // process's id.
    EXPECT_FALSE(second.Start(options, 8471, "credential", error));
    EXPECT_NE(error.find("in use by another stand-in (process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << error;
    EXPECT_TRUE(fs::is_directory(root / registration.serverId)) << "the second agent removed nothing";
    first.Stop();

    // An earlier run's folders: one whose server still runs (its command line names the folder's
    // settings), one whose process id is another program's, one whose process has gone.
    const fs::path running = root / "00000000000000aa";
    const fs::path reused = root / "00000000000000bb";
    const fs::path gone = root / "00000000000000cc";
    for (const fs::path& folder : {running, reused, gone}) fs::create_directories(folder / "logs");
    // sh takes the argument after the -c script as $0, so the path stands on its command line
    // without changing what it runs.
    const std::string settings = (running / "settings.json").string();
    pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", "sleep 30", settings.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // This child ends at once and is waited for, so its id names no process afterwards; unreaped,
    // it would still hold the id.
    pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    int status = 0;
    ::waitpid(ended, &status, 0);
    std::ofstream(running / "server.pid") << child << "\n";
    // A live process whose command line does not name this folder's settings: being alive is not
    // enough to keep a folder.
    std::ofstream(reused / "server.pid") << ::getpid() << "\n";
    std::ofstream(gone / "server.pid") << ended << "\n";
    // The child's command line is in place once it runs.
    for (int i = 0; i < 200; ++i) {
        std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (text.find(settings) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The clean-up happens within Start, so the folders and their pid files have to be in place
    // before it.
    StandinHostingAgent again;
    ASSERT_TRUE(again.Start(options, 8470, "credential", error)) << error << ": the first one's lock went with its stop";
    EXPECT_TRUE(fs::is_directory(running)) << "its server still runs";
    EXPECT_FALSE(fs::exists(reused)) << "the process id is not its server's";
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::exists(root / registration.serverId)) << "the first run's registered server is taken as gone";
    again.Stop();
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    std::error_code ec;
    fs::remove_all(fs::path(pattern), ec);
}

}  // namespace
