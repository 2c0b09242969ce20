/*
 * Asks the multiplayer service for its region servers, probes each with a datagram that carries
 * the send time, and turns the echoes into latencies. Ping fetches the list and hands it to
 * PingServers, which fills a Run with one result and one probe per server and hooks PollRun to the
 * frame event. PollRun collects finished probes until all have counted or the real-time limit
 * passes; GenerateResult then detaches the Run and calls the caller back. An empty list or a
 * failed request skips the Run and answers with the fallback region.
 */
#include "platform/net/RegionPinger.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gamebackend/GameBackendMultiplayer.h"

namespace Net {

namespace {

// Requests start FF FF and replies 00 00, so a request sent back unchanged does not pass as a
// reply.
constexpr std::uint8_t kInitialPrefix[2] = {0xFF, 0xFF};
constexpr std::uint8_t kSubsequentPrefix[2] = {0x00, 0x00};
// Two prefix bytes and eight bytes of ticks.
constexpr std::size_t kDatagramSize = 10;
// 100-ns ticks between 0001-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr std::int64_t kTicksPerMillisecond = 10000;

void PingFailed(const std::string& message, const char* where) {
    Engine::Debug::LogError("PingAsync Exception: " + message + ", stack: " + where);
}

// Used for log text only; fractions of a second are cut off.
std::string UtcText(Engine::WallTime time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(time));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// One echo datagram on a connected, non-blocking UDP socket.
class UdpRegionProbe : public IRegionProbe {
public:
    // A failure in here leaves the probe done with ERROR_LATENCY, so the first Poll reports it
    // like any other result. The time-out runs from this point and includes the name lookup; the
    // latency does not, as _sentTicks is taken just before the send.
    explicit UdpRegionProbe(const std::string& serverUrl) {
        _started = Engine::Time::RealtimeSinceStartup();
        std::string host = serverUrl;
        std::string port = std::to_string(RegionPinger::PORT);
        // Only digits after the last colon count as a port: "host:3080" splits into "host" and
        // "3080", while "host:" stays whole as the host name and keeps PORT.
        std::size_t colon = serverUrl.rfind(':');
        if (colon != std::string::npos && colon + 1 < serverUrl.size() &&
            serverUrl.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
            host = serverUrl.substr(0, colon);
            port = serverUrl.substr(colon + 1);
        }
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        int resolved = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
        if (resolved != 0 || found == nullptr) {
            Fail("cannot resolve " + serverUrl + ": " + gai_strerror(resolved), "resolve");
            return;
        }
        _socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Connecting a UDP socket sends nothing; it fixes the peer, so send needs no address and
        // recv takes datagrams from that peer only.
        if (_socket < 0 || connect(_socket, found->ai_addr, found->ai_addrlen) != 0) {
            freeaddrinfo(found);
            Fail(std::strerror(errno), "socket");
            return;
        }
        freeaddrinfo(found);
        _sentTicks = RegionPinger::UtcTicksNow();
        std::vector<std::uint8_t> request = RegionPinger::RequestBuffer(_sentTicks);
        if (send(_socket, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
            Fail(std::strerror(errno), "send");
        }
    }
    ~UdpRegionProbe() override {
        // PollRun resets a probe once it has its result, which closes the socket here; it is still
        // -1 when the lookup failed.
        if (_socket >= 0) close(_socket);
    }

    bool Poll() override {
        if (_done) return true;
        std::uint8_t reply[64];
        ssize_t got = recv(_socket, reply, sizeof(reply), MSG_DONTWAIT);
        if (got < 0) {
            // Nothing has arrived yet. The time-out is tested only in this branch, so a reply
            // already waiting in the socket is taken even after TIMEOUT.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                if ((Engine::Time::RealtimeSinceStartup() - _started) * 1000.0 >= RegionPinger::TIMEOUT) {
                    Fail("no reply within the time-out", "receive");
                }
                return _done;
            }
            Fail(std::strerror(errno), "receive");
            return true;
        }
        // Stamped when the reply is read, not when it arrived, so the latency includes the wait
        // for the frame that polled.
        std::int64_t receivedTicks = RegionPinger::UtcTicksNow();
        if (static_cast<std::size_t>(got) < kDatagramSize) {
            Fail("reply of " + std::to_string(got) + " bytes is too short", "receive");
            return true;
        }
        // The first datagram of sufficient length settles the probe; if it fails the check, no
        // further reply is awaited.
        _done = true;
        if (!RegionPinger::VerifyResponseBuffer({reply, static_cast<std::size_t>(got)}, _sentTicks)) {
            Engine::Debug::LogWarning("Ping: failed to verify the response for this region!");
            _result = RegionPinger::ERROR_LATENCY;
        } else {
            _result = RegionPinger::LatencyFromTicks(_sentTicks, receivedTicks);
        }
        return true;
    }

