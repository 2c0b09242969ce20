/*
 * Tests how the session name and the number of awaited players are derived from a hosting agent,
 * and how the fake agent records calls. The session helpers take the agent as an argument, whereas
 * the current agent is process-wide state that a test has to put back. A missing player list and
 * an empty one mean different things.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Application.h"
#include "platform/hosting/FakeHostingAgent.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/hosting/NoHostingAgent.h"

namespace {

using namespace Hosting;

TEST(HostingAgent, WithoutAnAgentTheSessionIsNamedAfterTheDeviceAndNobodyIsAwaited) {
    Engine::SystemInfo::SetDeviceName("Phone of Ada");
    NoHostingAgent none;
    const std::string first = HostingSession::SessionName(none);
    const std::string second = HostingSession::SessionName(none);
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    ASSERT_EQ(first.rfind("Phone of Ada ", 0), 0u) << first;
    const std::string hash = first.substr(std::string("Phone of Ada ").size());
    ASSERT_FALSE(hash.empty());
    // stoi throws on text that does not start with a number and on values outside int, which
    // covers both.
    EXPECT_NO_THROW((void)std::stoi(hash)) << "an int32 hash: " << hash;
    EXPECT_NE(first, second) << "a new identifier each time";
    // With no list the result is the largest int32, to be told apart from the 0 of an empty list.
    EXPECT_EQ(HostingSession::PlayersAwaiting(none), 2147483647);
    EXPECT_EQ(none.ConfigurationSettings(), nullptr);
    EXPECT_FALSE(none.GameServerConnectionInfo().has_value());
}

TEST(HostingAgent, AnAgentsConfigurationNamesTheSessionAndItsListIsAwaited) {
    FakeHostingAgent agent;
    agent.Configuration = std::map<std::string, std::string>{{"sessionId", "7f3c-session"}, {"region", "eu"}};
    agent.Players = std::vector<std::string>{"A1", "B2", "C3"};
    EXPECT_EQ(HostingSession::SessionName(agent), "7f3c-session");
    EXPECT_EQ(HostingSession::PlayersAwaiting(agent), 3);

    agent.Players = std::vector<std::string>{};
    EXPECT_EQ(HostingSession::PlayersAwaiting(agent), 0) << "an empty list awaits nobody";
    agent.Players.reset();
    EXPECT_EQ(HostingSession::PlayersAwaiting(agent), 2147483647);
}

TEST(HostingAgent, TheFakeRecordsWhatTheServerToldItAndRaisesNotices) {
    auto agent = std::make_shared<FakeHostingAgent>();
    SetCurrentHostingAgent(agent);
    // Comparing addresses shows that the shared agent itself is in use, so its counters can be
    // read through the test's own pointer.
    EXPECT_EQ(&CurrentHostingAgent(), agent.get());
    int shutdowns = 0;
    agent->OnShutdown.Subscribe([&] { ++shutdowns; });
    CurrentHostingAgent().Start();
    CurrentHostingAgent().SetDebugging(true);
    CurrentHostingAgent().ReadyForPlayers();
    CurrentHostingAgent().UpdateConnectedPlayers({{"127.0.0.1:50000"}});
    agent->OnShutdown.Raise();
    EXPECT_EQ(agent->Starts, 1);
    EXPECT_EQ(agent->Debugging, true);
    EXPECT_EQ(agent->ReadyCalls, 1);
    ASSERT_EQ(agent->ConnectedPlayerUpdates.size(), 1u);
    // The first index picks the update, the second the player in it.
    EXPECT_EQ(agent->ConnectedPlayerUpdates[0][0].PlayerId, "127.0.0.1:50000");
    EXPECT_EQ(shutdowns, 1);

    // Null brings back the agent that does nothing, so the fake does not stay current for later
    // tests.
    SetCurrentHostingAgent(nullptr);
    EXPECT_EQ(CurrentHostingAgent().ConfigurationSettings(), nullptr) << "back to no agent";
}

}  // namespace
