#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace Hosting {

// One port of the game server as the agent publishes it.
struct GamePort {
    std::string Name;                 // "match_server" is the one clients connect to
    int ServerListeningPort = 0;      // where this process listens
    int ClientConnectionPort = 0;     // where clients reach it from outside
};

// Where clients reach this game server.
struct ConnectionInfo {
    std::string PublicIpV4Address;
    std::vector<GamePort> GamePorts;
};

// One player the server reports as connected to the agent.
struct ConnectedPlayer {
    std::string PlayerId;
};

// The hosting agent of a dedicated match server: it assigns the process one match, tells it who
// was matched into it and when to go away. A phone has none (NoHostingAgent). All notices arrive
// on the main thread.
class IHostingAgent {
public:
    virtual ~IHostingAgent() = default;

    virtual void Start() = 0;
    // The agent's configuration ("sessionId", "region", "logFolder" ...); none on a phone.
    virtual const std::map<std::string, std::string>* ConfigurationSettings() const = 0;
    // The backend player ids matched into this server's session; none when the agent gives no list.
    virtual std::optional<std::vector<std::string>> InitialPlayers() const = 0;
    virtual void SetDebugging(bool debugging) = 0;
    virtual void ReadyForPlayers() = 0;
    // Where clients reach this server; none before activation or without an agent.
    virtual std::optional<ConnectionInfo> GameServerConnectionInfo() const = 0;
    // Replaces the whole list of connected players the agent knows.
    virtual void UpdateConnectedPlayers(const std::vector<ConnectedPlayer>& players) = 0;
    // The engine's real time (RealtimeSinceStartup) of the agent's last answer, or of the agent's
    // start before any; none for an agent that cannot go quiet (none at all, a test's).
    virtual std::optional<double> LastAnswerTime() const { return std::nullopt; }

    // Maintenance is scheduled, at that UTC time when the agent knows it.
    Engine::Event<std::optional<std::time_t>> OnMaintenance;
    Engine::Event<> OnShutdown;
    // The agent has given this server a match.
    Engine::Event<> OnServerActive;
    Engine::Event<const std::string&> OnAgentError;
};

// What a host session takes from the agent.
namespace HostingSession {
// Clients the load gate waits for when the agent gives no list: int32 maximum.
inline constexpr std::int32_t UnknownPlayersAwaiting = 2147483647;

// The configuration's "sessionId" when the agent has a configuration; otherwise the device name,
// a blank and the hash of a new random identifier ("{0} {1}"); empty (logged) when the secure
// random source fails.
std::string SessionName(const IHostingAgent& agent);
// The number of initial players when the agent has a list; else UnknownPlayersAwaiting.
std::int32_t PlayersAwaiting(const IHostingAgent& agent);
}  // namespace HostingSession

// The process's agent; a NoHostingAgent until one is installed.
IHostingAgent& CurrentHostingAgent();
// Installs an agent (none restores the NoHostingAgent).
void SetCurrentHostingAgent(std::shared_ptr<IHostingAgent> agent);

}  // namespace Hosting
