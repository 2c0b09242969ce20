/*
 * Runs a pool of game server processes on this machine and hands them to sessions. A monitor
 * thread repeatedly collects exited servers, deals with silent ones, refills each region's pool
 * and trims the list, while calls from servers and clients move a server from Starting to Active
 * and then Exited. Both sides share the server list, the allocations and the region pools under
 * one mutex, and one condition variable wakes held polls and the stopping monitor. Start must
 * succeed before the pool is filled; Stop joins the monitor first and then kills the child
 * processes. A server proves itself by a token of which only the digest is kept in memory.
 */
#include "standin/StandinHostingAgent.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/crypto/SecureRandom.h"
#include "standin/Sha256.h"
#include "standin/StandinLog.h"
#include "standin/StandinWorkerPool.h"

extern char** environ;

namespace Standin {

namespace {

// Exited servers kept in the list, so an operator can still see how recent ones ended.
constexpr std::size_t kExitedKept = 64;
// The monitor's wait ends early only for a stop. Other wake-ups on the same condition variable
// leave it waiting, so an exit is noticed at the next pass, up to about 100 ms later.
constexpr auto kMonitorInterval = std::chrono::milliseconds(100);
// A region whose servers fail to start waits this long before the next try, doubling.
constexpr double kFirstRetrySeconds = 1.0;
constexpr double kLongestRetrySeconds = 30.0;
// In the root: the lock of the stand-in that owns it. In a server's folder: its process id.
constexpr const char kRootLockName[] = "agent.lock";
constexpr const char kServerPidName[] = "server.pid";

void Log(const std::string& line) { StandinLog("agent: " + line); }

// Digests are compared without an early exit, so the time taken tells nothing of a token.
bool SameDigest(const std::string& a, const std::string& b) {
    // Two empty digests do not match either, so a server or allocation without a digest can be
    // matched by nobody.
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char difference = 0;
    // Equal bytes give 0 under XOR and OR never clears a bit, so one differing byte anywhere
    // leaves the result non-zero.
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Counted from the steady clock's own epoch: the values can be subtracted from each other but are
// not a time of day.
double SteadyMilliseconds(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

// The cast is needed because a fractional duration does not convert to the clock's whole ticks by
// itself. On a clock with nanosecond ticks, 0.5 becomes 500000000.
std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Makes the folder owner-only when it makes it; a folder that exists already is left as it is.
bool MakePrivateFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    // Missing parents get the default mode; only the last folder is made with 0700.
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
    // EEXIST counts as success, so a folder that appears between the check above and mkdir is no
    // error.
    if (ec || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) {
        error = "cannot make " + folder.string() + ": " + (ec ? ec.message() : std::string(std::strerror(errno)));
        return false;
    }
    return true;
}

}  // namespace

// The return after the switch covers a value outside the enum. With no default case, a compiler
// can warn when a new state is not listed here.
const char* StandinHostingAgent::StateName(State state) {
    switch (state) {
        case State::Starting: return "Starting";
        case State::Initializing: return "Initializing";
        case State::StandingBy: return "StandingBy";
        case State::Active: return "Active";
        case State::Exited: return "Exited";
    }
    return "Exited";
}

bool StandinHostingAgent::IsLoopbackPeer(const std::string& address) {
    std::string text = address;
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    // The IPv4 part of a mapped address fills bytes 12 to 15, so byte 12 is the first number of
    // the dotted form.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

// Empty when no random id could be made; Allocate turns an empty id away.
std::string StandinHostingAgent::NewGuid() { return Crypto::SecureRandom::UuidText().value_or(std::string()); }

// Binds to port 0 so that the system picks a free port, reads the number back and closes the
// socket again for the game to bind. A server that was given a port may not have bound it yet, so
// the system can offer it twice; `taken` filters those out. Returns 0 when no socket can be opened
// or 32 tries bring nothing new.
int StandinHostingAgent::FreeUdpPort(const std::set<int>& taken) {
    for (int attempt = 0; attempt < 32; ++attempt) {
        int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        int port = 0;
        socklen_t length = sizeof address;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(fd);
        if (port > 0 && !taken.contains(port)) return port;
    }
    return 0;
}

// A std::thread destroyed while still joinable ends the program, so the monitor has to be joined
// here if nobody called Stop.
StandinHostingAgent::~StandinHostingAgent() { Stop(); }

bool StandinHostingAgent::Start(const HostingAgentOptions& options, int standinPort, std::string serverCredential,
                                std::string& error) {
    std::lock_guard lock(_mutex);
    if (_started) {
        error = "the hosting agent is already started";
        return false;
    }
    // Zero is allowed for both server counts: no standby pool, or no registrations. The two times
    // must be above zero.
    if (options.serversPerRegion < 0 || options.holdSeconds <= 0 || options.contactTimeoutSeconds <= 0 ||
        options.maxRegisteredServers < 0) {
        error = "bad hosting-agent options";
        return false;
    }
    _options = options;
    _standinBase = "http://127.0.0.1:" + std::to_string(standinPort) + "/";
    _serverCredential = std::move(serverCredential);
    if (!LockRoot(error)) return false;
    // Comes after the root lock and before the monitor starts: this run has made no server folder
    // yet, so whatever is found dates from before it.
    RemoveStaleFolders();
    // Without a standby pool the regions may be empty, since servers then arrive only through
    // Register.
    if (_options.serversPerRegion > 0) {
        if (_options.regions.empty()) {
            error = "no hosting-agent region";
            ::close(_rootLock);
            _rootLock = -1;
            return false;
        }
        if (!MakePrivateFolder(_options.root, error)) return false;
        Log("keeping " + std::to_string(_options.serversPerRegion) + " standby servers per region, running " +
            _options.gameBinary.string() + ", in " + _options.root.string());
    }
    _started = true;
    _stopping = false;
    // The new thread first waits for the mutex that is still held here, so its first pass begins
    // after Start has returned.
    _monitor = std::thread([this] { MonitorLoop(); });
    return true;
}

// Does nothing when the agent is not started, so a second call, such as the destructor's, is
// harmless.
void StandinHostingAgent::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (!_started) return;
        _stopping = true;
    }
    // Wakes the monitor and the held polls, which both watch _stopping.
    _changed.notify_all();
    // Joined with the mutex released: the monitor needs it to wake from its wait and see
    // _stopping, so joining under the lock would never end.
    if (_monitor.joinable()) _monitor.join();
    std::lock_guard lock(_mutex);
    int ended = 0;
    for (auto& [id, server] : _servers) {
        // Registered servers are not children of this process and have no pid to kill or wait for.
        if (server->external || server->view.pid <= 0 || server->view.state == State::Exited) continue;
        ::kill(server->view.pid, SIGKILL);
        int status = 0;
        // Waits until the killed child is really gone and leaves no zombie; a signal that
        // interrupts the wait just repeats it.
        while (::waitpid(server->view.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Set directly and not through MarkExited, so a stop does not run the session handler.
        server->view.state = State::Exited;
        std::error_code ec;
        std::filesystem::remove(server->folder / "settings.json", ec);
        ++ended;
    }
    if (ended > 0) Log("stopped " + std::to_string(ended) + " servers");
    if (_rootLock >= 0) ::close(_rootLock);
    _rootLock = -1;
    _started = false;
}

// The caller holds _mutex. A server that has exited, or was killed and is not yet collected, no
// longer matches, so its late calls are answered like those with an unknown token.
std::shared_ptr<StandinHostingAgent::Server> StandinHostingAgent::FindByToken(const std::string& token) const {
    if (token.empty()) return nullptr;
    std::string digest = Sha256Hex(token);
    std::shared_ptr<Server> found;
    // Every digest is compared, so the time taken does not tell which server (if any) matched.
    for (const auto& [id, server] : _servers) {
        // The digest test stands first because && stops at the first false: with the state first,
        // exited servers would be skipped without a comparison.
        if (SameDigest(server->tokenDigest, digest) && server->view.state != State::Exited && !server->killed) {
            found = server;
        }
    }
    return found;
}

// Unlike FindByToken this also finds exited servers for as long as the list keeps them. The caller
// holds _mutex.
std::shared_ptr<StandinHostingAgent::Server> StandinHostingAgent::FindById(const std::string& serverId) const {
    auto it = _servers.find(serverId);
    return it == _servers.end() ? nullptr : it->second;
}

std::optional<StandinHostingAgent::ServerView> StandinHostingAgent::ServerStart(const std::string& token) {
    std::lock_guard lock(_mutex);
    auto server = FindByToken(token);
    if (!server) return std::nullopt;
    server->lastContact = Clock::now();
    // A repeated call only renews the contact time; it never takes a server back from a later
    // state.
    if (server->view.state == State::Starting) {
        server->view.state = State::Initializing;
        Log("server " + server->view.serverId + " started");
    }
    return server->view;
}

std::optional<StandinHostingAgent::ServerView> StandinHostingAgent::ReadyForPlayers(const std::string& token) {
    std::lock_guard lock(_mutex);
    auto server = FindByToken(token);
    if (!server) return std::nullopt;
    server->lastContact = Clock::now();
    // Starting is accepted too, so a server that skips ServerStart can still stand by. An Active
    // server that reports ready again stays Active and cannot be allocated twice.
    if (server->view.state == State::Starting || server->view.state == State::Initializing) {
        server->view.state = State::StandingBy;
        // Reap reads this flag later: the exit of a server that got this far does not count as a
        // failed start.
        server->reachedStandby = true;
        // The next failure in this region waits the shortest time again. A wait that is already
        // running is not cut short.
        _pools[server->view.region].failures = 0;
        Log("server " + server->view.serverId + " standing by in " + server->view.region + " on port " +
            std::to_string(server->view.port));
    }
    return server->view;
}

// A long poll: answers at once when there is a notice numbered above `after`, else holds the call
// until one comes or the hold time ends. Notices stay in the server's list, so a server whose
// answer got lost asks again with the same `after` and receives them again. With notices 1 and 2
// stored, `after` 1 returns only 2.
std::optional<StandinHostingAgent::NoticesAnswer> StandinHostingAgent::Notices(const std::string& token,
                                                                                std::int64_t after) {
    std::unique_lock lock(_mutex);
    auto server = FindByToken(token);
    if (!server) return std::nullopt;
    // Numbers rise in the order of queueing, so looking at the last notice is enough.
    auto hasNews = [&] { return !server->notices.empty() && server->notices.back().seq > after; };
    server->lastContact = Clock::now();
    if (!hasNews() && !_stopping) {
        // The wait is not the caller's: the HTTP worker is lent out, so players keep theirs. A
        // server's newer poll answers its older one, so each server holds one worker at most.
        StandinWorkerPool::Loan loan;
        // When the loan is refused the call is not held and answers straight away, perhaps with no
        // notices.
        if (loan.State() != StandinWorkerPool::Lent::Refused) {
            // Each held poll takes a new number. If poll 4 is waiting and poll 5 arrives, the
            // counter no longer equals 4, so poll 4 wakes up and returns.
            const std::uint64_t poll = ++server->pollGeneration;
            if (server->heldPolls > 0) _changed.notify_all();
            // While this count is above zero, Watch treats the server as in contact and TrimExited
            // keeps it in the list.
            ++server->heldPolls;
            // The mutex is released during the wait, so other calls and the monitor go on. The
            // local shared_ptr keeps the server alive even if it leaves the list meanwhile.
            _changed.wait_until(lock, Clock::now() + Seconds(_options.holdSeconds), [&] {
                return _stopping || hasNews() || server->killed || server->view.state == State::Exited ||
                       server->pollGeneration != poll;
            });
            --server->heldPolls;
        }
        server->lastContact = Clock::now();
    }
    NoticesAnswer answer;
    for (const auto& notice : server->notices) {
        if (notice.seq > after) answer.notices.push_back(notice);
        // Only the first delivery sets the time; sending the same notice again leaves it as it
        // was.
        if (notice.seq > after && notice.kind == "Activate" && !server->view.activationSentAtMs) {
            server->view.activationSentAtMs = SteadyMilliseconds(Clock::now());
        }
    }
    answer.server = server->view;
    return answer;
}

bool StandinHostingAgent::ReportConnectedPlayers(const std::string& token, std::vector<std::string> players) {
    std::lock_guard lock(_mutex);
    auto server = FindByToken(token);
    if (!server) return false;
    server->lastContact = Clock::now();
    // Each report replaces the whole list, so a player who is missing from it counts as gone.
    server->view.connectedPlayers = std::move(players);
    return true;
}

// The caller holds _mutex. The number is given here, so callers pass 0 as a placeholder.
void StandinHostingAgent::QueueNotice(Server& server, Notice notice) {
    notice.seq = server.nextSeq++;
    server.notices.push_back(std::move(notice));
    _changed.notify_all();
}

StandinHostingAgent::AllocateResult StandinHostingAgent::Allocate(const std::string& region,
                                                                  const std::optional<std::string>& sessionId,
                                                                  std::vector<std::string> initialPlayers,
                                                                  Allocation& allocation) {
    std::string id = sessionId.value_or(NewGuid());
    std::lock_guard lock(_mutex);
    // AllocationOf also asks the store, so a name allocated in an earlier run is refused as well.
    if (id.empty() || AllocationOf(id)) return AllocateResult::SessionNameTaken;
    std::shared_ptr<Server> chosen;
    for (const auto& [serverId, server] : _servers) {
        if (server->view.region != region || server->view.state != State::StandingBy || server->killed) continue;
        // The lowest order number wins, which is the server that was made first among those
        // standing by.
        if (!chosen || server->order < chosen->order) chosen = server;
    }
    if (!chosen) return AllocateResult::NoServerAvailable;
    // Stored before anything in memory changes: if it fails, the server is still standing by and
    // can serve the next request. The players are copied here because they are moved from further
    // down.
    if (_storeAllocation) {
        std::string error;
        StoredAllocation stored{id, chosen->view.serverId, region, chosen->tokenDigest, initialPlayers};
        if (!_storeAllocation(stored, error)) {
            Log("session " + id + " not allocated: it could not be stored: " + error);
            return AllocateResult::StorageFailed;
        }
    }
    chosen->view.state = State::Active;
    chosen->view.sessionId = id;
    chosen->view.initialPlayers = std::move(initialPlayers);
    _allocations[id] = SessionAllocation{chosen->view.serverId, chosen->tokenDigest};
    // Wakes the server's held poll, so it learns of its session without waiting for the hold time
    // to end.
    QueueNotice(*chosen, Notice{0, "Activate", std::nullopt});
    allocation = Allocation{id, chosen->view.serverId, region, chosen->view.port};
    Log("session " + id + " allocated to server " + chosen->view.serverId + " in " + region);
    return AllocateResult::Allocated;
}

// Only queues the notice. The process ends by its own doing, and its state changes when the
// monitor sees it exit or fall silent. False means that the id is not in the list.
bool StandinHostingAgent::Shutdown(const std::string& serverId) {
    std::lock_guard lock(_mutex);
    auto server = FindById(serverId);
    if (!server) return false;
    QueueNotice(*server, Notice{0, "Shutdown", std::nullopt});
    Log("shutdown sent to server " + serverId);
    return true;
}

bool StandinHostingAgent::Maintenance(const std::string& serverId, std::optional<std::int64_t> maintenanceUtc) {
    std::lock_guard lock(_mutex);
    auto server = FindById(serverId);
    if (!server) return false;
    QueueNotice(*server, Notice{0, "Maintenance", maintenanceUtc});
    Log("maintenance sent to server " + serverId);
    return true;
}

std::vector<StandinHostingAgent::ServerView> StandinHostingAgent::Servers() const {
    std::lock_guard lock(_mutex);
    std::vector<std::shared_ptr<Server>> ordered;
    for (const auto& [id, server] : _servers) ordered.push_back(server);
    // Sorted by the number given at creation, so the oldest server comes first whatever its id.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    std::vector<ServerView> views;
    for (const auto& server : ordered) views.push_back(server->view);
    return views;
}

// Takes in a server that this agent did not start. The token is handed out here once; the agent
// keeps just its digest and could not give it again.
StandinHostingAgent::RegisterResult StandinHostingAgent::Register(const std::string& region,
                                                                  Registration& registration) {
    std::lock_guard lock(_mutex);
    int registered = 0;
    for (const auto& [id, server] : _servers) {
        if (server->external && server->view.state != State::Exited) ++registered;
    }
    // Exited servers do not count, so each one that stops or falls silent frees a place. A limit
    // of 0 refuses every registration.
    if (registered >= _options.maxRegisteredServers) {
        Log("registration in " + region + " refused: " + std::to_string(registered) +
            " servers are registered, the most taken (--agent-max-registered)");
        return RegisterResult::LimitReached;
    }
    std::string token;
    std::string error;
    auto server = MakeServer(region, true, token, error);
    if (!server) {
        Log("cannot register a server: " + error);
        return RegisterResult::Failed;
    }
    Log("server " + server->view.serverId + " registered in " + region + " on port " +
        std::to_string(server->view.port));
    registration = Registration{server->view.serverId, token};
    return RegisterResult::Registered;
}

// Checks against the digest kept with the allocation, not against the server list, so the answer
// does not depend on the server still being listed and also works for allocations read from the
// store.
StandinHostingAgent::PublishCheck StandinHostingAgent::CheckPublish(const std::string& sessionName,
                                                                    const std::string& agentToken) const {
    std::lock_guard lock(_mutex);
    auto allocation = AllocationOf(sessionName);
    if (!allocation || agentToken.empty()) return PublishCheck::Refused;
    return SameDigest(Sha256Hex(agentToken), allocation->tokenDigest) ? PublishCheck::Accepted : PublishCheck::Refused;
}

void StandinHostingAgent::SessionStored(const std::string& sessionName) {
    // Read before the lock, so time spent waiting for the mutex is not counted as part of storing
    // the session.
    const auto now = Clock::now();
    std::lock_guard lock(_mutex);
    auto it = _allocations.find(sessionName);
    if (it == _allocations.end()) return;
    auto server = FindById(it->second.serverId);
    // The first store sets the time and later ones leave it. Sessions known only from the
    // allocation store were passed over above.
    if (server && !server->view.sessionStoredAtMs) server->view.sessionStoredAtMs = SteadyMilliseconds(now);
}

bool StandinHostingAgent::IsAllocated(const std::string& sessionId) const {
    std::lock_guard lock(_mutex);
    return AllocationOf(sessionId).has_value();
}

// Looks in memory first and then asks the store, without keeping what the store returns. The
// caller holds _mutex, so the store's lookup runs under it.
std::optional<StandinHostingAgent::SessionAllocation> StandinHostingAgent::AllocationOf(
    const std::string& sessionId) const {
    auto it = _allocations.find(sessionId);
    if (it != _allocations.end()) return it->second;
    if (!_findAllocation || sessionId.empty()) return std::nullopt;
    auto stored = _findAllocation(sessionId);
    if (!stored) return std::nullopt;
    return SessionAllocation{stored->serverId, stored->tokenDigest};
}

// Both functions are later called with _mutex held, so a slow one holds up the monitor and the
// servers' calls. Without them, allocations live in memory only.
void StandinHostingAgent::SetAllocationStore(
    std::function<bool(const StoredAllocation&, std::string& error)> store,
    std::function<std::optional<StoredAllocation>(const std::string& sessionId)> find) {
    std::lock_guard lock(_mutex);
    _storeAllocation = std::move(store);
    _findAllocation = std::move(find);
}

void StandinHostingAgent::OnSessionServerExited(std::function<void(const std::string& sessionId)> handler) {
    std::lock_guard lock(_mutex);
    _sessionServerExited = std::move(handler);
}

// The caller holds _mutex, and the session handler runs under it. The handler is called only for a
// server that had a session; held polls are woken so that they return.
void StandinHostingAgent::MarkExited(Server& server) {
    server.view.state = State::Exited;
    if (server.view.sessionId && _sessionServerExited) _sessionServerExited(*server.view.sessionId);
    _changed.notify_all();
}

// The root's servers, folders and clean-up belong to one stand-in: a second one on the same root
// would take the first one's live servers for an earlier run's and remove them. The lock is held
// for as long as the agent runs and goes with the process, however it ends.
bool StandinHostingAgent::LockRoot(std::string& error) {
    if (_options.root.empty()) return true;
    if (!MakePrivateFolder(_options.root, error)) return false;
    const std::filesystem::path path = _options.root / kRootLockName;
    // The close-on-exec flag matters for the lock: an flock lasts until every copy of its
    // descriptor is closed, so a child that inherited one would keep the root locked.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once, so Start can report it and does not hang.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before pread and close, which may overwrite errno.
        int cause = errno;
        char text[32] = {};
        ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        std::string holder = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        if (cause == EWOULDBLOCK) {
            error = "the agent root " + _options.root.string() + " is in use by another stand-in" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") +
                    "; give each stand-in its own --agent-root";
        } else {
            error = "cannot lock " + path.string() + ": " + std::strerror(cause);
        }
        return false;
    }
    std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, because a shorter id would leave old digits behind: "678" written over
    // "12345" would read as "678" and then "5". A failure is only logged, since the lock itself
    // counts and the id just serves the message above.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        Log("cannot write the process id into " + path.string() + ": " + std::strerror(errno));
    }
    _rootLock = fd;
    return true;
}

// Whether the process that `folder`'s server.pid names still runs that folder's server: its
// command line names the folder's settings, so a process id used again by another program is
// not taken for it.
bool StandinHostingAgent::FolderServerRuns(const std::filesystem::path& folder) {
    std::ifstream pidFile(folder / kServerPidName);
    long long pid = 0;
    // A missing or unreadable id means that no server is known to run, so the folder may be
    // removed.
    if (!(pidFile >> pid) || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // Signal 0 sends nothing and only tests that the process exists. EPERM means that it does
    // exist but belongs to another user.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    // The command line holds the arguments separated by NUL bytes, which a std::string search
    // passes over. Spawn puts this path after --config.
    return text.find((folder / "settings.json").string()) != std::string::npos;
}

void StandinHostingAgent::RemoveStaleFolders() {
    std::error_code ec;
    if (_options.root.empty() || !std::filesystem::is_directory(_options.root, ec)) return;
    // Only what this agent makes: a real folder named by a server id (16 hexadecimal digits).
    auto isServerId = [](const std::string& name) {
        return name.size() == 16 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(_options.root, ec)) {
        std::error_code entryError;
        // The link test comes first because is_directory follows links and would accept one that
        // points to a folder.
        if (!isServerId(entry.path().filename().string()) || entry.is_symlink(entryError) ||
            !entry.is_directory(entryError)) {
            continue;
        }
        // A server left running by a stand-in that was killed ends by itself once it hears no
        // agent; its folder (its logs among them) goes at a later start.
        if (FolderServerRuns(entry.path())) {
            Log("server folder " + entry.path().string() + " kept: its server still runs");
            continue;
        }
        if (std::filesystem::remove_all(entry.path(), entryError) != static_cast<std::uintmax_t>(-1) && !entryError) {
            ++removed;
        } else {
            Log("cannot remove the stale server folder " + entry.path().string() + ": " + entryError.message());
        }
    }
    if (removed > 0) Log("removed " + std::to_string(removed) + " server folders left by an earlier run");
}

// Counts registered servers and those still starting; an exited server gives its port back.
std::set<int> StandinHostingAgent::PortsInUse() const {
    std::set<int> ports;
    for (const auto& [id, server] : _servers) {
        if (server->view.state != State::Exited) ports.insert(server->view.port);
    }
    return ports;
}

// Makes the id, token, port and folders, and adds the server to the list last, so a failure on the
// way returns null and leaves no entry. The plain token goes out through `token` for the settings
// file or the registration answer. The caller holds _mutex.
std::shared_ptr<StandinHostingAgent::Server> StandinHostingAgent::MakeServer(const std::string& region, bool external,
                                                                            std::string& token, std::string& error) {
    auto server = std::make_shared<Server>();
    server->view.serverId = RandomHex(8);
    token = RandomHex(16);
    if (server->view.serverId.empty() || token.empty()) {
        error = "the system's random source failed";
        return nullptr;
    }
    server->view.region = region;
    server->view.port = FreeUdpPort(PortsInUse());
    if (server->view.port == 0) {
        error = "no free UDP port on 127.0.0.1";
        return nullptr;
    }
    if (!MakePrivateFolder(_options.root, error)) return nullptr;
    server->folder = _options.root / server->view.serverId;
    server->view.logFolder = (server->folder / "logs").string();
    if (!MakePrivateFolder(server->folder, error) || !MakePrivateFolder(server->folder / "logs", error) ||
        !MakePrivateFolder(server->folder / "data", error)) {
        return nullptr;
    }
    server->tokenDigest = Sha256Hex(token);
    server->external = external;
    server->order = _nextOrder++;
    server->lastContact = Clock::now();
    _servers[server->view.serverId] = server;
    return server;
}

bool StandinHostingAgent::WriteSettings(const Server& server, const std::string& token, std::string& error) const {
    nlohmann::ordered_json settings{
        {"backendUri", _standinBase + "api/"},
        {"localFunctionServer", _standinBase + "api/"},
        {"gameBackendUri", _standinBase},
        {"serverCredential", _serverCredential},
        {"hostingAgentUri", _standinBase + "agent/"},
        {"hostingAgentToken", token},
        {"hostingRegion", server.view.region},
        {"hostingLogFolder", server.view.logFolder},
    };
    std::string text = settings.dump(2) + "\n";
    std::filesystem::path path = server.folder / "settings.json";
    // Made owner-only from the start: the file holds the credential and the token.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // The mode given to open applies only when the file is created, so a file that was already
    // there gets its rights narrowed here before anything is written.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    // One write may take only part of the text: if 300 of 500 bytes went out, the next call starts
    // at byte 300. An interrupted call is repeated.
    while (ok && written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else written += static_cast<std::size_t>(n);
    }
    // Some write errors show up only at close, so its result counts too.
    if (::close(fd) != 0) ok = false;
    if (!ok) error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return ok;
}

bool StandinHostingAgent::Spawn(Server& server, std::string& error) {
    std::string settingsPath = (server.folder / "settings.json").string();
    std::string dataFolder = (server.folder / "data").string();
    std::string stdoutPath = (server.folder / "stdout.txt").string();
    std::string binary = _options.gameBinary.string();
    // The credential and the token stay in the settings file: a command line is world-readable.
    std::vector<std::string> args = {binary, "-server", "-batchmode", "-nographics",
                                     "--config", settingsPath, "--data-dir", dataFolder};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must not change or go away before
    // posix_spawn has returned.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order they were added, so standard output is already the file when
    // standard error is made a copy of it. Both end up in stdout.txt.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The stand-in's sockets and database must not live on in a match server.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // The stand-in blocks its stop signals for its signal thread; the game gets them back.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGUSR1, SIGUSR2}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without these flags the signal mask and the default handlers set above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int result = ::posix_spawn(&pid, binary.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself, so the message is built from the result and not
    // from errno.
    if (result != 0) {
        error = "cannot start " + binary + ": " + std::strerror(result);
        return false;
    }
    // A pid above zero on a server that is not external is what makes Reap and Stop treat it as a
    // child.
    server.view.pid = pid;
    // For a later run's clean-up, which must not remove the folder of a server that still runs.
    std::ofstream(server.folder / kServerPidName) << pid << "\n";
    return true;
}

// The mutex is held through each pass and released only during the wait. Reap runs before
// Replenish, so the place of a server that has just exited can be refilled in the same pass, or
// held back if its start had failed.
void StandinHostingAgent::MonitorLoop() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        auto now = Clock::now();
        Reap();
        Watch(now);
        Replenish(now);
        TrimExited();
        _changed.wait_for(lock, kMonitorInterval, [this] { return _stopping; });
    }
}

