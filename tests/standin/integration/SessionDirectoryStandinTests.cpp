#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppConfig.h"
#include "backend/BackendDirectAPI.h"
#include "netsession/MatchSessionProperties.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/net/HttpSessionDirectory.h"
#include "platform/net/SimulatedNetwork.h"
#include "platform/net/support/NetTestPeer.h"
#include "support/AgentAllocation.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

using Net::HttpSessionDirectory;
using Net::SessionInfo;

// The session directory, the ticket check and PlayerDisconnected of a stand-in, driven through
// the game's own clients.
class SessionDirectoryStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        client = std::make_unique<HttpSessionDirectory>(standin->BaseUrl(), "");
    }
    void TearDown() override {
        client.reset();
        StandinClientFixture::TearDown();
    }

    // The directory of a match server the stand-in's hosting agent activated for `sessionName`:
    // the credential and that server's agent token.
    std::unique_ptr<HttpSessionDirectory> HostFor(const std::string& sessionName) {
        AgentAllocation allocation = AllocateByHand(*standin, sessionName);
        EXPECT_TRUE(allocation.Allocated()) << allocation.error;
        return std::make_unique<HttpSessionDirectory>(standin->BaseUrl(), standin->ServerCredential(),
                                                      allocation.agentToken);
    }

    void WaitUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frame(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done()) << "no reply within 10 s";
    }

    // Publishes and waits; the error text when refused, empty when listed.
    std::optional<std::string> Publish(HttpSessionDirectory& directory, const SessionInfo& session) {
        std::optional<std::string> result;
        directory.Publish(session, [&](bool ok, const std::string& error) { result = ok ? "" : error; });
        WaitUntil([&] { return result.has_value(); });
        return result;
    }

    std::vector<SessionInfo> List(const std::string& region) {
        std::optional<std::vector<SessionInfo>> listed;
        client->List(region, [&](bool ok, const std::vector<SessionInfo>& sessions) {
            EXPECT_TRUE(ok);
            listed = sessions;
        });
        WaitUntil([&] { return listed.has_value(); });
        return listed.value_or(std::vector<SessionInfo>{});
    }

    static SessionInfo Session(const std::string& id, const std::string& name, int max = 20) {
        SessionInfo session;
        session.Id = id;
        session.HostName = name;
        session.Region = "eu";
        session.HostEndpoint = Net::Endpoint::Loopback(27015);
        session.ConnectionsMax = max;
        session.Properties = Marvane::MatchSessionProperties::Build(Marvane::SceneName::BiomeDesert, -42);
        return session;
    }

    std::unique_ptr<HttpSessionDirectory> client;
};

TEST_F(SessionDirectoryStandinTest, AMatchServerListsASessionNameOnceAndClientsFindIt) {
    auto host = HostFor("match-7");
    SessionInfo session = Session("id-1", "match-7");
    EXPECT_EQ(Publish(*host, session), "");
    auto listed = List("eu");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], session) << "every field and property comes back as published";
    EXPECT_EQ(Marvane::MatchSessionProperties::ReadRandomSeed(listed[0].Properties), -42);
    EXPECT_TRUE(List("us").empty());
    // The agent and Allocate name the hosted region ("NorthEurope"), the runtime its own ("EU"):
    // either name, in any letter case, finds the session.
    for (const char* region : {"EU", "NorthEurope", "northeurope", "WestEurope"}) {
        EXPECT_EQ(List(region).size(), 1u) << region;
    }
    EXPECT_TRUE(List("EastUs").empty());

    session.ConnectionsCurrent = 3;
    EXPECT_EQ(Publish(*host, session), "") << "the same session updates its entry";
    listed = List("eu");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].ConnectionsCurrent, 3);

    auto taken = Publish(*host, Session("id-2", "match-7"));
    ASSERT_TRUE(taken.has_value());
    EXPECT_NE(taken->find("SessionNameTaken"), std::string::npos) << *taken;
    EXPECT_NE(Publish(*client, Session("id-3", "match-8")), "") << "no credential, no listing";
    HttpSessionDirectory credentialOnly(standin->BaseUrl(), standin->ServerCredential());
    auto unlisted = Publish(credentialOnly, Session("id-6", "match-8"));
    ASSERT_TRUE(unlisted.has_value());
    EXPECT_NE(unlisted->find("NotTheSessionServer"), std::string::npos)
        << "the credential alone lists no name the hosting agent did not allocate: " << *unlisted;
    EXPECT_NE(Publish(*HostFor("solo"), Session("id-4", "solo", 0)), "") << "a session of no capacity is never listed";
    EXPECT_EQ(List("eu").size(), 1u);

    host->Unpublish("eu", "id-1");
    std::optional<std::string> after;
    WaitUntil([&] {
        auto now = List("eu");
        if (now.empty()) after = "";
        return after.has_value();
    });
    EXPECT_NE(Publish(*host, Session("id-5", "match-7")), "") << "a name stays taken after its session went";
}