    int Result() const override { return _result; }

private:
    void Fail(const std::string& message, const char* where) {
        PingFailed(message, where);
        _done = true;
        _result = RegionPinger::ERROR_LATENCY;
    }

    int _socket = -1;
    bool _done = false;
    int _result = RegionPinger::ERROR_LATENCY;
    std::int64_t _sentTicks = 0;
    double _started = 0;
};

}  // namespace

// State of one round of probes. results[i] and probes[i] belong to the same server, so both lists
// must grow together and keep their order.
struct RegionPinger::Run {
    Callback callback;
    std::vector<RegionLatency> results;
    std::vector<std::unique_ptr<IRegionProbe>> probes;  // none once a probe has its result
    std::size_t answered = 0;
    Engine::WallTime expiry{};
    double limitAt = 0;  // real seconds
};

RegionPinger::RegionPinger() : RegionPinger(&RegionPinger::StartUdpProbe) {}

RegionPinger::RegionPinger(RegionProbeStarter starter) : _starter(std::move(starter)) {}

RegionPinger::~RegionPinger() {
    if (_alive) *_alive = false;
    if (_beforeFrame != 0) Engine::Engine::BeforeFrame().Unsubscribe(_beforeFrame);
}

void RegionPinger::Ping(Callback callback) {
    // Both callbacks own a share of the flag, so reading it does not depend on this object still
    // existing.
    auto alive = std::make_shared<bool>(true);
    _alive = alive;
    GameBackend::MultiplayerService::ListQosServersForTitle(
        {},
        [this, alive, callback](const GameBackend::ListQosServersForTitleResult& result) {
            if (!*alive) return;
            if (result.QosServers.empty()) Engine::Debug::LogError("Servers not found!");
            PingServers(result.QosServers, callback);
        },
        [alive, callback](const GameBackend::BackendError& error) {
            if (!*alive) return;
            Engine::Debug::LogError(error.ErrorMessage);
            // The caller gets an answer even when the list request fails.
            if (callback) callback({RegionLatency(FALLBACK_REGION, FALLBACK_LATENCY)});
        });
}

void RegionPinger::PingServers(const std::vector<GameBackend::QosServer>& servers, Callback callback) {
    if (servers.empty()) {
        if (callback) callback({RegionLatency(FALLBACK_REGION, FALLBACK_LATENCY)});
        return;
    }
    Engine::Debug::Log("Ping: waiting responses from " + std::to_string(servers.size()) + " servers...");
    // A run still in progress is replaced here: its probes are destroyed and its callback is not
    // called.
    _run = std::make_unique<Run>();
    _run->callback = std::move(callback);
    // Wall-clock deadline for single replies, 3000 ms ahead; StartFallback sets the matching limit
    // in real time for the whole run.
    _run->expiry = Engine::Time::UtcNow() + std::chrono::milliseconds(static_cast<int>(MAX_WAIT_TIME_SECONDS * 1000));
    StartFallback();
    for (const GameBackend::QosServer& server : servers) {
        // Starts at ERROR_LATENCY, the value a server keeps if it has no result in time.
        _run->results.emplace_back(server.Region, ERROR_LATENCY);
        _run->probes.push_back(_starter(server.ServerUrl));
    }
    // The token is 0 when not subscribed; a run that replaces another keeps using the existing
    // subscription.
    if (_beforeFrame == 0) {
        _beforeFrame = Engine::Engine::BeforeFrame().Subscribe([this] { PollRun(); }, this);
    }
}