void StandinHostingAgent::Reap() {
    for (auto& [id, server] : _servers) {
        if (server->external || server->view.pid <= 0 || server->view.state == State::Exited) continue;
        int status = 0;
        // Asks for this one pid without blocking, so children started elsewhere in the process are
        // left to their owners. The result is 0 while the server still runs.
        pid_t reaped = ::waitpid(server->view.pid, &status, WNOHANG);
        if (reaped != server->view.pid) continue;
        std::string how = WIFEXITED(status)     ? "with code " + std::to_string(WEXITSTATUS(status))
                          : WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                                : "";
        Log("server " + id + " (pid " + std::to_string(server->view.pid) + ") exited " + how);
        // An exit before standing by counts as a failed start and delays the region's next try;
        // otherwise a game that crashes at launch would be started again on every pass.
        if (!server->reachedStandby) SpawnFailed(server->view.region, Clock::now());
        MarkExited(*server);
        // The process is gone; its settings (credential and token) need not stay on disk.
        std::error_code ec;
        std::filesystem::remove(server->folder / "settings.json", ec);
    }
}

void StandinHostingAgent::Watch(Clock::time_point now) {
    auto limit = Seconds(_options.contactTimeoutSeconds);
    for (auto& [id, server] : _servers) {
        if (server->view.state == State::Exited || server->killed) continue;
        // A held poll is contact in itself, so the hold time may be longer than the contact limit.
        if (server->heldPolls > 0) {
            server->lastContact = now;
            continue;
        }
        if (now - server->lastContact <= limit) continue;
        // A registered server has no pid here, so silence is the only sign that it stopped.
        if (server->external) {
            Log("registered server " + id + " silent for " + std::to_string(_options.contactTimeoutSeconds) +
                " s: taken as stopped");
            MarkExited(*server);
            std::error_code ec;
            std::filesystem::remove_all(server->folder, ec);
        } else {
            Log("server " + id + " (pid " + std::to_string(server->view.pid) + ") silent for " +
                std::to_string(_options.contactTimeoutSeconds) + " s: killed");
            ::kill(server->view.pid, SIGKILL);
            // The server stays in the list until Reap collects the process and marks it exited.
            // Until then the flag keeps it from being killed again, found by its token, allocated
            // or counted as standby, so its replacement can start at once.
            server->killed = true;
        }
    }
}

