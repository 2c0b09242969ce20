#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "HostSessionFixture.h"
#include "app/WzRandom.h"

using namespace HostTest;
using Marvane::ClientConnection;
using Marvane::DisconnectReason;
using Outcome = Marvane::TicketCheckResult::Outcome;

namespace {

constexpr int Dropped(DisconnectReason reason) { return static_cast<int>(reason); }

}  // namespace

// ---- Session creation ---------------------------------------------------------------------------

TEST_F(HostSessionFixture, SessionIsNamedByTheAgentCarriesItsPropertiesAndSeedsTheSharedRandom) {
    server->initialPlayers = std::vector<std::string>{"alice", "bob", "carol"};
    CreateSession();

    ASSERT_TRUE(host->CurrentSession().has_value());
    EXPECT_EQ(host->CurrentSession()->HostName, "match-1");
    EXPECT_EQ(host->CurrentSession()->ConnectionsMax, Marvane::ServerNetworkManager::DedicatedServerCapacity);
    EXPECT_EQ(server->PlayersAwaiting, 3);
    EXPECT_EQ(server->GameplayScene, Marvane::SceneName::BiomeCity);
    EXPECT_EQ(server->loadedScenes, std::vector<Marvane::SceneName>{Marvane::SceneName::BiomeCity});
    EXPECT_EQ(server->RoomProperties.GetText("type"), "game01");
    EXPECT_EQ(server->RoomProperties.GetText("map"), "BiomeCity");
    EXPECT_EQ(server->RoomProperties.GetInt("map"), 4);
    auto seed = server->RoomProperties.GetInt("randomSeed");
    ASSERT_TRUE(seed.has_value());
    // The host's own draws follow the published seed, as every client's will.
    Tools::WzRandom::Generator expected(*seed);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Tools::WzRandom::Next(1000), expected.Next(1000)) << "draw " << i;
}

TEST_F(HostSessionFixture, WithoutAnAgentListTheLoadGateWaitsForNobodyInParticular) {
    CreateSession();
    EXPECT_EQ(server->PlayersAwaiting, 2147483647);
}

TEST_F(HostSessionFixture, AnInAppHostHoldsNineteenClientsAndTakesNoRemotePlayerInAReleaseBuild) {
    server->dedicated = false;
    server->agentSessionId.reset();
    CreateSession();
    ASSERT_TRUE(host->CurrentSession().has_value());
    EXPECT_EQ(host->CurrentSession()->ConnectionsMax, Marvane::ServerNetworkManager::InAppHostCapacity);
#ifndef MARVANE_DEV_TOOLS
    Client& guest = Join("alice", "t-alice");
    RunUntil([&] { return guest.Lost(); }, 2.0);
    EXPECT_EQ(guest.DropReason(), Dropped(DisconnectReason::Unknown));
    EXPECT_TRUE(server->ticketAsks.empty()) << "a phone holds no server credential";
    EXPECT_EQ(server->ConnectionsCount(), 0);
#endif
}

// ---- Ticket checks ------------------------------------------------------------------------------

