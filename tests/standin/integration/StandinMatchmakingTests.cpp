/*
 * Checks matchmaking tickets, the match start lock and the region latency probe against a running
 * server. The fixture's arguments keep tickets waiting, so ownership and cancellation can be
 * examined without a match forming. The latency test takes the echo's port from the server's own
 * list, tries it with raw datagrams, and then lets the real pinger measure it through an engine
 * whose frames the test runs by hand. Arguments have to be in place before Start.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gamebackend/GameBackendMultiplayerRecords.h"
#include "platform/net/RegionPinger.h"
#include "StandinEconomyFixture.h"

namespace MarvaneTest {
namespace {

using json = nlohmann::json;

constexpr const char kQueue[] = "PROD1_default";

class StandinMatchmakingTest : public StandinEconomyTest {
protected:
    // Sets the complete argument list, so a test that needs more must append to it before Start.
    void SetUp() override {
        StandinEconomyTest::SetUp();
        // No standby servers: matched tickets would need one, so tickets keep waiting.
        extraArgs = {"--qos-port", "0", "--match-size", "2", "--match-wait", "600"};
    }

    // The claimed entity goes only into the body, while the account makes the call. Passing
    // different players for the two is how a test forges the creator.
    json CreateTicket(Account& account, const std::string& claimedEntity) {
        json body = {{"Creator",
                      {{"Entity", {{"Id", claimedEntity}, {"Type", "title_player_account"}}},
                       {"Attributes", {{"DataObject", {{"PlayerName", account.customId}}}}}}},
                     {"GiveUpAfterSeconds", 60},
                     {"QueueName", kQueue}};
        return Post("Match/CreateMatchmakingTicket", body, account);
    }
    json ReadTicket(Account& account, const std::string& ticketId) {
        return Post("Match/GetMatchmakingTicket", {{"TicketId", ticketId}, {"QueueName", kQueue}}, account);
    }
};

TEST_F(StandinMatchmakingTest, TicketsBelongToTheTokensPlayerWhateverTheBodySays) {
    Account& alice = AddAccount("alice");
    Account& mallory = AddAccount("mallory");
    Start();
    // Mallory names Alice as the creator: the ticket is still Mallory's.
    json created = CreateTicket(mallory, alice.playerId);
    ASSERT_EQ(Refused(created), "");
    std::string malloryTicket = created["data"]["TicketId"];
    EXPECT_EQ(ReadTicket(mallory, malloryTicket)["data"]["Status"], "WaitingForMatch");
    // Reading another player's ticket gives an error instead of its status, although the ticket
    // exists and its owner has just read it.
    EXPECT_EQ(ReadTicket(alice, malloryTicket)["data"]["Error"], 2001);
    EXPECT_EQ(Refused(Post("Match/CancelMatchmakingTicket", {{"TicketId", malloryTicket}, {"QueueName", kQueue}}, alice)),
              "NotFound");

    // A second live ticket of the same player is refused; Alice's first one is taken.
    EXPECT_EQ(CreateTicket(mallory, mallory.playerId)["data"]["Error"], 2002);
    json aliceCreated = CreateTicket(alice, alice.playerId);
    ASSERT_EQ(Refused(aliceCreated), "");
    std::string aliceTicket = aliceCreated["data"]["TicketId"];

    // Mallory's "cancel all" naming Alice cancels only Mallory's own.
    json entity = {{"Id", alice.playerId}, {"Type", "title_player_account"}};
    EXPECT_EQ(Refused(Post("Match/CancelAllMatchmakingTicketsForPlayer", {{"Entity", entity}, {"QueueName", kQueue}},
                           mallory)),
              "");
    // A cancelled ticket stays readable for its owner, together with the reason.
    EXPECT_EQ(ReadTicket(mallory, malloryTicket)["data"]["Status"], "Canceled");
    EXPECT_EQ(ReadTicket(mallory, malloryTicket)["data"]["CancellationReasonString"], "Requested");
    EXPECT_EQ(ReadTicket(alice, aliceTicket)["data"]["Status"], "WaitingForMatch");

    // The game functions' path: GetMatch answers null while the caller has no match.
    json match = Call("GetMatch", kQueue, alice);
    ASSERT_EQ(Refused(match), "");
    EXPECT_TRUE(match["data"].is_null());
}

TEST_F(StandinMatchmakingTest, StartMatchHoldsOneLockPerPlayer) {
    Account& alice = AddAccount("alice");
    Account& bob = AddAccount("bob");
    Start();
    struct Step {
        Account* account;
        bool start;
        int error;  // 0 for a success
    };
    // Alice takes the lock, is refused a second time, and Bob's start shows that her lock doesn't
    // block him. After she releases it, she can take it again.
    const Step steps[] = {
        {&alice, true, 0}, {&alice, true, 1529}, {&bob, true, 0}, {&alice, false, 0}, {&alice, true, 0},
    };
    for (const Step& step : steps) {
        // Every step sends the same device id, so the refusal applies even to a repeat from the
        // same device.
        json reply = Call("StartMatch", {{"Start", step.start}, {"DeviceId", "d"}}, *step.account);
        if (step.error == 0) {
            EXPECT_EQ(Refused(reply), "") << step.account->customId << " " << step.start;
        } else {
            EXPECT_EQ(reply["data"]["Error"], step.error);
        }
    }
}

// A connected UDP socket to the echo; what comes back within a short while.
std::optional<std::vector<std::uint8_t>> EchoOf(int port, const std::vector<std::uint8_t>& request) {
    // Connecting a UDP socket fixes its peer, so plain send and recv work and datagrams from other
    // senders are not delivered.
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    send(s, request.data(), request.size(), 0);
    pollfd waiting{s, POLLIN, 0};
    std::optional<std::vector<std::uint8_t>> reply;
    // Silence for 300 ms leaves the result empty, which is how callers recognise an unanswered
    // request.
    if (poll(&waiting, 1, 300) > 0) {
        std::vector<std::uint8_t> buffer(64);
        ssize_t got = recv(s, buffer.data(), buffer.size(), 0);
        // An empty datagram still counts as a reply and gives an empty vector; only a failed
        // receive gives no value.
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            reply = buffer;
        }
    }
    close(s);
    return reply;
}

TEST_F(StandinMatchmakingTest, QosListNamesTheEchoAndTheProbeMeasuresEveryRegion) {
    Account& alice = AddAccount("alice");
    // Appended rather than assigned, to keep the arguments from SetUp.
    extraArgs.insert(extraArgs.end(), {"--agent-regions", "NorthEurope,EastUs"});
    Start();
    json list = Post("MultiplayerServer/ListQosServersForTitle", json::object(), alice);
    ASSERT_EQ(Refused(list), "");
    ASSERT_EQ(list["data"]["QosServers"].size(), 2u);
    std::vector<GameBackend::QosServer> servers;
    for (const json& entry : list["data"]["QosServers"]) servers.push_back({entry["Region"], entry["ServerUrl"]});
    EXPECT_EQ(servers[0].Region, "NorthEurope");
    std::string url = servers[0].ServerUrl;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The prefix is ten characters long, and what follows it is the port.
    ASSERT_EQ(url.rfind("127.0.0.1:", 0), 0u) << url;
    int port = std::stoi(url.substr(10));

    // Only a well-formed request is answered, and never with more than it sent.
    std::vector<std::uint8_t> request = Net::RegionPinger::RequestBuffer(1234567);
    // The number put into the request must come back in the reply, so both calls use the same one.
    auto reply = EchoOf(port, request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(Net::RegionPinger::VerifyResponseBuffer(*reply, 1234567));
    EXPECT_EQ(reply->size(), 10u);
    std::vector<std::uint8_t> longer = request;
    // Each variant breaks one thing: the length upwards, the length downwards, or the second byte.
    // Each may take the full 300 ms, because silence is the expected result.
    longer.resize(400, 0xAA);
    std::vector<std::uint8_t> shorter(request.begin(), request.begin() + 9);
    std::vector<std::uint8_t> wrongPrefix = request;
    wrongPrefix[1] = 0x00;
    for (const auto& bad : {longer, shorter, wrongPrefix}) EXPECT_FALSE(EchoOf(port, bad).has_value()) << bad.size();

    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    // Declared after the engine, so it is destroyed before it.
    Net::RegionPinger pinger;
    std::optional<std::vector<Net::RegionLatency>> delivered;
    int calls = 0;
    pinger.PingServers(servers, [&](const std::vector<Net::RegionLatency>& latencies) {
        ++calls;
        delivered = latencies;
    });
    // Replies come over a real socket, so each turn sleeps 1 ms of real time while the engine
    // advances only 0.1 ms. The limit is at least 2 s of real time but about 0.2 s of engine time.
    for (int i = 0; i < 2000 && !delivered; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.RunFrame(0.0001f);
    }
    ASSERT_TRUE(delivered.has_value());
    ASSERT_EQ(delivered->size(), 2u);
    for (const Net::RegionLatency& entry : *delivered) EXPECT_LT(entry.latency, Net::RegionPinger::ERROR_LATENCY);
    // Results keep the order of the servers passed in.
    EXPECT_EQ((*delivered)[1].region, "EastUs");

    // With the echo gone, every region gets the failure latency.
    Stop();
    // Without this reset the loop below would stop at once on the first round's result.
    delivered.reset();
    pinger.PingServers(servers, [&](const std::vector<Net::RegionLatency>& latencies) {
        ++calls;
        delivered = latencies;
    });
    // No reply can arrive now, so the loop doesn't sleep; it allows up to 1 s of engine time for
    // the failure to be delivered.
    for (int i = 0; i < 100 && !delivered; ++i) engine.RunFrame(0.01f);
    ASSERT_TRUE(delivered.has_value());
    for (const Net::RegionLatency& entry : *delivered) EXPECT_EQ(entry.latency, Net::RegionPinger::ERROR_LATENCY);
    // One callback per round. A late repeat from the first round during the second loop would show
    // up here as well.
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace MarvaneTest
