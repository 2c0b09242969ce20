#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "standin/StandinHostingAgent.h"

namespace {

using Standin::StandinHostingAgent;
using Agent = StandinHostingAgent;

// The two instants the standby benchmark reads, on servers registered by hand (no processes).
class StandinActivationTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "marvane-agent-timing-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Standin::HostingAgentOptions options;
        options.root = root / "servers";
        // A poll with nothing to tell comes back at once.
        options.holdSeconds = 0.01;
        std::string error;
        ASSERT_TRUE(agent.Start(options, 8470, "credential", error)) << error;
    }
    void TearDown() override {
        agent.Stop();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::string StandingBy(std::string& serverId) {
        auto registration = agent.Register("NorthEurope");
        EXPECT_TRUE(registration.has_value());
        if (!registration) return {};
        serverId = registration->serverId;
        agent.ServerStart(registration->token);
        agent.ReadyForPlayers(registration->token);
        return registration->token;
    }

    Agent::ServerView View(const std::string& serverId) const {
        for (const auto& server : agent.Servers())
            if (server.serverId == serverId) return server;
        ADD_FAILURE() << "no server " << serverId;
        return {};
    }

    static double NowMs() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    std::filesystem::path root;
    StandinHostingAgent agent;
};

TEST_F(StandinActivationTimingTest, ActivationAnswerAndStoredSessionAreStampedOnceOnTheSteadyClock) {
    std::string serverId;
    std::string token = StandingBy(serverId);
    std::string otherId;
    StandingBy(otherId);

    // A poll that answers with no notice is no activation.
    ASSERT_TRUE(agent.Notices(token, 0).has_value());
    EXPECT_FALSE(View(serverId).activationSentAtMs);

    Agent::Allocation allocation;
    ASSERT_EQ(agent.Allocate("NorthEurope", std::string("timed-session"), {}, allocation), Agent::AllocateResult::Allocated);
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

}  // namespace