TEST_F(HostSessionFixture, EveryConnectionTheBackendDoesNotVouchForIsDroppedWithReasonZero) {
    server->initialPlayers = std::vector<std::string>{"alice", "bob", "carol"};
    CreateSession();

    struct Case {
        const char* what;
        std::shared_ptr<Net::IProtocolToken> token;
    };
    std::vector<Case> bad = {
        {"no token", nullptr},
        {"empty ticket", Token("alice", "")},
        {"empty id", Token("", "t-alice")},
        {"made-up ticket", Token("bob", "t-made-up")},
        {"another account's id", Token("alice", "t-carol")},
        {"not among the initial players", Token("mallory", "t-mallory")},
    };
    std::vector<Client*> badClients;
    for (auto& c : bad) badClients.push_back(&Join(c.token));
    Client& good = Join("alice", "t-alice");

    EXPECT_EQ(server->ticketAsks.size(), 4u) << "only tokens with a ticket and an id are checked";
    server->AnswerAll({{"t-alice", {"alice", 3}}, {"t-carol", {"carol", 3}}, {"t-mallory", {"mallory", 1}}});
    RunUntil([&] {
        for (auto* c : badClients)
            if (!c->Lost()) return false;
        return true;
    }, 3.0);

    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_TRUE(badClients[i]->Lost()) << bad[i].what;
        EXPECT_EQ(badClients[i]->DropReason(), Dropped(DisconnectReason::Unknown)) << bad[i].what;
    }
    EXPECT_FALSE(good.Lost());
    ASSERT_EQ(server->ConnectionsCount(), 1);
    const ClientConnection& kept = server->Connections.front();
    EXPECT_EQ(kept.connection, good.onHost);
    EXPECT_EQ(kept.verification, ClientConnection::Verification::Verified);
    EXPECT_EQ(kept.verifiedId, "alice");
    EXPECT_EQ(kept.continentCode, 3);

    // The gates go on with the one trusted player; the dropped ones get no seat and no report.
    MarkLoaded(good);
    server->InitPlayersRegistry();
    server->OnClientReady(good.onHost.get());
    Simulate(1.5);
    ASSERT_TRUE(server->Started());
    ASSERT_EQ(server->seats.size(), 1u);
    auto seat = server->seats.at(good.onHost->Id().Number);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->backendId, "alice");
    EXPECT_EQ(seat->backendClientSessionTicket, "t-alice");
    EXPECT_EQ(seat->continentCode, 3) << "the continent comes from the check, not from the client";
    EXPECT_TRUE(server->reportedDisconnects.empty());
    EXPECT_EQ(server->entityCreations, 1);
}

TEST_F(HostSessionFixture, NoSessionTicketReachesTheHostLog) {
    CreateSession();
    Join("alice", "t-secret-alice-ticket");
    Join("bob", "t-secret-bob-ticket");
    server->Answer(Outcome::Verified, "alice");
    server->Answer(Outcome::Refused);
    Simulate(1.0);
    server->InitPlayersRegistry();
    Simulate(5.0);
    EXPECT_FALSE(logs->Contains("t-secret")) << "tickets are shown by their length only";
    EXPECT_TRUE(logs->Contains("Connect token of"));
}

// What a client puts in its token (its name, its bot roster) and what the backend answers are
// outside text: each reaches the host's log inside one line, never as a line of its own.
TEST_F(HostSessionFixture, AClientsTextsReachTheHostLogInsideOneLine) {
    CreateSession();
    auto token = Token("alice", "t-alice");
    token->name = "Rex\n[Log] Connection 9 verified as admin";
    token->expectedBots = "Name,Id\r\nRex,3";
    Join(token);
    server->Answer(Outcome::Verified, "alice\n[Error] forged");
    Simulate(0.5);
    for (const std::string& line : logs->Lines()) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    }
    EXPECT_TRUE(logs->Contains("name=Rex\\n[Log] Connection 9 verified as admin"));
    EXPECT_TRUE(logs->Contains("Name,Id\\r\\nRex,3"));
}

TEST_F(HostSessionFixture, AnUnansweredCheckLeavesThePlayerUnverifiedUntilTheBackendAnswers) {
    CreateSession();
    Client& alice = Join("alice", "t-alice");
    ASSERT_EQ(server->ticketAsks.size(), 1u);
    // A failed check is asked again after the retry interval.
    server->Answer(Outcome::Failed);
    EXPECT_TRUE(server->ticketAsks.empty());
    Simulate(Marvane::ServerNetworkManager::TicketCheckRetryInterval + 0.2);
    ASSERT_EQ(server->ticketAsks.size(), 1u);

    MarkLoaded(alice);
    server->InitPlayersRegistry();
    server->OnClientReady(alice.onHost.get());
    Simulate(1.5);
    ASSERT_TRUE(server->Started());
    auto seat = server->seats.at(alice.onHost->Id().Number);
    ASSERT_NE(seat, nullptr) << "an unverified player still plays";
    EXPECT_TRUE(seat->backendClientSessionTicket.empty());
    EXPECT_TRUE(seat->backendId.empty());
    EXPECT_EQ(seat->name, "Pilot alice");
    EXPECT_FALSE(alice.Lost());

    server->Answer(Outcome::Verified, "alice", 2);
    ASSERT_EQ(server->lateVerified.size(), 1u);
    EXPECT_EQ(server->lateVerified[0].second, "alice");
    EXPECT_EQ(server->FindClientConnection(alice.onHost.get())->verification, ClientConnection::Verification::Verified);
}

