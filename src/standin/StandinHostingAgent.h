#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Standin {

// Header through which a match server names itself to the hosting agent, and proves on
// Sessions/Publish that it is the server the agent activated for that session.
inline constexpr const char kAgentTokenHeader[] = "X-AgentToken";

struct HostingAgentOptions {
    // Standby match servers kept per region; 0 keeps none (servers can still be registered).
    int serversPerRegion = 0;
    std::vector<std::string> regions = {"NorthEurope"};
    // The game program each standby server runs.
    std::filesystem::path gameBinary;
    // Each server gets a folder of its own under this one.
    std::filesystem::path root;
    // How long a notices poll is held when there is nothing to tell, in seconds (usually 30).
    double holdSeconds = 30.0;
    // A server from which nothing has come for this long is taken as stopped, in seconds.
    double contactTimeoutSeconds = 10.0;
    // Servers registered by hand (not yet taken as stopped) at once; a registration past it is refused.
    int maxRegisteredServers = 64;
};

// The hosting agent of the stand-in: a pool of standby match-server processes per region, the
// server side of the agent protocol (start, ready, notices long-poll, connected players) and the
// operator side (allocate, shutdown, maintenance, the server list, register). Tokens are kept only
// as SHA-256 digests. Safe to use from the HTTP server's worker threads; a monitor thread of its
// own reaps, watches and replaces the processes.
class StandinHostingAgent {
public:
    enum class State { Starting, Initializing, StandingBy, Active, Exited };
    // "Starting", "Initializing", "StandingBy", "Active", "Exited".
    static const char* StateName(State state);

    struct Notice {
        std::int64_t seq = 0;
        // "Activate", "Shutdown" or "Maintenance".
        std::string kind;
        // Maintenance only: the scheduled time (Unix seconds) when the operator gave one.
        std::optional<std::int64_t> maintenanceUtc;
    };

    // A copy of what the agent knows of one server.
    struct ServerView {
        std::string serverId;
        std::string region;
        State state = State::Starting;
        // 0 for a registered server (the agent did not start it).
        pid_t pid = 0;
        // The game port, on 127.0.0.1, listening and client port alike.
        int port = 0;
        std::optional<std::string> sessionId;
        // The allocation's backend ids; none before activation.
        std::optional<std::vector<std::string>> initialPlayers;
        std::string logFolder;
        std::vector<std::string> connectedPlayers;
        // Steady-clock milliseconds (the clock's own epoch) of the activation's two ends, for
        // measuring it: when the notices answer carrying Activate was made, and when the
        // session directory first stored the session of this server's session id.
        std::optional<double> activationSentAtMs;
        std::optional<double> sessionStoredAtMs;
    };

    struct NoticesAnswer {
        std::vector<Notice> notices;
        ServerView server;
    };

    // StorageFailed: the allocation could not be stored, so none was made.
    enum class AllocateResult { Allocated, NoServerAvailable, SessionNameTaken, StorageFailed };
    struct Allocation {
        std::string sessionId;
        std::string serverId;
        std::string region;
        int port = 0;
    };

    struct Registration {
        std::string serverId;
        std::string token;
    };
    enum class RegisterResult { Registered, LimitReached, Failed };

    enum class PublishCheck {
        Accepted,
        // A name the agent never allocated, or an allocated one published without the token of
        // the server activated for it.
        Refused,
    };

    StandinHostingAgent() = default;
    ~StandinHostingAgent();
    StandinHostingAgent(const StandinHostingAgent&) = delete;
    StandinHostingAgent& operator=(const StandinHostingAgent&) = delete;

    // Starts the monitor thread, which fills the pool. The servers' settings point every address
    // at the stand-in on 127.0.0.1:`standinPort` and carry `serverCredential`. False with `error`.
    bool Start(const HostingAgentOptions& options, int standinPort, std::string serverCredential,
               std::string& error);
    // Wakes every held poll, stops the monitor, then kills and reaps every process it started.
    // Idempotent.
    void Stop();

    // The server side; each answers none for a missing or unknown token (or a server that has
    // exited). Every call counts as contact.
    std::optional<ServerView> ServerStart(const std::string& token);
    std::optional<ServerView> ReadyForPlayers(const std::string& token);
    // Answers at once with the notices after `after`, else holds until one comes, the hold runs
    // out or the agent stops; the held call counts as contact all along.
    std::optional<NoticesAnswer> Notices(const std::string& token, std::int64_t after);
    bool ReportConnectedPlayers(const std::string& token, std::vector<std::string> players);

    // The operator side. `sessionId` none makes a new GUID text.
    AllocateResult Allocate(const std::string& region, const std::optional<std::string>& sessionId,
                            std::vector<std::string> initialPlayers, Allocation& allocation);
    // False for an unknown server.
    bool Shutdown(const std::string& serverId);
    bool Maintenance(const std::string& serverId, std::optional<std::int64_t> maintenanceUtc);
    // Every server known, in the order they were made (recently exited ones included).
    std::vector<ServerView> Servers() const;
    // A server started by hand: it gets an id, a token, a folder and a free game port, and can be
    // allocated; the agent never starts, kills or replaces it, and removes its folder once it is
    // taken as stopped. LimitReached while maxRegisteredServers are registered; Failed when no
    // token, port or folder could be made.
    RegisterResult Register(const std::string& region, Registration& registration);

