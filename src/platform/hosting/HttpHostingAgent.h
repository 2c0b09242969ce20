#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Event.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/http/HttpClient.h"

namespace Hosting {

// Where the agent is and what this server says of itself when the agent does not.
struct HttpHostingAgentSettings {
    // Base address of the agent, ends "/" ("http://127.0.0.1:8470/agent/").
    std::string AgentUri;
    // Sent as X-AgentToken with every request; empty: no header. Never logged.
    std::string AgentToken;
    // The configuration's "region" and "logFolder" when the agent's answers do not name them.
    std::string Region;
    std::string LogFolder;
    // The longest the agent holds a notices request before answering with none, seconds.
    double NoticesHoldSeconds = 30.0;
};

// The hosting agent of a dedicated match server, spoken to over HTTP with the game's async
// client: "Start", "ReadyForPlayers", "ConnectedPlayers" and a long-poll on "Notices" that the
// agent holds until it has something to say, so an idle server costs next to nothing. Everything
// runs from the HTTP client's poll and the engine's frame hook on the main thread; no thread of
// its own.
//
// A failed request raises OnAgentError with a short text (never a token or header value) and is
// sent again 1 s later, the wait doubling up to 8 s; a success resets the wait.
class HttpHostingAgent final : public IHostingAgent {
public:
    static constexpr const char TOKEN_HEADER[] = "X-AgentToken";
    static constexpr double FirstRetrySeconds = 1.0;
    static constexpr double LongestRetrySeconds = 8.0;
    // Every request but the notices poll, seconds.
    static constexpr double RequestTimeoutSeconds = 10.0;
    // How much longer than the hold a notices request may take before it counts as failed.
    static constexpr double NoticesGraceSeconds = 10.0;
    // Answers past these sizes are cut (notices per answer, initial players, game ports).
    static constexpr std::size_t MaxNotices = 256;
    static constexpr std::size_t MaxPlayers = 256;
    static constexpr std::size_t MaxGamePorts = 64;

    explicit HttpHostingAgent(HttpHostingAgentSettings settings);
    ~HttpHostingAgent() override;
    HttpHostingAgent(const HttpHostingAgent&) = delete;
    HttpHostingAgent& operator=(const HttpHostingAgent&) = delete;

    // Sends "Start" and, once it is answered, starts the notices long-poll. The configuration
    // exists from this call on, first with the settings' region and log folder.
    void Start() override;
    const std::map<std::string, std::string>* ConfigurationSettings() const override;
    std::optional<std::vector<std::string>> InitialPlayers() const override { return _initialPlayers; }
    // On: every request and the kind of every answer are logged (no header value, no token).
    void SetDebugging(bool debugging) override { _debugging = debugging; }
    // Sent once "Start" has been answered.
    void ReadyForPlayers() override;
    std::optional<ConnectionInfo> GameServerConnectionInfo() const override { return _connectionInfo; }
    // Any HTTP answer counts (a refusal too) but one refusing the token (401, 403); a request that
    // got none (refused connection, time-out) does not. Before the first answer: the time of Start; before Start: none.
    std::optional<double> LastAnswerTime() const override { return _lastAnswerAt; }
    // Only the newest list is sent: one arriving while another is on its way goes after it.
    void UpdateConnectedPlayers(const std::vector<ConnectedPlayer>& players) override;

    // The agent's id for this server and its last reported state ("Initializing", "StandingBy",
    // "Active"); empty until the agent names them.
    const std::string& ServerId() const { return _serverId; }
    const std::string& AgentState() const { return _state; }

private:
    using Reply = std::function<void(bool ok, const nlohmann::json& data, const std::string& error)>;

    // One kind of request with its own retry wait.
    struct Channel {
        Http::RequestId inFlight = 0;
        int failures = 0;
        double retryAt = -1.0;  // engine real time of the next attempt; negative: none due
        bool Busy() const { return inFlight != 0 || retryAt >= 0.0; }
    };

    Http::RequestId Post(const char* operation, const nlohmann::json& body, double timeoutSeconds, Reply reply);
    void Failed(Channel& channel, const char* operation, const std::string& error);
    void Succeeded(Channel& channel);
    void Tick();

    void SendStart();
    void SendReady();
    void SendNotices();
    void SendConnectedPlayers();

    void TakeConfiguration(const nlohmann::json& data);
    void TakeAnswer(const nlohmann::json& data);
    void DebugLog(const std::string& line) const;
    std::string Scrubbed(std::string text) const;

    HttpHostingAgentSettings _settings;
    bool _debugging = false;
    bool _started = false;
    bool _startAnswered = false;
    bool _readyWanted = false;
    bool _readyAnswered = false;

    std::optional<std::map<std::string, std::string>> _configuration;
    std::optional<std::vector<std::string>> _initialPlayers;
    std::optional<ConnectionInfo> _connectionInfo;
    std::string _serverId;
    std::string _state;
    std::int64_t _lastSeq = 0;
    std::optional<double> _lastAnswerAt;

    // The newest list not yet sent; none when the agent has the latest.
    std::optional<std::vector<ConnectedPlayer>> _pendingPlayers;
    std::vector<ConnectedPlayer> _lastSentPlayers;

    Channel _control;  // "Start", then "ReadyForPlayers"
    Channel _notices;
    Channel _players;

    Engine::EventToken _frameToken = 0;
    // Cleared on destruction, so replies arriving later find nobody to call.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Hosting
