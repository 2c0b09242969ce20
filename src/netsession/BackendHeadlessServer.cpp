/*
 * Connects three parties: the hosting agent, the network runtime and the process itself. Start
 * enters service only in headless mode, starts the agent and launches two coroutines, one
 * declaring readiness and one watching for a silent agent. The agent's activation notice writes
 * the endpoints into the runtime settings and loads the game scene; the runtime's callbacks then
 * create the session and mirror connections into the agent's player list. Endings take two routes:
 * notices and failed activations go through a delayed shutdown routine, while runtime failures and
 * agent silence quit at once with exit code 1.
 */
#include "netsession/BackendHeadlessServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>

#include "app/AppConfig.h"
#include "app/ApplicationExtensions.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "match/GameplayManager.h"
#include "netsession/BackendLogger.h"
#include "netsession/NetworkManager.h"
#include "netsession/ServerNetworkManager.h"
#include "netsession/matchmaking/MatchmakingProcess.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/RuntimeLog.h"

namespace Marvane {

namespace {

// The engine's UTC clock as "HH:MM:SS", the stamp of the server's milestone lines.
std::string ClockText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(Engine::Time::UtcNow());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &utc);
    return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    // The characters are taken as unsigned because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII bytes.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Agent texts go into log lines; an absurd one is cut short.
std::string Shown(const std::string& text) {
    constexpr std::size_t Longest = 64;
    // A text of 64 bytes passes unchanged; one of 65 becomes its first 64 plus the dots, 67 in
    // all.
    return text.size() <= Longest ? text : text.substr(0, Longest) + "...";
}

}  // namespace

bool BackendHeadlessServer::IsServer() {
    return Engine::Application::CommandLineText().find("-server") != std::string::npos;
}

bool BackendHeadlessServer::IsHeadlessMode() {
    const std::string& text = Engine::Application::CommandLineText();
    return text.find("-batchmode") != std::string::npos && text.find("-nographics") != std::string::npos;
}

BackendHeadlessServer::~BackendHeadlessServer() { LeaveAgent(); }

// Runs from OnDestroy and again from the destructor; the second call finds _agent null and
// returns. The agent's handlers capture this object, so they must be gone before it is. The agent
// itself is not owned here, hence no delete.
void BackendHeadlessServer::LeaveAgent() {
    if (!_agent) return;
    _agent->OnMaintenance.UnsubscribeOwner(this);
    _agent->OnShutdown.UnsubscribeOwner(this);
    _agent->OnServerActive.UnsubscribeOwner(this);
    _agent->OnAgentError.UnsubscribeOwner(this);
    _agent = nullptr;
}

// Looks the runtime up on each call: first the one given through UseRuntime, then the network
// service's, then the process-wide main one. The result can therefore change once the network
// service exists.
Net::NetworkRuntime& BackendHeadlessServer::Runtime() const {
    if (_runtime) return *_runtime;
    if (NetworkManager* network = NetworkManager::Instance()) return network->Runtime();
    return Net::NetworkRuntime::Main();
}

// Null returns Runtime() to its normal lookup and binds no listener.
void BackendHeadlessServer::UseRuntime(Net::NetworkRuntime* runtime) {
    _runtime = runtime;
    if (runtime) runtime->BindListener(*this);
}

bool BackendHeadlessServer::IsHost() const {
    const Net::NetworkRuntime& runtime = Runtime();
    return runtime.IsRunning() && runtime.IsServer();
}

void BackendHeadlessServer::Start() {
    if (!IsHeadlessMode()) return;
    // This flag is what keeps the component passive outside headless mode: the runtime callbacks
    // and OnServerActive return at once while it is false. It must be set before the agent starts,
    // since activation depends on it.
    _serving = true;
    if (auto* gameplay = OptionalService<GameplayManager>()) gameplay->SetMode(Enumerators::GameplayMode::Immortal);
    Engine::Application::SetTargetFrameRate(ServerFrameRate);
    Engine::GameObject::DontDestroyOnLoad(gameObject());
    AgentSilenceLimitSeconds = AppConfig::Current().HostingAgentSilenceSeconds;
    StartAgent();
}

// The log file stays with the runtime's log: the program's exit path closes it after the services'
// last lines.
void BackendHeadlessServer::OnDestroy() { LeaveAgent(); }

