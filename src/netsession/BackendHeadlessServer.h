#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netschema/GlobalEventListener.h"
#include "platform/engine/Routine.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/net/Endpoint.h"

namespace Net {
class NetworkRuntime;
}

namespace Marvane {

class BackendLogger;

// Turns a headless process into a match server of the hosting agent: starts the agent, forces
// the runtime's region and opens the log file the agent's configuration names, declares the
// server ready, and on activation publishes the agent's public endpoint and loads the server
// game scene (the runtime starts as host). Once the runtime is up it has the host session
// created and keeps the agent's list of connected players; it quits the process on the agent's
// shutdown or maintenance notice, on any failed start and when the runtime shuts down; before it
// hosts a match, also when the agent has not answered for a while.
//
// Its runtime callbacks end the process, so it belongs only in the headless server's scenes;
// outside a headless process it does nothing at all.
class BackendHeadlessServer : public GlobalEventListener {
public:
    // The agent's game port that clients connect to (exact, case-sensitive).
    static constexpr const char* GamePortName = "match_server";
    // Seconds of game time between the agent's start and the ready declaration.
    static constexpr float ReadyDelaySeconds = 0.5f;
    // Seconds of game time between a shutdown decision and the quit.
    static constexpr float ShutdownDelaySeconds = 5.0f;
    static constexpr int ServerFrameRate = 30;
    // Real seconds between two looks at how long the agent has been quiet.
    static constexpr float AgentWatchIntervalSeconds = 1.0f;

    // The agent's debugging switch.
    bool Debugging = true;
    // Real seconds without an answer from the agent after which a server that hosts no match
    // quits (0 or less: never): an agent that is gone never sends the shutdown notice. Taken from
    // the settings when the component starts.
    double AgentSilenceLimitSeconds = 60.0;

    // The whole command-line text contains "-server".
    static bool IsServer();
    // The whole command-line text contains "-batchmode" and "-nographics".
    static bool IsHeadlessMode();

    ~BackendHeadlessServer() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // The players reported to the agent, by remote endpoint text.
    const std::vector<Hosting::ConnectedPlayer>& ConnectedPlayers() const { return _connectedPlayers; }
    // A shutdown routine is counting down.
    bool ShuttingDown() const { return _shuttingDown; }
    // The runtime this server hosts on: the network service's unless a test gave another.
    Net::NetworkRuntime& Runtime() const;
    void UseRuntime(Net::NetworkRuntime* runtime);

    // ---- Runtime callbacks ------------------------------------------------------------------------
    void ShutdownBegin(Net::ShutdownCompletion& completion, Net::DisconnectReason reason) override;
    void StartBegin() override {}
    void StartDone() override;
    void StartFailed(Net::StartFailReason reason) override;
    void Connected(Net::Connection& connection) override;
    void Disconnected(Net::Connection& connection) override;
    void SessionCreationFailed(const Net::SessionInfo& session, const std::string& reason) override;

    // ---- Agent notices ------------------------------------------------------------------------------
    void OnServerActive();
    void OnShutdown();
    void OnMaintenance(std::optional<std::time_t> scheduledUtc);
    void OnAgentError(const std::string& error);

    // ---- The agent's player list ----------------------------------------------------------------
    // Adds a record and sends the whole list to the agent.
    void AddConnectedPlayer(const std::string& endpointText);
    // Removes the first record of that text, ignoring case, and sends the whole list to the agent.
    void RemoveConnectedPlayer(const std::string& endpointText);

    // "Maintenance Scheduled for: " and the UTC day as a long date ("Friday, 02 January 2026").
    static std::string MaintenanceLine(std::optional<std::time_t> scheduledUtc);

private:
    struct BindingInfo {
        Net::Endpoint ExternalEndpoint;
        std::uint16_t ListeningPort = 0;
    };

    void StartAgent();
    void LeaveAgent();
    Engine::Routine ReadyRoutine();
    Engine::Routine ShutdownRoutine();
    Engine::Routine AgentWatchRoutine();
    void ShutdownServer();
    std::optional<BindingInfo> BuildBindingInfo() const;
    void Activate();
    bool IsHost() const;

    bool _serving = false;
    bool _shuttingDown = false;
    // The agent gave this server its match and the server game scene is on its way.
    bool _activated = false;
    Hosting::IHostingAgent* _agent = nullptr;
    std::vector<Hosting::ConnectedPlayer> _connectedPlayers;
    std::shared_ptr<BackendLogger> _logger;
    Net::NetworkRuntime* _runtime = nullptr;
};

}  // namespace Marvane