TEST_F(SessionDirectoryStandinTest, ARuntimeHostIsFoundByNameThroughTheStandinAndItsNameIsNotTakenTwice) {
    Net::SimulatedNetwork network{3};
    auto settings = [&](std::shared_ptr<Net::ISessionDirectory> directory) {
        Net::RuntimeSettings s;
        s.TransportFactory = [&network] { return network.CreateTransport(); };
        s.HostBind = Net::Endpoint::Loopback(7777);
        s.Directory = std::move(directory);
        s.Region = "eu";
        return s;
    };
    auto runUntil = [&](const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };

    TestPeer hostPeer("Host");
    hostPeer->StartHost(settings(std::shared_ptr<Net::ISessionDirectory>(HostFor("match-x"))));
    Frame();
    hostPeer->CreateSession("match-x", Marvane::MatchSessionProperties::Build(Marvane::SceneName::BiomeCity, 77));
    ASSERT_TRUE(runUntil([&] { return hostPeer.Listener->CountCalls("SessionCreatedOrUpdated match-x") == 1; }));

    TestPeer clientPeer("Client");
    clientPeer->StartClient(settings(std::shared_ptr<Net::ISessionDirectory>(std::move(client))));
    Frame();
    ASSERT_TRUE(runUntil([&] { return clientPeer->SessionList().size() == 1; }));
    EXPECT_EQ(Marvane::MatchSessionProperties::ReadRandomSeed(clientPeer->SessionList()[0].Properties), 77);
    ASSERT_TRUE(clientPeer->JoinSession(std::string("match-x"), std::make_shared<TestToken>(1, "C")));
    ASSERT_TRUE(runUntil([&] { return clientPeer.Listener->CountCalls("SessionConnected match-x") == 1; }));

    // A second match server, activated for a session of its own, claiming the same session name is
    // refused by the directory.
    Net::SimulatedNetwork other{4};
    TestPeer rival("Rival");
    auto rivalSettings = settings(std::shared_ptr<Net::ISessionDirectory>(HostFor("match-y")));
    rivalSettings.TransportFactory = [&other] { return other.CreateTransport(); };
    rival->StartHost(rivalSettings);
    Frame();
    rival->CreateSession("match-x", Marvane::MatchSessionProperties::Build(Marvane::SceneName::BiomeCity, 1));
    ASSERT_TRUE(runUntil([&] { return rival.Listener->CountCalls("SessionCreationFailed match-x") == 1; }));
    rival->Shutdown();
    clientPeer->Shutdown();
    hostPeer->Shutdown();
    Frames(3);
}

TEST_F(SessionDirectoryStandinTest, TicketCheckSeatsThePlayerAndOnlyThenIsItsDisconnectAccepted) {
    TestAccount player = standin->SignInTestAccount();
    TestAccount stranger = standin->SignInTestAccount();
    ASSERT_TRUE(player.SignedIn() && stranger.SignedIn());

    struct Check {
        std::string ticket;
        std::optional<std::string> id;
        int expectedError;  // 0: accepted
    };
    const Check checks[] = {
        {player.sessionTicket, player.playerId, 0},
        {player.sessionTicket, stranger.playerId, 1075},  // the token names another account
        {"made-up-ticket", std::nullopt, 1075},
        {"", player.playerId, 1075},
    };
    for (const auto& check : checks) {
        std::optional<std::string> owner;
        std::optional<int> refused;
        GameBackend::GameBackendClient::AuthenticateSessionTicket(
            {check.ticket, check.id}, "match-1", [&](const auto& r) { owner = r.PlayerId; },
            [&](const Marvane::BackendError& e) { refused = e.Error; });
        WaitUntil([&] { return owner.has_value() || refused.has_value(); });
        if (check.expectedError == 0) {
            EXPECT_EQ(owner, player.playerId);
        } else {
            EXPECT_EQ(refused, check.expectedError) << check.ticket;
        }
    }

    struct Report {
        const char* what;
        std::string playerId;
        std::string session;
        bool credential;
        int expectedCode;
    };
    const Report reports[] = {
        {"a checked player of the session", player.playerId, "match-1", true, 200},
        {"a player never checked for it", stranger.playerId, "match-1", true, 403},
        {"another session", player.playerId, "match-2", true, 403},
        {"no session named", player.playerId, "", true, 400},
        {"without the credential", player.playerId, "match-1", false, 401},
    };
    const Marvane::AppConfig withCredential = Marvane::AppConfig::Current();
    for (const auto& report : reports) {
        SCOPED_TRACE(report.what);
        Marvane::AppConfig config = withCredential;
        if (!report.credential) config.ServerCredential.clear();
        Marvane::AppConfig::SetCurrent(config);
        std::optional<int> code;
        Marvane::BackendDirectAPI::PlayerDisconnected(
            report.playerId, report.session, [&](const auto&) { code = 200; },
            [&](const Marvane::BackendError& e) { code = e.HttpCode; });
        WaitUntil([&] { return code.has_value(); });
        EXPECT_EQ(code, report.expectedCode);
    }
    Marvane::AppConfig::SetCurrent(withCredential);
    EXPECT_EQ(standin->Log().find(player.sessionTicket), std::string::npos) << "tickets never reach the log";
}

}  // namespace
}  // namespace MarvaneTest