void BackendHeadlessServer::StartAgent() {
    Engine::Debug::Log("Starting the hosting agent");
    Engine::Debug::Log("Headless Server " + ApplicationExtensions::FullBuildInfo());
    _connectedPlayers.clear();
    _agent = &Hosting::CurrentHostingAgent();
    _agent->Start();

    // A null map means that no agent runs this process; region forcing and the log file are then
    // both skipped.
    const std::map<std::string, std::string>* configuration = _agent->ConfigurationSettings();
    auto setting = [configuration](const char* key) -> std::optional<std::string> {
        if (!configuration) return std::nullopt;
        auto it = configuration->find(key);
        return it != configuration->end() ? std::optional<std::string>(it->second) : std::nullopt;
    };
    if (configuration) {
        const auto region = setting("region").value_or(std::string());
        // An empty or absent region is still passed on, but only a non-empty one that fails to map
        // is worth a warning. The region has to be settled here, before activation brings up the
        // runtime.
        if (!MatchmakingProcess::ForceMappedRegion(region, Runtime()) && !region.empty())
            Engine::Debug::LogWarning("The hosted region \"" + Shown(region) +
                                      "\" is not one the game serves; the network region stays as it is");
    }
    _agent->SetDebugging(Debugging);

    // Each handler is registered with this object as owner, which is the key LeaveAgent uses to
    // remove it. A notice added here needs its counterpart there.
    _agent->OnMaintenance.Subscribe([this](std::optional<std::time_t> utc) { OnMaintenance(utc); }, this);
    _agent->OnShutdown.Subscribe([this] { OnShutdown(); }, this);
    _agent->OnServerActive.Subscribe([this] { OnServerActive(); }, this);
    _agent->OnAgentError.Subscribe([this](const std::string& error) { OnAgentError(error); }, this);

    // The file is for the agent to collect: a process no agent runs keeps its log on the console.
    // One file per process: a logger already registered keeps writing, a second would only copy it.
    if (configuration) {
        auto logger = std::make_shared<BackendLogger>(setting("logFolder").value_or(std::string()));
        if (Net::RuntimeLog::AddWriter(logger)) {
            _logger = std::move(logger);
        } else {
            // The rejected logger is disposed at once and _logger stays null.
            logger->Dispose();
        }
    }

    StartCoroutine(ReadyRoutine());
    StartCoroutine(AgentWatchRoutine());
}

Engine::Routine BackendHeadlessServer::ReadyRoutine() {
    Engine::Debug::Log("Ready routine started: ready for players in 0.5 s");
    co_await Engine::WaitForSeconds(ReadyDelaySeconds);
    // The agent is tested again because LeaveAgent may have cleared it during the wait.
    if (_agent) _agent->ReadyForPlayers();
    Engine::Debug::Log("Ready for players");
}

// A standby whose agent has gone would otherwise ask it again every few seconds for ever, holding
// its slot and its secrets. Once a match is hosted, the match's own limits end the process.
Engine::Routine BackendHeadlessServer::AgentWatchRoutine() {
    while (true) {
        // Waits in real time, the same clock the silence is measured on, so the game's time scale
        // does not affect the watch.
        co_await Engine::WaitForSecondsRealtime(AgentWatchIntervalSeconds);
        if (_activated) co_return;
        // These states only pause the watch, whereas activation above ends it for good. A limit of
        // 0 or less is read anew on each round, so it can be changed while the server stands by.
        if (_shuttingDown || !_agent || AgentSilenceLimitSeconds <= 0.0 || Runtime().IsRunning()) continue;
        const std::optional<double> lastAnswer = _agent->LastAnswerTime();
        // Without an answer time there is nothing to measure from, so the server keeps waiting.
        if (!lastAnswer) continue;
        const double quiet = Engine::Time::RealtimeSinceStartup() - *lastAnswer;
        // With a limit of 60 and the last answer at 100 s, a look at 159.5 s finds 59.5 s of quiet
        // and goes on; the next, at about 160.5 s, quits.
        if (quiet < AgentSilenceLimitSeconds) continue;
        Engine::Debug::LogWarning("The hosting agent has not answered for " + std::to_string(static_cast<int>(quiet)) +
                                  " s and no match is hosted: quitting");
        // Quits directly instead of through ShutdownServer, so the delay is skipped and the exit
        // code is 1.
        Engine::Application::Quit(1);
        co_return;
    }
}

// ---- Activation -----------------------------------------------------------------------------------