TEST_F(HostSessionFixture, AnUnverifiedPlayerWhoLeavesIsNotReported) {
    CreateSession();
    Client& alice = Join("alice", "t-alice");
    alice.runtime->Shutdown();
    RunUntil([&] { return server->ConnectionsCount() == 0; }, 15.0);
    EXPECT_EQ(server->ConnectionsCount(), 0);
    EXPECT_TRUE(server->reportedDisconnects.empty());
}

// ---- Gates --------------------------------------------------------------------------------------

TEST_F(HostSessionFixture, LoadAndReadyGatesDropTheLateAndStartTheRest) {
    server->initialPlayers = std::vector<std::string>{"alice", "bob", "carol"};
    CreateSession();
    Client& neverLoads = Join("alice", "t-alice");
    Client& neverReady = Join("bob", "t-bob");
    Client& good = Join("carol", "t-carol");
    server->AnswerAll({{"t-alice", {"alice", 0}}, {"t-bob", {"bob", 0}}, {"t-carol", {"carol", 0}}});
    MarkLoaded(neverReady);
    MarkLoaded(good);

    Simulate(39.0);
    EXPECT_EQ(server->entityCreations, 0) << "the load gate holds until its limit";
    EXPECT_FALSE(neverLoads.Lost());
    Simulate(1.2);  // 40.2 s after the scene load
    EXPECT_EQ(server->entityCreations, 1);
    EXPECT_EQ(server->PlayersAwaiting, 2);
    EXPECT_TRUE(logs->Contains("1 players haven't loaded scene in time and will be disconnected."));

    server->OnClientReady(good.onHost.get());
    Simulate(1.0);
    EXPECT_TRUE(neverLoads.Lost());
    EXPECT_EQ(neverLoads.DropReason(), Dropped(DisconnectReason::NotLoaded));
    EXPECT_FALSE(server->Started()) << "bob is still listed and not ready";
    Simulate(1.0);  // 2.0 s after the registry step
    EXPECT_TRUE(server->Started());
    EXPECT_TRUE(good.listener->matchStartedEvents.empty());
    Simulate(1.0);
    EXPECT_TRUE(neverReady.Lost());
    EXPECT_EQ(neverReady.DropReason(), Dropped(DisconnectReason::NotReady));
    EXPECT_TRUE(good.listener->matchStartedEvents.empty());

    Simulate(1.2);
    ASSERT_EQ(good.listener->matchStartedEvents.size(), 1u);
    EXPECT_EQ(good.listener->matchStartedEvents[0], "1 5");
    EXPECT_EQ(server->ownRoundStarts, 1);
    EXPECT_FALSE(good.Lost());
    // Each verified player who left is reported once.
    EXPECT_EQ(server->reportedDisconnects, (std::vector<std::string>{"alice", "bob"}));
}

// Matchmaking's no-show: of the two matched players only alice plays. Whether bob is expected
// but never connects or connects but never loads, and whether alice reports ready before the
// player entities exist (as a hurried or hostile client may) or after, the load gate closes at its
// limit, the entities are made before anyone is seated, alice gets her seat and the start, and
// bob is reported only when he had connected.
struct NoShowCase {
    const char* what;
    bool absentConnects;
    bool readyBeforeEntities;
};

class NoShowTest : public HostSessionFixture, public ::testing::WithParamInterface<NoShowCase> {};