    // Whether a session named `sessionName` may be published by the caller holding `agentToken`:
    // only an allocated session id, only by the server activated for it.
    PublishCheck CheckPublish(const std::string& sessionName, const std::string& agentToken) const;
    // The session directory has stored a session named `sessionName`: an allocated one notes the
    // instant on its server (the first time only).
    void SessionStored(const std::string& sessionName);
    // Whether the agent allocated this session id (to a server that may since have exited).
    bool IsAllocated(const std::string& sessionId) const;
    // What is kept of an allocation beyond this agent's run (see SetAllocationStore).
    struct StoredAllocation {
        std::string sessionId;
        std::string serverId;
        std::string region;
        std::string tokenDigest;
        std::vector<std::string> initialPlayers;
    };
    // Where allocations are kept: `store` is called in Allocate (the agent's lock held) before the
    // server is activated, and a false answer refuses the allocation; `find` answers for a
    // session id this run did not allocate (an earlier run's). Neither may call back.
    void SetAllocationStore(std::function<bool(const StoredAllocation&, std::string& error)> store,
                            std::function<std::optional<StoredAllocation>(const std::string& sessionId)> find);
    // Called with the session id of an allocated server once it is seen to exit (or taken as
    // stopped), from the agent's own threads with its lock held: the callee must not call back.
    void OnSessionServerExited(std::function<void(const std::string& sessionId)> handler);

    // True for 127.0.0.0/8 and ::1 (also written as an IPv4-mapped IPv6 address).
    static bool IsLoopbackPeer(const std::string& address);
    // A new random GUID text (version 4, lower case); empty when the secure random source fails.
    static std::string NewGuid();
    // A UDP port that is free on 127.0.0.1 now and not in `taken`; 0 when none was found.
    static int FreeUdpPort(const std::set<int>& taken);

private:
    using Clock = std::chrono::steady_clock;

    struct Server {
        ServerView view;
        std::uint64_t order = 0;
        std::string tokenDigest;
        std::filesystem::path folder;
        bool external = false;
        // SIGKILL sent; reaped by the next monitor pass.
        bool killed = false;
        bool reachedStandby = false;
        std::vector<Notice> notices;
        std::int64_t nextSeq = 1;
        Clock::time_point lastContact;
        int heldPolls = 0;
        // Moves on with every notices poll, so a newer poll answers the one held before it.
        std::uint64_t pollGeneration = 0;
    };

    struct RegionPool {
        int failures = 0;
        Clock::time_point nextSpawn;
    };

    struct SessionAllocation {
        std::string serverId;
        std::string tokenDigest;
    };

    // This run's allocation of the session id, else a stored one of an earlier run. Lock held.
    std::optional<SessionAllocation> AllocationOf(const std::string& sessionId) const;
    // The live server holding this token; null when none. Call with the lock held.
    std::shared_ptr<Server> FindByToken(const std::string& token) const;
    std::shared_ptr<Server> FindById(const std::string& serverId) const;
    // Makes the record, folder, token and port of a new server; null with `error`.
    std::shared_ptr<Server> MakeServer(const std::string& region, bool external, std::string& token,
                                       std::string& error);
    bool WriteSettings(const Server& server, const std::string& token, std::string& error) const;
    bool Spawn(Server& server, std::string& error);
    void QueueNotice(Server& server, Notice notice);
    void MonitorLoop();
    void Reap();
    void Watch(Clock::time_point now);
    void Replenish(Clock::time_point now);
    void SpawnFailed(const std::string& region, Clock::time_point now);
    // Marks the server exited and tells who listens that its session has gone.
    void MarkExited(Server& server);
    // Takes the root's lock; false with `error` naming the holder when another stand-in has it.
    bool LockRoot(std::string& error);
    // Folders left under the root by an earlier run whose servers have gone.
    void RemoveStaleFolders();
    static bool FolderServerRuns(const std::filesystem::path& folder);
    void TrimExited();
    std::set<int> PortsInUse() const;

    HostingAgentOptions _options;
    std::string _standinBase;
    std::string _serverCredential;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _started = false;
    bool _stopping = false;
    std::uint64_t _nextOrder = 1;
    std::map<std::string, std::shared_ptr<Server>> _servers;
    std::map<std::string, RegionPool> _pools;
    std::map<std::string, SessionAllocation> _allocations;
    std::function<void(const std::string&)> _sessionServerExited;
    std::function<bool(const StoredAllocation&, std::string&)> _storeAllocation;
    std::function<std::optional<StoredAllocation>(const std::string&)> _findAllocation;
    std::thread _monitor;
    // The flock on the root's lock file, held while started.
    int _rootLock = -1;
};

}  // namespace Standin
