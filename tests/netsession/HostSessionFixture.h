#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netschema/GlobalEventListener.h"
#include "netschema/MatchStarted.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/MatchSimNetFixture.h"
#include "netsession/ServerNetworkManager.h"

namespace HostTest {

// A host session whose outside world is the test's: the backend's ticket checks wait for the
// test's answer, the registry and the round start are counted, the rest is set by fields.
class TestServer : public Marvane::ServerNetworkManager {
public:
    struct TicketAsk {
        std::string ticket;
        std::string playerId;
        std::function<void(const Marvane::TicketCheckResult&)> done;
    };

    explicit TestServer(Net::NetworkRuntime& runtime) : _runtime(runtime) {}

    bool dedicated = true;
    // The gameplay scene's real registry object creates and seats the players.
    bool sceneRegistry = false;
    bool roundStarted = false;
    bool tutorial = false;
    bool sceneLoading = false;
    float matchStartLimit = 40.0f;
    std::string activeEvents = "1 5";
    std::string roster;
    // What the hosting agent gave: its "sessionId" and its initial players.
    std::optional<std::string> agentSessionId = "match-1";
    std::optional<std::vector<std::string>> initialPlayers;

    std::vector<TicketAsk> ticketAsks;
    std::vector<std::string> reportedDisconnects;
    std::vector<Marvane::SceneName> loadedScenes;
    int entityCreations = 0;
    int ownRoundStarts = 0;
    int freshRosters = 0;
    // Connection number -> the seat token control assignment was given (null: no seat).
    std::map<std::uint32_t, std::shared_ptr<Marvane::ClientProtocolToken>> seats;
    std::vector<std::pair<std::uint32_t, std::string>> lateVerified;
    // Connection number -> the player that connection drives (what the registry would find).
    std::map<std::uint32_t, Marvane::LeftPlayerInfo> players;
    std::vector<std::uint32_t> markedLeft;

    // Answers the oldest unanswered ticket check.
    void Answer(Marvane::TicketCheckResult::Outcome outcome, const std::string& playerId = "", int continent = 0) {
        ASSERT_FALSE(ticketAsks.empty()) << "no ticket check is waiting";
        TicketAsk ask = std::move(ticketAsks.front());
        ticketAsks.erase(ticketAsks.begin());
        Marvane::TicketCheckResult result;
        result.outcome = outcome;
        result.playerId = playerId;
        result.continentCode = continent;
        ask.done(result);
    }
    // Answers every waiting check with what the backend knows of its ticket.
    void AnswerAll(const std::map<std::string, std::pair<std::string, int>>& ticketOwners) {
        while (!ticketAsks.empty()) {
            auto owner = ticketOwners.find(ticketAsks.front().ticket);
            if (owner == ticketOwners.end())
                Answer(Marvane::TicketCheckResult::Outcome::Refused);
            else
                Answer(Marvane::TicketCheckResult::Outcome::Verified, owner->second.first, owner->second.second);
        }
    }

protected:
    Net::NetworkRuntime& Runtime() override { return _runtime; }
    bool IsDedicatedServer() const override { return dedicated; }
    bool IsHeadless() const override { return dedicated; }
    std::optional<std::string> AgentSessionId() const override { return agentSessionId; }
    std::optional<std::vector<std::string>> AgentInitialPlayers() const override { return initialPlayers; }
    void CheckTicket(const std::string& ticket, const std::string& playerId,
                     std::function<void(const Marvane::TicketCheckResult&)> done) override {
        ticketAsks.push_back({ticket, playerId, std::move(done)});
    }
    void ReportPlayerDisconnected(const std::string& backendId) override { reportedDisconnects.push_back(backendId); }
    void RefreshTitleData(std::function<void()> done) override { done(); }
    Marvane::SceneName ChooseGameplayScene() override { return Marvane::SceneName::BiomeCity; }
    void LoadGameplayScene(Marvane::SceneName scene) override { loadedScenes.push_back(scene); }
    bool SceneIsLoading() const override { return sceneLoading; }
    std::string ExpectedBots() const override { return roster; }
    void SetExpectedBots(const std::string& text) override { roster = text; }
    void DrawFreshRoster() override { ++freshRosters; }
    void CreatePlayerEntities() override {
        ++entityCreations;
        if (sceneRegistry) ServerNetworkManager::CreatePlayerEntities();
    }
    void AssignControl() override {
        for (auto& connection : _runtime.Connections()) seats[connection->Id().Number] = SeatToken(*connection);
        if (sceneRegistry) ServerNetworkManager::AssignControl();
    }
    void ApplyVerifiedPlayer(const Net::Connection& connection, const Marvane::ClientProtocolToken& token) override {
        lateVerified.emplace_back(connection.Id().Number, token.backendId);
        if (sceneRegistry) ServerNetworkManager::ApplyVerifiedPlayer(connection, token);
    }
    std::optional<Marvane::LeftPlayerInfo> MarkPlayerLeft(Marvane::ConnectionId connection) override {
        if (sceneRegistry) return ServerNetworkManager::MarkPlayerLeft(connection);
        auto found = players.find(connection.Number);
        if (found == players.end()) return std::nullopt;
        markedLeft.push_back(connection.Number);
        Marvane::LeftPlayerInfo info = found->second;
        players.erase(found);
        return info;
    }
    bool RoundStarted() const override { return roundStarted; }
    bool IsTutorial() const override { return tutorial; }
    float MatchStartLimit() const override { return matchStartLimit; }
    std::string ActiveEventsText() override { return activeEvents; }
    void StartOwnRound() override {
        ++ownRoundStarts;
        roundStarted = true;
    }

private:
    Net::NetworkRuntime& _runtime;
};

// The host's runtime callbacks handed to the session, as the network service does.
class HostListener : public Marvane::GlobalEventListener {
public:
    Marvane::ServerNetworkManager* server = nullptr;
    std::shared_ptr<Net::Connection> lastConnected;
    bool PersistBetweenStartupAndShutdown() override { return true; }
    void Connected(Net::Connection& connection) override {
        lastConnected = connection.shared_from_this();
        if (server) server->OnConnected(connection);
    }
    void Disconnected(Net::Connection& connection) override {
        if (server) server->OnDisconnected(&connection);
    }
};

// A client's view: the MatchStarted events it got and the disconnect token of its loss.
class ClientListener : public MarvaneTest::MatchRecordingListener {
public:
    std::vector<std::string> matchStartedEvents;
    void OnEvent(const Marvane::MatchStarted& e) override { matchStartedEvents.push_back(e.ActiveEvents()); }
};

struct Client {
    std::unique_ptr<Net::NetworkRuntime> runtime = std::make_unique<Net::NetworkRuntime>();
    ClientListener* listener = nullptr;
    std::shared_ptr<Marvane::ClientProtocolToken> token;

