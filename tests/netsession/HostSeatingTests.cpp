/*
 * Runs the host session against real player records and checks that a seat holds what the ticket
 * check answered, not what the client claimed. A joining client reaches TestServer through
 * HostListener, which queues a ticket check until the test calls Answer. The test then marks the
 * clients as loaded, creates the registry, reports the clients ready and simulates until the
 * session has started. The records are read through Seat.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HostSessionFixture.h"
#include "PlayersTestFixture.h"

using Marvane::DisconnectReason;
using Outcome = Marvane::TicketCheckResult::Outcome;

namespace {

// The host session over the gameplay scene's own registry object: what the check answered is
// what the player records hold.
class HostSeatingTest : public PlayersTest::PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        host = &StartPlayersHost();
        drops = &WatchDrops(*host);
        server = std::make_unique<HostTest::TestServer>(*host->runtime);
        // Makes the TestServer overrides go on to ServerNetworkManager, so player entities are
        // really created and seated instead of only being counted.
        server->sceneRegistry = true;
        listener = MakeObject("Session")->AddComponent<HostTest::HostListener>();
        listener->server = server.get();
        host->runtime->BindListener(*listener);
    }
    void TearDown() override {
        // HostListener skips the session when this is null, so disconnects raised while the base
        // fixture shuts down no longer reach it.
        listener->server = nullptr;
        PlayersFixture::TearDown();
        server.reset();
    }

    // Joins and returns the host's connection of the new client.
    std::shared_ptr<Net::Connection> Join(const std::string& name, std::shared_ptr<Marvane::ClientProtocolToken> token) {
        JoinPlayersClient(name, std::move(token));
        Frame();
        // This is simply the latest connection the host reported, so clients have to be joined one
        // at a time.
        return listener->lastConnected;
    }
    void MarkLoaded(const std::shared_ptr<Net::Connection>& connection) {
        // The lookup result is used unchecked, so the connection must still be listed by the
        // session; the refused client is never passed here.
        server->FindClientConnection(connection.get())->loadedScene = true;
    }
    Marvane::MatchPlayerBehaviour* Seat(const std::shared_ptr<Net::Connection>& connection) {
        // Maps connection numbers to player indexes starting from 2: connection 2 is player 0 and
        // connection 4 is player 2.
        return host->Player(static_cast<int>(connection->Id().Number) - 2);
    }

    PlayersTest::PlayersPeer* host = nullptr;
    PlayersTest::DropWatcher* drops = nullptr;
    std::unique_ptr<HostTest::TestServer> server;
    HostTest::HostListener* listener = nullptr;
};

TEST_F(HostSeatingTest, RecordsHoldWhatTheBackendVouchedForAndNothingElse) {
    auto claimed = PlayersTest::TokenFor("alice");
    claimed->continentCode = 6;
    auto alice = Join("Alice", claimed);
    auto mallory = Join("Mallory", PlayersTest::TokenFor("mallory"));  // the backend never heard of this ticket
    auto bob = Join("Bob", PlayersTest::TokenFor("bob"));              // the check does not answer in time
    ASSERT_EQ(server->ticketAsks.size(), 3u);
    // Answer takes the oldest waiting check, so the answers follow the join order: this one is
    // Alice's, the next Mallory's, and Bob's stays open.
    server->Answer(Outcome::Verified, "alice", 3);
    server->Answer(Outcome::Refused);
    Frames(10);

    MarkLoaded(alice);
    MarkLoaded(bob);
    server->InitPlayersRegistry();
    // Only Alice's and Bob's clients are waited for, each until it sees all 20 player records.
    // Mallory's has been refused by now.
    ASSERT_TRUE(RunUntil([&] { return players[1]->registry.Count() == 20 && players[3]->registry.Count() == 20; }, 5.0));
    server->OnClientReady(alice.get());
    server->OnClientReady(bob.get());
    Simulate(1.2);
    ASSERT_TRUE(server->Started());

    Marvane::MatchPlayerBehaviour* aliceSeat = Seat(alice);
    ASSERT_TRUE(aliceSeat->IsInitialized());
    EXPECT_EQ(aliceSeat->Data().BackendId, "alice");
    EXPECT_EQ(aliceSeat->Data().BackendClientSessionTicket, "ticket-of-alice");
    EXPECT_EQ(aliceSeat->Data().ContinentCode, 3) << "the checked continent, not the claimed 6";

    EXPECT_FALSE(Seat(mallory)->IsInitialized()) << "a refused connection gets no record";

    Marvane::MatchPlayerBehaviour* bobSeat = Seat(bob);
    ASSERT_TRUE(bobSeat->IsInitialized()) << "an unverified player still plays";
    EXPECT_TRUE(bobSeat->Data().BackendId.empty());
    EXPECT_TRUE(bobSeat->Data().BackendClientSessionTicket.empty());

    // The late answer gives bob's record its checked id and ticket.
    server->Answer(Outcome::Verified, "bob", 4);
    EXPECT_EQ(bobSeat->Data().BackendId, "bob");
    EXPECT_EQ(bobSeat->Data().BackendClientSessionTicket, "ticket-of-bob");
    EXPECT_EQ(bobSeat->Data().ContinentCode, 4);

    ASSERT_FALSE(drops->reasons.empty());
    EXPECT_EQ(drops->reasons.front(), DisconnectReason::Unknown);
}

TEST_F(HostSeatingTest, APlayerWhoLeavesDuringTheRoundIsMarkedLeftAndReportedOnce) {
    auto alice = Join("Alice", PlayersTest::TokenFor("alice"));
    server->Answer(Outcome::Verified, "alice", 3);
    MarkLoaded(alice);
    server->InitPlayersRegistry();
    ASSERT_TRUE(RunUntil([&] { return players[1]->registry.Count() == 20; }, 5.0));
    server->OnClientReady(alice.get());
    Simulate(3.5);
    // TestServer counts the round start and sets its flag without spawning anything, which is why
    // no kart is bound when Alice leaves.
    ASSERT_EQ(server->ownRoundStarts, 1);
    Marvane::MatchPlayerBehaviour* seat = Seat(alice);
    ASSERT_TRUE(seat->IsInitialized());

    players[1]->runtime->Shutdown();
    // Allows up to 15 s for the host to notice that the client is gone. The result is not checked
    // here, so a timeout shows up in the expectations that follow.
    RunUntil([&] { return server->ConnectionsCount() == 0; }, 15.0);
    EXPECT_TRUE(seat->Data().PlayerStatistics.hasLeft);
    // Compares the whole list, so a second report for the same player would fail as surely as a
    // missing one.
    EXPECT_EQ(server->reportedDisconnects, std::vector<std::string>{"alice"});
    // No kart is bound before spawning, so the record has no name yet.
    EXPECT_TRUE(logs->Contains("Disconnected player: , kart: None, defeated: False, deathCount: 0"));
}

}  // namespace