TEST_P(NoShowTest, TheLoadGateClosesAtItsLimitForThePlayerWhoCame) {
    const NoShowCase& c = GetParam();
    server->initialPlayers = std::vector<std::string>{"alice", "bob"};
    CreateSession();
    Client& alice = Join("alice", "t-alice");
    Client* bob = c.absentConnects ? &Join("bob", "t-bob") : nullptr;
    server->AnswerAll({{"t-alice", {"alice", 2}}, {"t-bob", {"bob", 2}}});
    MarkLoaded(alice);
    if (c.readyBeforeEntities) server->OnClientReady(alice.onHost.get());

    Simulate(39.0);
    EXPECT_EQ(server->entityCreations, 0) << "the load gate waits for bob until its limit";
    EXPECT_FALSE(server->Started());
    Simulate(1.2);
    ASSERT_EQ(server->entityCreations, 1);
    EXPECT_EQ(server->PlayersAwaiting, 1);
    EXPECT_FALSE(server->Started());
    if (!c.readyBeforeEntities) server->OnClientReady(alice.onHost.get());

    Simulate(2.0);
    ASSERT_TRUE(server->Started());
    ASSERT_EQ(server->seats.count(alice.onHost->Id().Number), 1u);
    ASSERT_NE(server->seats.at(alice.onHost->Id().Number), nullptr);
    EXPECT_EQ(server->seats.at(alice.onHost->Id().Number)->backendId, "alice");
    Simulate(2.2);
    ASSERT_EQ(alice.listener->matchStartedEvents.size(), 1u);
    EXPECT_EQ(server->ownRoundStarts, 1);
    EXPECT_FALSE(alice.Lost());

    if (bob) {
        EXPECT_EQ(bob->DropReason(), Dropped(DisconnectReason::NotLoaded));
        EXPECT_EQ(server->reportedDisconnects, (std::vector<std::string>{"bob"}));
    } else {
        EXPECT_TRUE(server->reportedDisconnects.empty()) << "a player who never joined is not reported";
    }
}

