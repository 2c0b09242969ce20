/*
 * Tests the agent client that talks to a hosting agent over HTTP, with a fake HTTP client in place
 * of the network. The Start request goes first; its answer opens a Notices poll, which is renewed
 * after each answer, and releases a ready call made in the meantime. Failed requests are repeated
 * after a doubling wait. The tests answer requests by their index in the fake's sent list and run
 * frames to let the waits pass. The fake replaces the process's HTTP client, so one may exist at a
 * time, and the agent has to go before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeHttpClient.h"
#include "platform/hosting/HttpHostingAgent.h"
#include "platform/net/HttpSessionDirectory.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

using Hosting::HttpHostingAgent;
using Hosting::HttpHostingAgentSettings;
using nlohmann::json;

constexpr const char* kToken = "5e1f0c9a2b7d4e6f8a0b1c2d3e4f5a6b";
// Ends in a slash, so an operation's name appended to it gives the whole URL that Requests
// compares against.
constexpr const char* kBase = "http://127.0.0.1:8470/agent/";

// Owns the fake client and the agent, and collects the error texts the agent raises. Tests that
// need their own settings call MakeAgent first; the others let Started make a default one.
class HttpHostingAgentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        http = std::make_unique<FakeHttpClient>();
    }
    void TearDown() override {
        // The agent goes first because dropping it aborts its open poll, which needs the client;
        // the engine goes last.
        agent.reset();
        http.reset();
        EngineFixture::TearDown();
    }

    HttpHostingAgent& MakeAgent(std::string region = "NorthEurope", std::string logFolder = "/srv/logs/s1") {
        HttpHostingAgentSettings settings;
        settings.AgentUri = kBase;
        settings.AgentToken = kToken;
        settings.Region = std::move(region);
        settings.LogFolder = std::move(logFolder);
        agent = std::make_unique<HttpHostingAgent>(std::move(settings));
        // Debugging is on so that the traffic shows up in the log, where one test searches for the
        // token.
        agent->SetDebugging(true);
        agent->OnAgentError.Subscribe([this](const std::string& text) { errors.push_back(text); });
        return *agent;
    }

    // Indices (send order) of the requests to one operation.
    std::vector<std::size_t> Requests(const std::string& operation) const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < http->sent.size(); ++i) {
            if (http->sent[i].request.url == kBase + operation) found.push_back(i);
        }
        return found;
    }
    std::size_t Last(const std::string& operation) const {
        auto found = Requests(operation);
        EXPECT_FALSE(found.empty()) << "no " << operation << " request";
        // With no such request the failure is recorded and 0 returned, as calling back() on an
        // empty vector is undefined.
        return found.empty() ? 0 : found.back();
    }
    // A bad index or a body that is not JSON throws, which the test framework reports as a
    // failure.
    json Body(std::size_t index) const { return json::parse(http->sent.at(index).request.body); }
    // Finished covers aborted requests as well as answered ones.
    bool Open(std::size_t index) const { return !http->sent.at(index).finished; }

    // Starts the agent and answers its Start; the notices poll is then open.
    void Started(const json& configuration = json{{"region", "NorthEurope"}, {"logFolder", "/srv/logs/s1"}}) {
        // An agent the test made earlier keeps its settings; after a reset a new one is made on
        // the current client.
        if (!agent) MakeAgent();
        agent->Start();
        json answer{{"ServerId", "srv-1"}, {"State", "Initializing"}};
        // A null configuration leaves the key out of the answer instead of sending a null value.
        if (!configuration.is_null()) answer["Configuration"] = configuration;
        http->ReplyEnvelope(Last("Start"), 200, answer);
    }

    // Real seconds until the next request to `operation` goes out, frames of 0.05 s; -1 when
    // none does within `limit`.
    double SecondsUntilNext(const std::string& operation, double limit = 20.0) {
        // Looks for a growing count, so the earlier request should already be answered or failed
        // when this is called. The time is read after whole frames of 0.05 s, so a wait of 1 s can
        // show as up to about 1.05, which is why the tests allow 0.06.
        const std::size_t before = Requests(operation).size();
        const double start = Engine::Time::RealtimeSinceStartup();
        while (Engine::Time::RealtimeSinceStartup() - start < limit) {
            Frame(0.05f);
            if (Requests(operation).size() > before) return Engine::Time::RealtimeSinceStartup() - start;
        }
        return -1.0;
    }

    std::unique_ptr<FakeHttpClient> http;
    std::unique_ptr<HttpHostingAgent> agent;
    std::vector<std::string> errors;
};

TEST_F(HttpHostingAgentTest, StartSendsTheTokenAndTheConfigurationFallsBackToTheSettings) {
    // The last two fields are the expected outcome; an empty optional means the key must be
    // missing from the configuration, not present with an empty value.
    struct Case {
        const char* what;
        json answerConfiguration;  // null: the answer has none
        std::string settingsRegion, settingsLog;
        std::optional<std::string> region, logFolder;
    };
    // The agent's value wins, and the settings fill in what it leaves out or sends empty. In the
    // third case the agent's region is empty, so NorthEurope from the settings stays, while the
    // settings have no log folder and the agent's is taken.
    const Case cases[] = {
        {"the agent names both", json{{"region", "WestEurope"}, {"logFolder", "/agent/logs"}, {"extra", "x"}},
         "NorthEurope", "/srv/logs", "WestEurope", "/agent/logs"},
        {"the agent names the region only", json{{"region", "WestEurope"}}, "NorthEurope", "/srv/logs", "WestEurope",
         "/srv/logs"},
        {"an empty value counts as none", json{{"region", ""}, {"logFolder", "/agent/logs"}}, "NorthEurope", "",
         "NorthEurope", "/agent/logs"},
        {"no configuration in the answer", json(), "NorthEurope", "/srv/logs", "NorthEurope", "/srv/logs"},
        {"neither names them", json::object(), "", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        agent.reset();
        http.reset();  // one fake at a time: a dying one gives the process back its real client
        http = std::make_unique<FakeHttpClient>();
        MakeAgent(c.settingsRegion, c.settingsLog);
        EXPECT_EQ(agent->ConfigurationSettings(), nullptr) << "no configuration before the start";

        agent->Start();
        ASSERT_EQ(http->sent.size(), 1u) << "Start only; the poll waits for its answer";
        const auto& start = http->sent[0];
        EXPECT_EQ(start.request.url, "http://127.0.0.1:8470/agent/Start");
        EXPECT_EQ(start.request.method, "POST");
        EXPECT_EQ(Body(0), json::object());
        int count = 0;
        // The count tells how often the header occurs; a token sent twice would pass a check of
        // the value alone.
        EXPECT_EQ(start.Header("X-AgentToken", &count), kToken);
        EXPECT_EQ(count, 1);
        // Read right after the start, before any answer: the settings' values.
        ASSERT_NE(agent->ConfigurationSettings(), nullptr);
        // An empty setting is left out of the map, so a reader can tell "not known" by the key's
        // absence.
        EXPECT_EQ(agent->ConfigurationSettings()->count("region"), c.settingsRegion.empty() ? 0u : 1u);

        json answer{{"ServerId", "srv-9"}, {"State", "Initializing"}};
        if (!c.answerConfiguration.is_null()) answer["Configuration"] = c.answerConfiguration;
        http->ReplyEnvelope(0, 200, answer);
        const auto* config = agent->ConfigurationSettings();
        ASSERT_NE(config, nullptr);
        auto value = [&](const char* key) -> std::optional<std::string> {
            auto it = config->find(key);
            return it == config->end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(value("region"), c.region);
        EXPECT_EQ(value("logFolder"), c.logFolder);
        EXPECT_EQ(agent->ServerId(), "srv-9");
        EXPECT_EQ(agent->AgentState(), "Initializing");

        const std::size_t poll = Last("Notices");
        // After carries the highest sequence number handled so far, so a fresh client asks from 0.
        EXPECT_EQ(Body(poll), (json{{"After", 0}}));
        EXPECT_EQ(http->sent[poll].Header("X-AgentToken"), kToken);
        EXPECT_GT(http->sent[poll].request.timeoutSeconds, 30.0) << "the time-out outlasts the agent's hold";
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(HttpHostingAgentTest, ReadyForPlayersGoesOutOnceTheStartIsAnswered) {
    MakeAgent();
    agent->Start();
    // Called while the start is unanswered, so the call has to be remembered: it is neither sent
    // now nor lost.
    agent->ReadyForPlayers();
    EXPECT_TRUE(Requests("ReadyForPlayers").empty()) << "the agent must know the server first";
    http->ReplyEnvelope(Last("Start"), 200, json{{"ServerId", "srv-1"}, {"State", "Initializing"}});
    ASSERT_EQ(Requests("ReadyForPlayers").size(), 1u);
    const std::size_t ready = Last("ReadyForPlayers");
    EXPECT_EQ(Body(ready), json::object());
    EXPECT_EQ(http->sent[ready].Header("X-AgentToken"), kToken);
    http->ReplyEnvelope(ready, 200, json{{"State", "StandingBy"}});
    EXPECT_EQ(agent->AgentState(), "StandingBy");
    // Ten seconds outlast the longest retry wait of 8 s, so a needless repeat of either request
    // would have shown up.
    Simulate(10.0, 0.1f);
    EXPECT_EQ(Requests("ReadyForPlayers").size(), 1u);
    EXPECT_EQ(Requests("Start").size(), 1u);

    // A ready call after the start's answer goes at once.
    agent.reset();
    http.reset();
    http = std::make_unique<FakeHttpClient>();
    Started();
    agent->ReadyForPlayers();
    EXPECT_EQ(Requests("ReadyForPlayers").size(), 1u);
}

TEST_F(HttpHostingAgentTest, ActivationFillsSessionPlayersAndEndpointBeforeTheNotice) {
    Started();
    // Before activation both are without a value, which differs from an empty player list.
    EXPECT_FALSE(agent->InitialPlayers().has_value());
    EXPECT_FALSE(agent->GameServerConnectionInfo().has_value());

    std::string sessionSeen;
    std::optional<std::vector<std::string>> playersSeen;
    std::optional<Hosting::ConnectionInfo> infoSeen;
    std::size_t pollsAtNotice = 0;
    int activations = 0;
    // The handler copies what the agent reports at the moment of the notice. This proves that the
    // data was stored before the notice was raised, not merely by the end of the reply. The number
    // of polls is taken here too: 2 means the next poll went out before the handler ran.
    agent->OnServerActive.Subscribe([&] {
        ++activations;
        sessionSeen = agent->ConfigurationSettings()->at("sessionId");
        playersSeen = agent->InitialPlayers();
        infoSeen = agent->GameServerConnectionInfo();
        pollsAtNotice = Requests("Notices").size();
    });

    // The port named "broken" has text where a number belongs and lacks a client port. It alone
    // must be dropped, while the ports before and after it are kept in their order.
    const json activation{
        {"Notices", json::array({{{"Seq", 1}, {"Kind", "Activate"}}})},
        {"State", "Active"},
        {"Configuration", {{"sessionId", "6b0e-alloc"}, {"region", "NorthEurope"}, {"logFolder", "/srv/logs/s1"}}},
        {"InitialPlayers", json::array({"A1B2", "C3D4"})},
        {"ConnectionInfo",
         {{"PublicIpV4Address", "127.0.0.1"},
          {"GamePorts", json::array({{{"Name", "query"}, {"ServerListeningPort", 1}, {"ClientConnectionPort", 2}},
                                     {{"Name", "broken"}, {"ServerListeningPort", "x"}},
                                     {{"Name", "match_server"}, {"ServerListeningPort", 7777},
                                      {"ClientConnectionPort", 17777}}})}}}};
    http->ReplyEnvelope(Last("Notices"), 200, activation);

    // No frame has run since the reply, so the notice is raised within the reply itself.
    ASSERT_EQ(activations, 1);
    EXPECT_EQ(sessionSeen, "6b0e-alloc");
    ASSERT_TRUE(playersSeen.has_value());
    EXPECT_EQ(*playersSeen, (std::vector<std::string>{"A1B2", "C3D4"}));
    ASSERT_TRUE(infoSeen.has_value());
    EXPECT_EQ(infoSeen->PublicIpV4Address, "127.0.0.1");
    ASSERT_EQ(infoSeen->GamePorts.size(), 2u) << "the malformed port is left out";
    EXPECT_EQ(infoSeen->GamePorts[1].Name, "match_server");
    EXPECT_EQ(infoSeen->GamePorts[1].ServerListeningPort, 7777);
    EXPECT_EQ(infoSeen->GamePorts[1].ClientConnectionPort, 17777);
    EXPECT_EQ(agent->AgentState(), "Active");
    EXPECT_EQ(pollsAtNotice, 2u) << "the next poll is out at once";
    EXPECT_EQ(Body(Last("Notices")), (json{{"After", 1}}));

    // The same notice again (an agent repeating itself) is not raised twice, and an answer with
    // none keeps what activation gave.
    http->ReplyEnvelope(Last("Notices"), 200,
                        json{{"Notices", activation["Notices"]}, {"State", "Active"}, {"InitialPlayers", nullptr},
                             {"ConnectionInfo", nullptr}});
    // Sequence number 1 was already handled, so the repeat is dropped. The nulls for players and
    // connection count as "nothing new" and do not erase the stored values.
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(agent->InitialPlayers()->size(), 2u);
    EXPECT_TRUE(agent->GameServerConnectionInfo().has_value());
    EXPECT_EQ(agent->ConfigurationSettings()->at("sessionId"), "6b0e-alloc");
    EXPECT_EQ(Requests("Notices").size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(HttpHostingAgentTest, ShutdownAndMaintenanceNoticesAreRaisedInSequenceOrder) {
    Started();
    std::vector<std::string> raised;
    std::vector<std::optional<std::time_t>> times;
    agent->OnShutdown.Subscribe([&] { raised.push_back("Shutdown"); });
    agent->OnMaintenance.Subscribe([&](std::optional<std::time_t> when) {
        raised.push_back("Maintenance");
        times.push_back(when);
    });
    agent->OnServerActive.Subscribe([&] { raised.push_back("Activate"); });

    // The list comes as 3, 1, 2, 4, so raising the notices in list order would put Shutdown first.
    // The unknown kind with number 4 raises nothing but still moves the position forward, or the
    // next poll would ask for it again.
    http->ReplyEnvelope(Last("Notices"), 200,
                        json{{"Notices", json::array({{{"Seq", 3}, {"Kind", "Shutdown"}},
                                                      {{"Seq", 1}, {"Kind", "Maintenance"}, {"MaintenanceUtc", 1767225600}},
                                                      {{"Seq", 2}, {"Kind", "Maintenance"}, {"MaintenanceUtc", nullptr}},
                                                      {{"Seq", 4}, {"Kind", "Reboot"}}})},
                             {"State", "StandingBy"}});
    EXPECT_EQ(raised, (std::vector<std::string>{"Maintenance", "Maintenance", "Shutdown"}));
    ASSERT_EQ(times.size(), 2u);
    EXPECT_EQ(times[0], std::optional<std::time_t>(1767225600));
    // A maintenance notice without a time is still raised, with an empty optional, so a handler
    // must check before using it.
    EXPECT_EQ(times[1], std::nullopt);
    EXPECT_EQ(Body(Last("Notices")), (json{{"After", 4}}));

    // A held poll that runs out answers with no notice; the loop just goes on.
    raised.clear();
    http->ReplyEnvelope(Last("Notices"), 200, json{{"Notices", json::array()}, {"State", "StandingBy"}});
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(Open(Last("Notices")));
    // One poll from the start, one after the notices and one after the empty answer.
    EXPECT_EQ(Requests("Notices").size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(HttpHostingAgentTest, AFailedPollRaisesTheErrorAndRetriesAfterADoublingWait) {
    Started();
    // The entries fail at different layers: no connection, an HTTP error, a body that is no JSON,
    // a refusal inside a successful HTTP reply, a list of the wrong type, and a time-out. For the
    // retry wait they count alike, so one table drives one growing series.
    const std::vector<std::pair<const char*, Http::HttpResponse>> failures = {
        {"no agent", Http::HttpResponse{0, "", "Couldn't connect to server"}},
        {"an error status", Http::HttpResponse{500, "oops", "HTTP/1.1 500 Internal Server Error"}},
        {"not an envelope", Http::HttpResponse{200, "<html>", ""}},
        {"a refusal", Http::HttpResponse{200, json{{"code", 401}, {"status", "Unauthorized"},
                                                   {"data", {{"Error", 1074}, {"ErrorMessage", "NotAuthorized"}}}}
                                                 .dump(),
                                         ""}},
        {"a notice list of the wrong type", Http::HttpResponse{200, json{{"code", 200}, {"data", {{"Notices", 5}}}}.dump(), ""}},
        {"the time-out", Http::HttpResponse{0, "", Http::kTimeoutError}},
    };
    // The wait starts at 1 s, doubles with each failure in a row and stops growing at 8 s, so the
    // last three are equal.
    const double expectedWaits[] = {1, 2, 4, 8, 8, 8};
    for (std::size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(failures[i].first);
        errors.clear();
        http->Complete(Last("Notices"), failures[i].second);
        ASSERT_EQ(errors.size(), 1u);
        // The text is handed to subscribers, so it must neither quote a long answer nor contain
        // the token.
        EXPECT_LT(errors[0].size(), 200u) << "a short text";
        EXPECT_EQ(errors[0].find(kToken), std::string::npos);
        EXPECT_FALSE(Open(Last("Notices"))) << "no poll until the wait is over";
        const double waited = SecondsUntilNext("Notices");
        EXPECT_NEAR(waited, expectedWaits[i], 0.06);
    }
    // The list was cleared at the start of the last round, so what remains is the text of the
    // time-out.
    EXPECT_TRUE(errors.size() == 1u && errors[0].find("Request timeout") != std::string::npos);

    // A success resets the wait.
    http->ReplyEnvelope(Last("Notices"), 200, json{{"Notices", json::array()}});
    ASSERT_TRUE(Open(Last("Notices")));
    errors.clear();
    http->Fail(Last("Notices"), "Couldn't connect to server");
    EXPECT_EQ(errors.size(), 1u);
    // Back to 1 s, where a seventh failure in a row would have waited 8 s.
    EXPECT_NEAR(SecondsUntilNext("Notices"), 1.0, 0.06);
}

// The server's silence watch reads LastAnswerTime: an agent that refuses the token (a restarted
// one that never knew this server) must leave it quiet, so the orphan quits; any other answer,
// an error too, shows the agent is there.
TEST_F(HttpHostingAgentTest, ARefusalOfTheTokenIsNoAnswerAnyOtherReplyIs) {
    // The HTTP status is 200 in these replies; the agent's own result sits in the envelope's code.
    // A refusal can therefore arrive in a successful HTTP exchange, and both places have to be
    // looked at.
    auto envelope = [](int code) {
        json data = code == 200 ? json{{"Notices", json::array()}}
                                : json{{"Error", 1074}, {"ErrorMessage", "NotAuthorized"}};
        return Http::HttpResponse{200, json{{"code", code}, {"status", "x"}, {"data", data}}.dump(), ""};
    };
    struct Case {
        const char* what;
        Http::HttpResponse response;
        bool answered;
    };
    // Codes 401 and 403 count as no answer whether they stand in the envelope or in the HTTP
    // status, and so does status 0, where nobody replied. A 500 from either place counts as an
    // answer.
    const Case cases[] = {
        {"notices", envelope(200), true},
        {"an error of the agent", envelope(500), true},
        {"an HTTP error", Http::HttpResponse{500, "oops", "HTTP/1.1 500 Internal Server Error"}, true},
        {"the token refused (401)", envelope(401), false},
        {"the token forbidden (403)", envelope(403), false},
        {"an HTTP 401", Http::HttpResponse{401, "", "HTTP/1.1 401 Unauthorized"}, false},
        {"an HTTP 403", Http::HttpResponse{403, "", "HTTP/1.1 403 Forbidden"}, false},
        {"no agent", Http::HttpResponse{0, "", "Couldn't connect to server"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        agent.reset();
        http.reset();
        http = std::make_unique<FakeHttpClient>();
        Started();
        // The answer to Start has already set a time, so the comparison below has a value to start
        // from.
        const std::optional<double> started = agent->LastAnswerTime();
        ASSERT_TRUE(started.has_value());
        // Time must pass before the reply, or a new answer would carry the same time as the start
        // and look like none.
        Frame(0.5f);
        http->Complete(Last("Notices"), c.response);
        ASSERT_TRUE(agent->LastAnswerTime().has_value());
        // Strictly later means the reply moved the time; for a refusal it must stay exactly where
        // it was.
        EXPECT_EQ(*agent->LastAnswerTime() > *started, c.answered);
    }
}

TEST_F(HttpHostingAgentTest, AStartWithoutAgentKeepsTryingAndReadyFollows) {
    MakeAgent();
    agent->Start();
    // Remembered through the failed starts below and sent once a start succeeds.
    agent->ReadyForPlayers();
    http->Fail(Last("Start"), "Couldn't connect to server");
    ASSERT_EQ(errors.size(), 1u);
    // The text names the operation, as several requests share this one error event.
    EXPECT_NE(errors[0].find("Start"), std::string::npos) << errors[0];
    EXPECT_NEAR(SecondsUntilNext("Start"), 1.0, 0.06);
    http->Fail(Last("Start"), "Couldn't connect to server");
    EXPECT_NEAR(SecondsUntilNext("Start"), 2.0, 0.06);
    // Neither the poll nor the ready call may go out until the agent has answered a start.
    EXPECT_TRUE(Requests("Notices").empty());
    EXPECT_TRUE(Requests("ReadyForPlayers").empty());

    http->ReplyEnvelope(Last("Start"), 200, json{{"ServerId", "srv-1"}, {"State", "Initializing"}});
    EXPECT_EQ(Requests("Notices").size(), 1u);
    ASSERT_EQ(Requests("ReadyForPlayers").size(), 1u);
    http->Fail(Last("ReadyForPlayers"), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NEAR(SecondsUntilNext("ReadyForPlayers"), 1.0, 0.06) << "the start's failures do not lengthen this wait";
    http->ReplyEnvelope(Last("ReadyForPlayers"), 200, json{{"State", "StandingBy"}});
    Simulate(10.0, 0.1f);
    // The failed one and its repeat; after the success nothing more is sent, although ten seconds
    // pass.
    EXPECT_EQ(Requests("ReadyForPlayers").size(), 2u);
    // Two failed starts and the one that was answered.
    EXPECT_EQ(Requests("Start").size(), 3u);
}

TEST_F(HttpHostingAgentTest, ConnectedPlayerListsAreCoalescedToTheNewest) {
    Started();
    using Players = std::vector<Hosting::ConnectedPlayer>;
    // Keeps the order of the players as sent, so the comparisons cover order as well as content.
    auto sentList = [&](std::size_t index) {
        std::vector<std::string> ids;
        const json body = Body(index);
        for (const auto& p : body.at("Players")) ids.push_back(p.at("PlayerId").get<std::string>());
        return ids;
    };

    agent->UpdateConnectedPlayers(Players{{"127.0.0.1:52314"}});
    ASSERT_EQ(Requests("ConnectedPlayers").size(), 1u);
    EXPECT_EQ(http->sent[Last("ConnectedPlayers")].Header("X-AgentToken"), kToken);
    EXPECT_EQ(sentList(Last("ConnectedPlayers")), (std::vector<std::string>{"127.0.0.1:52314"}));

    // Both calls fall while the first list is still unanswered. One slot holds the waiting list
    // and the newer call overwrites it. Nothing is lost, because each list gives the full set of
    // players and not a change to it.
    agent->UpdateConnectedPlayers(Players{{"127.0.0.1:52314"}, {"127.0.0.1:52315"}});
    agent->UpdateConnectedPlayers(Players{{"127.0.0.1:52315"}});
    EXPECT_EQ(Requests("ConnectedPlayers").size(), 1u) << "one on its way at a time";
    http->ReplyEnvelope(Last("ConnectedPlayers"), 200, json::object());
    ASSERT_EQ(Requests("ConnectedPlayers").size(), 2u);
    EXPECT_EQ(sentList(Last("ConnectedPlayers")), (std::vector<std::string>{"127.0.0.1:52315"}))
        << "the middle list is skipped";
    http->ReplyEnvelope(Last("ConnectedPlayers"), 200, json::object());
    // With no list left waiting, the answer triggers no further request.
    EXPECT_EQ(Requests("ConnectedPlayers").size(), 2u);

    // A failed list is sent again after the wait, unless a newer one took its place.
    agent->UpdateConnectedPlayers(Players{});
    http->Fail(Last("ConnectedPlayers"), "Couldn't connect to server");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_NEAR(SecondsUntilNext("ConnectedPlayers"), 1.0, 0.06);
    // An empty list is sent and repeated like any other, since it is how the agent learns that
    // nobody is connected.
    EXPECT_TRUE(sentList(Last("ConnectedPlayers")).empty());
    http->Fail(Last("ConnectedPlayers"), "Couldn't connect to server");
    // Arrives during the 2 s wait that follows the second failure. It replaces the failed list but
    // neither cuts the wait short nor starts it afresh, so a burst of updates cannot hammer an
    // agent that is down.
    agent->UpdateConnectedPlayers(Players{{"127.0.0.1:60000"}});
    EXPECT_EQ(Requests("ConnectedPlayers").size(), 4u) << "the newest waits for the retry";
    EXPECT_NEAR(SecondsUntilNext("ConnectedPlayers"), 2.0, 0.06);
    // The fifth request carries the new list; the failed empty one is not sent again.
    EXPECT_EQ(sentList(Last("ConnectedPlayers")), (std::vector<std::string>{"127.0.0.1:60000"}));
}

TEST_F(HttpHostingAgentTest, NoLogLineOrErrorTextCarriesTheToken) {
    Started();
    agent->ReadyForPlayers();
    http->ReplyEnvelope(Last("ReadyForPlayers"), 200, json{{"State", "StandingBy"}});
    // A transport message quoting the request back must not carry the token out either.
    http->Fail(Last("Notices"), std::string("bad header X-AgentToken: ") + kToken);
    // Called for its effect: it runs frames until the repeated poll is out, which the reply below
    // then answers.
    SecondsUntilNext("Notices");
    http->ReplyEnvelope(Last("Notices"), 200, json{{"Notices", json::array({{{"Seq", 1}, {"Kind", "Shutdown"}}})}});
    agent->UpdateConnectedPlayers({{"127.0.0.1:5"}});

    EXPECT_TRUE(logs->Contains("sending Notices")) << "debugging logs the traffic";
    EXPECT_TRUE(logs->Contains("notices Shutdown"));
    EXPECT_TRUE(logs->Contains("ReadyForPlayers answered"));
    // Debugging was on while requests with the token header were sent, so these lines cover the
    // traffic log as well as the failure.
    for (const auto& line : logs->Lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find(kToken), std::string::npos) << errors[0];

    // Debugging off: the traffic is not logged at all.
    logs->Clear();
    // The log was cleared first, so the check below sees just what is written with debugging off.
    agent->SetDebugging(false);
    http->ReplyEnvelope(Last("Notices"), 200, json{{"Notices", json::array()}});
    EXPECT_TRUE(logs->Lines().empty());
}

TEST_F(HttpHostingAgentTest, ADroppedAgentEndsItsPollAndAnAbortIsNoFailure) {
    Started();
    // The index is noted now because the request has to be examined after the agent is gone.
    const std::size_t poll = Last("Notices");
    agent.reset();
    EXPECT_FALSE(Open(poll)) << "the held poll is aborted";
    EXPECT_TRUE(errors.empty());
    // Longer than the longest retry wait, so a repeat left behind by the destroyed agent would
    // show up in the count.
    Simulate(10.0, 0.1f);
    EXPECT_EQ(Requests("Notices").size(), 1u);

    // An abort from elsewhere (the engine going away) stops the loop without an error.
    Started();
    // Aborts the poll of a second agent while that agent lives on. It must take this as the end of
    // the loop and not as a failed request to repeat.
    http->Abort(http->sent[Last("Notices")].id);
    Simulate(10.0, 0.1f);
    // One poll for each of the two agents; a retry after the abort would make a third.
    EXPECT_EQ(Requests("Notices").size(), 2u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(HttpHostingAgentTest, SessionPublishingCarriesTheAgentTokenOnlyWhenGiven) {
    Net::SessionInfo session;
    session.Id = "6b0e-alloc";
    session.HostName = "match";
    session.HostEndpoint = Net::Endpoint(0x7F000001u, 7777);
    {
        // The optional third argument is the agent token. With it, a publish carries the token
        // once, next to the server credential and not in its place.
        Net::HttpSessionDirectory directory("http://127.0.0.1:8470/", "credential", kToken);
        directory.Publish(session, nullptr);
        int count = 0;
        EXPECT_EQ(http->sent.back().Header("X-AgentToken", &count), kToken);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(http->sent.back().Header("X-ServerCredential"), "credential");
    }
    {
        Net::HttpSessionDirectory directory("http://127.0.0.1:8470/", "credential");
        directory.Publish(session, nullptr);
        int count = 0;
        http->sent.back().Header("X-AgentToken", &count);
        // The count is checked instead of the value, so a header sent with an empty value would
        // fail here too.
        EXPECT_EQ(count, 0);
    }
}

}  // namespace
}  // namespace MarvaneTest