void BackendHeadlessServer::OnServerActive() {
    if (!_serving) return;
    if (Runtime().IsRunning()) {
        Engine::Debug::Log("Activation ignored: the match runtime is already running");
        return;
    }
    try {
        Activate();
    } catch (const std::exception& e) {
        // An exception stops here instead of passing into the agent's event, and becomes a normal
        // delayed shutdown.
        Net::RuntimeLog::Error(std::string("Activation failed: ") + e.what());
        OnShutdown();
    }
}

// Turns the agent's connection data into checked endpoints without changing any state. Each
// failure logs its own reason and returns nothing, which Activate answers with a shutdown.
std::optional<BackendHeadlessServer::BindingInfo> BackendHeadlessServer::BuildBindingInfo() const {
    const std::optional<Hosting::ConnectionInfo> info = _agent ? _agent->GameServerConnectionInfo() : std::nullopt;
    if (!info) {
        Net::RuntimeLog::Error("Activation failed: the hosting agent gives no connection information");
        return std::nullopt;
    }
    const std::optional<std::uint32_t> address = Net::Endpoint::ParseAddress(info->PublicIpV4Address);
    if (!address) {
        Net::RuntimeLog::Error("Activation failed: the public address \"" + Shown(info->PublicIpV4Address) +
                               "\" is not an IPv4 address");
        return std::nullopt;
    }
    auto port = std::ranges::find_if(info->GamePorts, [](const Hosting::GamePort& p) { return p.Name == GamePortName; });
    if (port == info->GamePorts.end()) {
        Net::RuntimeLog::Error(std::string("Activation failed: the hosting agent has no game port named ") + GamePortName);
        return std::nullopt;
    }
    // The range check must come before the casts to 16 bits below: 70000 would otherwise turn
    // silently into 4464. The listening port may be 0, the port clients connect to may not.
    if (port->ClientConnectionPort < 1 || port->ClientConnectionPort > 65535 || port->ServerListeningPort < 0 ||
        port->ServerListeningPort > 65535) {
        Net::RuntimeLog::Error("Activation failed: the game port " + std::string(GamePortName) + " has no usable ports (" +
                               std::to_string(port->ServerListeningPort) + ", " +
                               std::to_string(port->ClientConnectionPort) + ")");
        return std::nullopt;
    }
    BindingInfo binding;
    binding.ExternalEndpoint = Net::Endpoint(*address, static_cast<std::uint16_t>(port->ClientConnectionPort));
    binding.ListeningPort = static_cast<std::uint16_t>(port->ServerListeningPort);
    return binding;
}

void BackendHeadlessServer::Activate() {
    const std::optional<BindingInfo> binding = BuildBindingInfo();
    NetworkManager* network = NetworkManager::Instance();
    SceneManager* scenes = OptionalService<SceneManager>();
    // Logged only when the binding is good, because BuildBindingInfo has already reported its own
    // failure.
    if (binding && (!network || !scenes)) Net::RuntimeLog::Error("Activation failed: no network or scene service");
    if (!binding || !network || !scenes) {
        OnShutdown();
        return;
    }
    // The runtime listens on the agent's port; clients are told the agent's public endpoint.
    Net::RuntimeSettings& settings = network->RuntimeSettings();
    // Both settings must be in place before the scene load at the end, since that is what leads to
    // the runtime's start. The two ports may differ: the server could listen on 7000 while clients
    // are sent to port 31000.
    settings.HostBind.Port = binding->ListeningPort;
    settings.ForcedExternalEndpoint = binding->ExternalEndpoint;
    Engine::Debug::Log("Server activated: listening on port " + std::to_string(binding->ListeningPort) +
                       ", clients connect to " + binding->ExternalEndpoint.ToString());
    // Ends AgentWatchRoutine at its next look; from here on a quiet agent no longer stops the
    // server.
    _activated = true;
    scenes->LoadServerGameScene(true);
}

// ---- Runtime callbacks ----------------------------------------------------------------------------

void BackendHeadlessServer::ShutdownBegin(Net::ShutdownCompletion& completion, Net::DisconnectReason) {
    if (!_serving) return;
    // The quit is attached to the completion rather than called here, so that the runtime can
    // finish shutting down first.
    completion.Add([] {
        Engine::Debug::Log("The match runtime has shut down; quitting");
        Engine::Application::Quit();
    });
}