void RegionPinger::PollRun() {
    if (!_run) return;
    for (std::size_t i = 0; i < _run->probes.size(); ++i) {
        std::unique_ptr<IRegionProbe>& probe = _run->probes[i];
        // An empty slot is a probe already collected; skipping it keeps a server from being
        // counted twice.
        if (!probe || !probe->Poll()) continue;
        int latency = probe->Result();
        probe.reset();
        RegionLatency& entry = _run->results[i];
        Engine::WallTime now = Engine::Time::UtcNow();
        // A late result is neither stored nor counted, so answered can no longer reach the total
        // and the run ends through limitAt below.
        if (now > _run->expiry) {
            Engine::Debug::LogWarning("Ping request expired for " + entry.region + ", ignoring it! Now: " + UtcText(now) +
                                      ", expirationDate: " + UtcText(_run->expiry));
            continue;
        }
        Engine::Debug::Log("Ping response: " + entry.region + " latency = " + std::to_string(latency));
        entry.latency = latency;
        // Failed probes count as answered too, so a run in which every server fails early need not
        // wait for the limit.
        if (++_run->answered == _run->results.size()) {
            GenerateResult();
            // The callback has run by now and may have destroyed this pinger, so the loop must not
            // go on.
            return;
        }
    }
    // Tested after the loop, so results collected in this frame are still included.
    if (Engine::Time::RealtimeSinceStartup() >= _run->limitAt) {
        std::string text = "Ping waiting time exceeded!\n";
        for (const RegionLatency& entry : _run->results) {
            text += " - " + entry.region + " latency = " + std::to_string(entry.latency) + "\n";
        }
        Engine::Debug::LogWarning(text);
        GenerateResult();
    }
}

// Needs _run to be set; the limit itself is tested by PollRun.
void RegionPinger::StartFallback() {
    _run->limitAt = Engine::Time::RealtimeSinceStartup() + MAX_WAIT_TIME_SECONDS;
}

void RegionPinger::GenerateResult() {
    // The callback may start another run or destroy this pinger: nothing of this one is touched after it.
    std::unique_ptr<Run> run = std::move(_run);
    // Unsubscribing comes before the callback: a callback that calls PingServers then finds the
    // token at 0 and subscribes anew, and that subscription is not undone here.
    if (_beforeFrame != 0) {
        Engine::Engine::BeforeFrame().Unsubscribe(_beforeFrame);
        _beforeFrame = 0;
    }
    if (run->callback) run->callback(run->results);
}

bool RegionPinger::VerifyResponseBuffer(std::span<const std::uint8_t> buffer, std::int64_t ticks) {
    if (buffer.size() < kDatagramSize) return false;
    if (buffer[0] != kSubsequentPrefix[0] || buffer[1] != kSubsequentPrefix[1]) return false;
    // Byte 9 is the most significant, so the loop runs downwards and shifts each byte in from the
    // right. Comparing with the sent ticks turns away a reply to some other request.
    std::uint64_t echoed = 0;
    for (int i = 7; i >= 0; --i) echoed = (echoed << 8) | buffer[2 + i];
    return static_cast<std::int64_t>(echoed) == ticks;
}

std::vector<std::uint8_t> RegionPinger::RequestBuffer(std::int64_t ticks) {
    std::vector<std::uint8_t> buffer(kDatagramSize);
    buffer[0] = kInitialPrefix[0];
    buffer[1] = kInitialPrefix[1];
    auto value = static_cast<std::uint64_t>(ticks);
    // Lowest byte first: a value of 0x0102 puts 02 in byte 2, 01 in byte 3 and zeros in the rest.
    for (int i = 0; i < 8; ++i) buffer[2 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return buffer;
}

int RegionPinger::LatencyFromTicks(std::int64_t sentTicks, std::int64_t receivedTicks) {
    std::int64_t elapsed = receivedTicks - sentTicks;
    constexpr std::int64_t limit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) * kTicksPerMillisecond;
    // A negative span can occur because both stamps come from the wall clock, which may be set
    // back. The upper bound keeps the quotient within int. For example, 1234567 ticks give 123 ms.
    if (elapsed < 0 || elapsed >= limit) return ERROR_LATENCY;
    return static_cast<int>(elapsed / kTicksPerMillisecond);
}

std::int64_t RegionPinger::UtcTicksNow() {
    auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    // 100 ns make one tick, so one second after the Unix epoch is 621355968010000000.
    return kUnixEpochTicks + since.count() / 100;
}

std::unique_ptr<IRegionProbe> RegionPinger::StartUdpProbe(const std::string& serverUrl) {
    return std::make_unique<UdpRegionProbe>(serverUrl);
}

}  // namespace Net