void StandinHostingAgent::SpawnFailed(const std::string& region, Clock::time_point now) {
    RegionPool& pool = _pools[region];
    ++pool.failures;
    double wait = kFirstRetrySeconds;
    // Waits 1, 2, 4, 8 and 16 seconds after the first five failures in a row. The sixth gives 32,
    // which the limit cuts to 30, and there the doubling stops.
    for (int i = 1; i < pool.failures && wait < kLongestRetrySeconds; ++i) wait *= 2;
    pool.nextSpawn = now + Seconds(std::min(wait, kLongestRetrySeconds));
}

// The caller holds _mutex. Brings each region up to its number of standby servers, and a region
// that waits after a failure does not hold up the others.
void StandinHostingAgent::Replenish(Clock::time_point now) {
    if (_options.serversPerRegion <= 0) return;
    for (const auto& region : _options.regions) {
        // Standby means not yet allocated: an active server's match does not count against the pool.
        int standby = 0;
        for (const auto& [id, server] : _servers) {
            if (server->external || server->killed || server->view.region != region) continue;
            State state = server->view.state;
            if (state == State::Starting || state == State::Initializing || state == State::StandingBy) ++standby;
        }
        RegionPool& pool = _pools[region];
        // Fills the whole gap in one pass: with 3 wanted and 1 present, two servers start now. A
        // failed start moves nextSpawn past `now`, which ends the tries for this region.
        while (standby < _options.serversPerRegion && now >= pool.nextSpawn) {
            std::string token;
            std::string error;
            auto server = MakeServer(region, false, token, error);
            // Each step runs only if the one before it worked, and `error` holds the message of
            // the one that failed.
            bool started = server && WriteSettings(*server, token, error) && Spawn(*server, error);
            if (!started) {
                Log("cannot start a server in " + region + ": " + error);
                if (server) {
                    // No process runs for this entry, so it is taken out with its folder and not
                    // left as a server that Watch would later find silent.
                    _servers.erase(server->view.serverId);
                    std::error_code ec;
                    std::filesystem::remove_all(server->folder, ec);
                }
                SpawnFailed(region, now);
                break;
            }
            // The contact limit counts from the moment the process was started, not from when its
            // folder was made.
            server->lastContact = Clock::now();
            Log("server " + server->view.serverId + " starting in " + region + " (pid " +
                std::to_string(server->view.pid) + ", port " + std::to_string(server->view.port) + ")");
            ++standby;
        }
    }
}

void StandinHostingAgent::TrimExited() {
    std::vector<std::shared_ptr<Server>> exited;
    for (const auto& [id, server] : _servers) {
        // A server with a poll still held is passed over and can be trimmed on a later pass.
        if (server->view.state == State::Exited && server->heldPolls == 0) exited.push_back(server);
    }
    if (exited.size() <= kExitedKept) return;
    std::sort(exited.begin(), exited.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    // Removes the oldest beyond the limit: with 66 exited servers, i takes the values 0 and 1, and
    // the newest 64 stay.
    for (std::size_t i = 0; i + kExitedKept < exited.size(); ++i) {
        // Its folder (logs and standard output) goes with the last trace of it in the list.
        std::error_code ec;
        std::filesystem::remove_all(exited[i]->folder, ec);
        _servers.erase(exited[i]->view.serverId);
    }
}

}  // namespace Standin