void BackendHeadlessServer::StartDone() {
    if (!_serving || !IsHost()) return;
    Engine::Debug::Log(ClockText() + " - the match runtime is up; creating the host session");
    // Records from an earlier run are dropped without telling the agent; it receives the new list
    // with the next connect or disconnect.
    _connectedPlayers.clear();
    NetworkManager* network = NetworkManager::Instance();
    if (ServerNetworkManager* server = network ? network->Server() : nullptr) {
        server->CreateSession();
    } else {
        Engine::Debug::LogError("The host session cannot be created: no host session object");
    }
}

void BackendHeadlessServer::StartFailed(Net::StartFailReason reason) {
    if (!_serving) return;
    Engine::Debug::LogError(std::string("The match runtime failed to start: ") + Net::StartFailReasonName(reason));
    Engine::Application::Quit(1);
}

void BackendHeadlessServer::SessionCreationFailed(const Net::SessionInfo&, const std::string& reason) {
    if (!_serving) return;
    Engine::Debug::LogError("The host session could not be created: " + reason);
    Engine::Application::Quit(1);
}

void BackendHeadlessServer::Connected(Net::Connection& connection) {
    if (!_serving || !IsHost()) return;
    // The remote endpoint's text serves as the player's id. Adding it before the log line makes
    // the printed count include the new player.
    AddConnectedPlayer(connection.RemoteEndPoint().ToString());
    Engine::Debug::Log(ClockText() + " - player connected from " + connection.RemoteEndPoint().ToString() +
                       "; connected players: " + std::to_string(_connectedPlayers.size()));
}

void BackendHeadlessServer::Disconnected(Net::Connection& connection) {
    if (!_serving || !IsHost()) return;
    RemoveConnectedPlayer(connection.RemoteEndPoint().ToString());
}

// ---- The agent's player list ------------------------------------------------------------------------

void BackendHeadlessServer::AddConnectedPlayer(const std::string& endpointText) {
    // Duplicates are not filtered: two adds of one text make two records, and each removal takes
    // away one.
    _connectedPlayers.push_back(Hosting::ConnectedPlayer{endpointText});
    if (_agent) _agent->UpdateConnectedPlayers(_connectedPlayers);
}

void BackendHeadlessServer::RemoveConnectedPlayer(const std::string& endpointText) {
    auto it = std::ranges::find_if(_connectedPlayers, [&](const Hosting::ConnectedPlayer& player) {
        return EqualsIgnoringCase(player.PlayerId, endpointText);
    });
    if (it != _connectedPlayers.end()) _connectedPlayers.erase(it);
    // The list is sent even when no record matched, so the agent then gets the same list again.
    if (_agent) _agent->UpdateConnectedPlayers(_connectedPlayers);
}

// ---- Agent notices ------------------------------------------------------------------------------------

void BackendHeadlessServer::OnShutdown() {
    Engine::Debug::Log("Server is Shutting down");
    ShutdownServer();
}

void BackendHeadlessServer::OnMaintenance(std::optional<std::time_t> scheduledUtc) {
    Engine::Debug::Log(MaintenanceLine(scheduledUtc));
    ShutdownServer();
}

void BackendHeadlessServer::OnAgentError(const std::string& error) { Engine::Debug::LogError(error); }

// Without a date, or when the date cannot be converted or formatted, only the prefix is returned.
// A time of 0 gives "Thursday, 01 January 1970"; the day and month names follow the C locale in
// force.
std::string BackendHeadlessServer::MaintenanceLine(std::optional<std::time_t> scheduledUtc) {
    std::string line = "Maintenance Scheduled for: ";
    if (!scheduledUtc) return line;
    std::tm utc{};
    if (!gmtime_r(&*scheduledUtc, &utc)) return line;
    char text[64];
    if (std::strftime(text, sizeof text, "%A, %d %B %Y", &utc) == 0) return line;
    return line + text;
}

// A later notice while one countdown runs changes nothing: the first one quits.
void BackendHeadlessServer::ShutdownServer() {
    if (_shuttingDown) return;
    // Never set back to false: it lets one countdown through, and it also pauses the agent watch,
    // so that its exit code 1 does not cut into an orderly shutdown.
    _shuttingDown = true;
    StartCoroutine(ShutdownRoutine());
}

Engine::Routine BackendHeadlessServer::ShutdownRoutine() {
    co_await Engine::WaitForSeconds(ShutdownDelaySeconds);
    Engine::Debug::Log("Quitting the match server");
    Engine::Application::Quit();
}

}  // namespace Marvane