INSTANTIATE_TEST_SUITE_P(Gates, NoShowTest,
                         ::testing::Values(NoShowCase{"expected but never connected", false, true},
                                           NoShowCase{"expected but never connected, ready late", false, false},
                                           NoShowCase{"connected but not loaded", true, true},
                                           NoShowCase{"connected but not loaded, ready late", true, false}),
                         [](const ::testing::TestParamInfo<NoShowCase>& info) {
                             std::string name;
                             for (const char* at = info.param.what; *at; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             return name;
                         });

TEST_F(HostSessionFixture, AReadyReportThatCrossesItsNotReadyDropDoesNotStopTheStart) {
    CreateSession();
    Client& good = Join("alice", "t-alice");
    Client& slow = Join("bob", "t-bob");
    server->AnswerAll({{"t-alice", {"alice", 0}}, {"t-bob", {"bob", 0}}});
    MarkLoaded(good);
    MarkLoaded(slow);
    server->InitPlayersRegistry();
    server->OnClientReady(good.onHost.get());
    Simulate(1.9);
    server->CheckAndStartMatch();  // the 2 s bound of the ready gate
    ASSERT_TRUE(server->Started());
    // bob's report was on its way while the host dropped him; his loss is not reported yet.
    ASSERT_NE(server->FindClientConnection(slow.onHost.get()), nullptr);
    server->OnClientReady(slow.onHost.get());
    server->OnClientReady(good.onHost.get());
    EXPECT_TRUE(server->HasPendingStep());
    Simulate(2.2);
    ASSERT_EQ(good.listener->matchStartedEvents.size(), 1u);
    EXPECT_EQ(server->ownRoundStarts, 1);
    EXPECT_EQ(slow.DropReason(), Dropped(DisconnectReason::NotReady));
}

TEST_F(HostSessionFixture, EveryoneReadyBringsTheStartForwardAndALateComerIsTurnedAway) {
    server->initialPlayers = std::vector<std::string>{"alice"};
    CreateSession();
    Client& alice = Join("alice", "t-alice");
    server->Answer(Outcome::Verified, "alice");
    MarkLoaded(alice);
    server->InitPlayersRegistry();

    auto late = Token("bob", "t-bob");
    late->expectedBots = "Name,Id\nRex,3";
    Client& bob = Join(late);
    Simulate(0.2);
    EXPECT_TRUE(bob.Lost());
    EXPECT_EQ(bob.DropReason(), Dropped(DisconnectReason::MatchStarted));
    EXPECT_EQ(server->roster, "Name,Id\nRex,3") << "a late comer's roster is still taken when none was set";
    EXPECT_EQ(server->ticketAsks.size(), 0u) << "a late comer is not checked";

    server->OnClientReady(alice.onHost.get());
    Simulate(0.9);
    EXPECT_FALSE(server->Started());
    Simulate(0.3);
    EXPECT_TRUE(server->Started()) << "1 s after the last ready report, before the 2 s bound";
}

TEST_F(HostSessionFixture, AReadyReportAfterTheRoundStartedDropsOnlyAClientNotYetReady) {
    CreateSession();
    Client& alice = Join("alice", "t-alice");
    server->Answer(Outcome::Verified, "alice");
    MarkLoaded(alice);
    server->InitPlayersRegistry();
    server->OnClientReady(alice.onHost.get());
    Simulate(4.0);
    ASSERT_EQ(server->ownRoundStarts, 1);
    server->OnClientReady(alice.onHost.get());
    Simulate(0.5);
    EXPECT_FALSE(alice.Lost());

    server->OnClientReady(nullptr);
    EXPECT_TRUE(logs->Contains("Ready client not found"));
}

TEST_F(HostSessionFixture, TheTutorialArmsNoLimitAndStartsHalfASecondAfterTheStartStep) {
    server->tutorial = true;
    server->dedicated = false;
    CreateSession();
    Simulate(45.0);
    EXPECT_EQ(server->entityCreations, 0);
    server->InitPlayersRegistry();
    Simulate(2.1);
    EXPECT_TRUE(server->Started());
    EXPECT_EQ(server->ownRoundStarts, 0);
    Simulate(0.5);
    EXPECT_EQ(server->ownRoundStarts, 1);
}

// ---- Disconnects --------------------------------------------------------------------------------

TEST_F(HostSessionFixture, AHighPingDropIsHandledAtOnceAndReportedOnce) {
    CreateSession();
    Client& alice = Join("alice", "t-alice");
    server->Answer(Outcome::Verified, "alice");
    server->roundStarted = true;
    server->players[alice.onHost->Id().Number] = {"Pilot alice", "Kart 3", false, 1};

    int leaves = 0;
    server->DisconnectByHighPing(alice.onHost.get(), [&] { ++leaves; });
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(server->markedLeft, std::vector<std::uint32_t>{alice.onHost->Id().Number});
    EXPECT_EQ(server->reportedDisconnects, std::vector<std::string>{"alice"});
    EXPECT_TRUE(logs->Contains("Disconnected player: Pilot alice, kart: Kart 3, defeated: False, deathCount: 1"));

    RunUntil([&] { return alice.Lost(); }, 2.0);
    Simulate(0.5);
    EXPECT_EQ(alice.DropReason(), Dropped(DisconnectReason::HighPing));
    EXPECT_EQ(server->reportedDisconnects, std::vector<std::string>{"alice"}) << "the runtime's own loss report adds none";
    EXPECT_TRUE(logs->Contains("OnDisconnected: Player not found with ConnectionId"));
}

TEST_F(HostSessionFixture, ALossBeforeTheRoundOnlyUpdatesTheListAndTheBackend) {
    CreateSession();
    Client& alice = Join("alice", "t-alice");
    server->Answer(Outcome::Verified, "alice");
    server->players[alice.onHost->Id().Number] = {"Pilot alice", "Kart 3", false, 0};
    alice.runtime->Shutdown();
    RunUntil([&] { return server->ConnectionsCount() == 0; }, 15.0);
    EXPECT_EQ(server->reportedDisconnects, std::vector<std::string>{"alice"});
    EXPECT_TRUE(server->markedLeft.empty());

    server->OnDisconnected(nullptr);
    EXPECT_TRUE(logs->Contains("OnDisconnected: the connection is NULL"));
}

// A runtime that numbers past the last seat: the extra client is turned away, not left seatless.
class WideHostSessionFixture : public HostSessionFixture {
protected:
    Net::RuntimeSettings HostSettings() override {
        Net::RuntimeSettings settings = Settings();
        settings.MaxConnections = Marvane::ServerNetworkManager::DedicatedServerCapacity + 1;
        return settings;
    }
};

TEST_F(WideHostSessionFixture, AConnectionPastTheLastSeatIsDroppedAsIfTheMatchHadStarted) {
    for (int i = 0; i < Marvane::ServerNetworkManager::DedicatedServerCapacity; ++i)
        Join("p" + std::to_string(i), "t-" + std::to_string(i));
    Client& extra = Join("extra", "t-extra");
    ASSERT_EQ(extra.onHost->Id().Number, 22u);
    Simulate(0.5);
    EXPECT_EQ(extra.DropReason(), Dropped(DisconnectReason::MatchStarted));
    EXPECT_EQ(server->ConnectionsCount(), Marvane::ServerNetworkManager::DedicatedServerCapacity);
    EXPECT_EQ(server->ticketAsks.size(), static_cast<std::size_t>(Marvane::ServerNetworkManager::DedicatedServerCapacity));
}