    // The host's connection of this client.
    std::shared_ptr<Net::Connection> onHost;

    bool Lost() const { return listener->CountCalls("Disconnected") > 0; }
    // The reason the host gave with the drop, or -1 without a disconnect token.
    int DropReason() const {
        if (listener->DisconnectedSeen.empty()) return -1;
        auto token = std::dynamic_pointer_cast<Marvane::DisconnectProtocolToken>(
            listener->DisconnectedSeen.back()->DisconnectToken());
        return token ? token->disconnectCode : -1;
    }
};

// A host session on the simulated network with a fake hosting agent, and helpers that join
// clients with connect tokens of the game's own.
class HostSessionFixture : public MarvaneTest::MatchSimNetFixture {
protected:
    void SetUp() override {
        SimNetFixture::SetUp();
        host = std::make_unique<Net::NetworkRuntime>();
        Marvane::MatchSessionProperties::RegisterTokens(host->Tokens());
        hostListener = MakeObject("HostListener")->AddComponent<HostListener>();
        host->BindListener(*hostListener);
        server = std::make_unique<TestServer>(*host);
        hostListener->server = server.get();
        host->StartHost(HostSettings());
        Frame();
    }
    virtual Net::RuntimeSettings HostSettings() { return Settings(); }
    void TearDown() override {
        hostListener->server = nullptr;
        for (auto& c : clients) c->runtime->Shutdown();
        host->Shutdown();
        server.reset();
        clients.clear();
        host.reset();
        SimNetFixture::TearDown();
    }

    static std::shared_ptr<Marvane::ClientProtocolToken> Token(const std::string& id, const std::string& ticket) {
        auto token = std::make_shared<Marvane::ClientProtocolToken>();
        token->backendId = id;
        token->backendClientSessionTicket = ticket;
        token->name = "Pilot " + id;
        token->environment = "PROD1";
        token->continentCode = 6;  // what the client claims; the check's answer wins
        return token;
    }

    // Joins a client with that token (none: no token at all) and waits until the host has it.
    Client& Join(std::shared_ptr<Net::IProtocolToken> token) {
        auto client = std::make_unique<Client>();
        Marvane::MatchSessionProperties::RegisterTokens(client->runtime->Tokens());
        client->listener = MakeObject("Client")->AddComponent<ClientListener>();
        client->runtime->BindListener(*client->listener);
        client->token = std::dynamic_pointer_cast<Marvane::ClientProtocolToken>(token);
        client->runtime->StartClient(Settings());
        Frame();
        client->runtime->Connect(HostEndpoint(), token);
        // A client the host turns away at once may be gone again before the test looks.
        bool joined = RunUntil([&] {
            return client->runtime->ServerConnection() != nullptr || client->Lost();
        }, 5.0);
        EXPECT_TRUE(joined);
        client->onHost = hostListener->lastConnected;
        clients.push_back(std::move(client));
        return *clients.back();
    }
    Client& Join(const std::string& id, const std::string& ticket) { return Join(Token(id, ticket)); }

    void MarkLoaded(Client& client) {
        auto* listed = server->FindClientConnection(client.onHost.get());
        ASSERT_NE(listed, nullptr);
        listed->loadedScene = true;
    }
    void CreateSession() {
        server->CreateSessionInternal();
        Frame();
        server->OnSceneLoadLocalDone();
    }

    std::unique_ptr<Net::NetworkRuntime> host;
    HostListener* hostListener = nullptr;
    std::unique_ptr<TestServer> server;
    std::vector<std::unique_ptr<Client>> clients;
};

}  // namespace HostTest
