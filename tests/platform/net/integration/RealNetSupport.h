/*
 * Supports network tests that run over real loopback sockets and the steady clock, with peers in
 * this process or in a child process. Nothing here works in the background: RunUntil runs the
 * engine's frames, while ChildProcess and UdpRelay move data just when their Pump is called, so a
 * test hands those calls to RunUntil as its `pump`. To put the relay in the path, a client
 * connects to the relay's Endpoint() instead of `hostEndpoint`. Ports are picked by the system and
 * read back once the socket is bound.
 */
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/SimulatedNetwork.h"
#include "platform/net/Transports.h"
#include "platform/net/support/NetTestPeer.h"
#include "ProjectPaths.h"
#include "support/EngineFixture.h"

extern char** environ;

namespace MarvaneTest {

// The engine on the real clock (UDP timing is real), with frames run until a condition holds,
// over the UDP transport the test runs on: each test runs on every one of them.
class RealNetFixture : public EngineFixture, public ::testing::WithParamInterface<Net::UdpTransportKind> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Dropped first, because make_unique runs before the assignment: without this the old
        // engine would still be alive while the new one is built.
        engine.reset();
        engine = std::make_unique<Engine::Engine>(Engine::EngineOptions{});
    }
    void TearDown() override {
        // The peers go while the engine they ran on still exists.
        peers.clear();
        EngineFixture::TearDown();
    }

    Net::RuntimeSettings LoopbackSettings() {
        Net::RuntimeSettings s;
        s.Schema = &TestSchema();
        // Port 0 lets the system pick a free port, so tests running side by side don't collide.
        s.HostBind = Net::Endpoint::Loopback(0);
        s.ClientBind = Net::Endpoint::Loopback(0);
        s.TransportFactory = [kind = GetParam()] { return Net::MakeUdpTransport(kind); };
        return s;
    }
    // The peer program's arguments that put it on the same transport.
    std::vector<std::string> TransportArguments() const {
        return {"--transport", Net::UdpTransportKindName(GetParam())};
    }

    TestPeer& AddPeer(const std::string& name) {
        // Held by pointer, so a reference handed out earlier stays valid when more peers are
        // added; TearDown ends them all.
        peers.push_back(std::make_unique<TestPeer>(name));
        return *peers.back();
    }

    // A host on the test's transport, listening on loopback at `hostEndpoint`.
    TestPeer& StartHost() {
        TestPeer& host = AddPeer("Host");
        host->StartHost(LoopbackSettings());
        RunUntil([&] { return host.Listener->CountCalls("StartDone") == 1; }, 2.0);
        // The port was requested as 0, so the real one can be read just after the start is done.
        hostEndpoint = Net::Endpoint::Loopback(host->Transport()->LocalEndpoint().Port);
        return host;
    }

    // Runs frames (and `pump` between them) until the condition holds or the time is up.
    bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& pump = {}) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // Pumped before the check, so the condition sees what has just arrived.
            if (pump) pump();
            if (done()) return true;
            engine->RunFrame(1.0f / 100.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last check, so a condition met by the final frame still counts. With `seconds` at
        // zero or less, this is all that runs.
        return done();
    }

    std::vector<std::unique_ptr<TestPeer>> peers;
    Net::Endpoint hostEndpoint;
};

// A child process with its standard input and output on pipes; killed when dropped.
class ChildProcess {
public:
    // args[0] must be the program's path, since posix_spawn doesn't search PATH. Nothing is thrown
    // on failure: the caller finds out from Started().
    explicit ChildProcess(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // If the child kept a copy of in[1], its standard input would never reach end of file,
        // even after the parent closed its end.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // The pointers lead into `args`, which outlives the spawn call; the list must end in a
        // null.
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The pid is unspecified after a failed spawn, so it is set back to the value that
        // Started() and the destructor test for.
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // The parent keeps one end of each pipe. The reading end is made non-blocking so that Pump
        // returns at once when the child is silent, instead of stalling the frames.
        _in = in[1];
        _out = out[0];
        ::fcntl(_out, F_SETFL, O_NONBLOCK);
    }
    ~ChildProcess() {
        if (_in >= 0) ::close(_in);
        // The guard matters: kill with pid -1 would signal every process this user may signal.
        // Waiting afterwards reaps the child, so no zombie is left.
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) ::close(_out);
    }
    // A copy would close the same descriptors and kill the same pid a second time.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Tells that the spawn worked, not that the child is still running.
    bool Started() const { return _pid > 0; }
    void Send(const std::string& line) {
        std::string text = line + "\n";
        [[maybe_unused]] auto n = ::write(_in, text.data(), text.size());
    }
    // Reads what the child printed so far into Lines.
    void Pump() {
        char chunk[1024];
        ssize_t n;
        while ((n = ::read(_out, chunk, sizeof chunk)) > 0) _buffer.append(chunk, static_cast<std::size_t>(n));
        // Moves out whole lines and keeps the rest for the next call: after "READY\nCO" Lines
        // gains "READY", and once "NN\n" follows it gains "CONN".
        for (std::size_t end; (end = _buffer.find('\n')) != std::string::npos;) {
            Lines.push_back(_buffer.substr(0, end));
            _buffer.erase(0, end + 1);
        }
    }
    bool Printed(const std::string& line) const {
        for (const auto& l : Lines) {
            if (l == line) return true;
        }
        return false;
    }
    int CountPrefix(const std::string& prefix) const {
        int n = 0;
        // rfind from position 0 can match at the start alone: "EV" counts "EV 3" but not "AN EV".
        for (const auto& l : Lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> Lines;

private:
    pid_t _pid = -1;
    int _in = -1, _out = -1;
    std::string _buffer;
};

inline std::string PeerProgram() { return std::string(MARVANE_BINARY_DIR) + "/marvane_netpeer"; }

// A UDP relay on 127.0.0.1 between one client and a host that loses, delays (latency plus a
// uniform jitter) and duplicates datagrams in both directions, polled from the test's loop.
class UdpRelay {
public:
    UdpRelay(const Net::Endpoint& host, const Net::LinkConditions& conditions, std::uint32_t seed)
        : _host(host), _conditions(conditions), _random(seed) {
        _socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        // The port stays zero, so bind picks one, and getsockname reads it back for Port.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        Port = ntohs(address.sin_port);
        ::fcntl(_socket, F_SETFL, O_NONBLOCK);
    }
    ~UdpRelay() { ::close(_socket); }

    void Pump() {
        // Taken once for both halves: without latency or jitter, a datagram read below is already
        // due and leaves in this same call.
        double now = Clock();
        std::vector<std::uint8_t> buffer(65536);
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t n;
        while ((n = ::recvfrom(_socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length)) >
               0) {
            Net::Endpoint source{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
            std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + n);
            Net::Endpoint to;
            if (source == _host) {
                // Until a client has spoken there is nowhere to forward to, and the datagram isn't
                // counted in Seen.
                if (_client.IsNone()) continue;
                to = _client;
            } else {
                // Whoever isn't the host is taken as the client, the latest sender replacing the
                // one before, so one relay serves one client.
                _client = source;
                to = _host;
                // Recorded before the loss draw, so lost datagrams are here too, and duplicated
                // ones just once.
                FromClient.push_back(bytes);
            }
            ++Seen;
            if (Draw() < _conditions.Loss) {
                ++Lost;
                continue;
            }
            int copies = Draw() < _conditions.Duplicate ? 2 : 1;
            Duplicated += copies - 1;
            for (int i = 0; i < copies; ++i) {
                // Each copy draws its own jitter, so datagrams can overtake each other. With
                // latency 0.05 and jitter 0.02, draws of 0.9 and 0.1 give 0.068 and 0.052 seconds:
                // the second leaves first. Equal times keep their order of arrival.
                _queue.insert({now + _conditions.Latency + Draw() * _conditions.Jitter, {to, bytes}});
            }
            length = sizeof from;
        }
        // Sorted by due time, so the first entry that isn't due ends the loop.
        while (!_queue.empty() && _queue.begin()->first <= now) {
            auto& [to, bytes] = _queue.begin()->second;
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_addr.s_addr = htonl(to.Address);
            target.sin_port = htons(to.Port);
            ::sendto(_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
            _queue.erase(_queue.begin());
        }
    }

    Net::Endpoint Endpoint() const { return Net::Endpoint::Loopback(Port); }

    std::uint16_t Port = 0;
    // Seen includes the lost ones: 100 seen, 10 lost and 5 duplicated make 95 datagrams queued.
    std::uint64_t Seen = 0, Lost = 0, Duplicated = 0;
    std::vector<std::vector<std::uint8_t>> FromClient;

private:
    static double Clock() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    double Draw() { return std::uniform_real_distribution<double>(0, 1)(_random); }

    int _socket = -1;
    Net::Endpoint _host;
    Net::Endpoint _client;
    Net::LinkConditions _conditions;
    std::mt19937 _random;
    std::multimap<double, std::pair<Net::Endpoint, std::vector<std::uint8_t>>> _queue;
};

// Sends raw datagrams from a socket of its own on 127.0.0.1.
inline void SendRawUdp(const Net::Endpoint& to, const std::vector<std::vector<std::uint8_t>>& datagrams) {
    // Never bound, so the system gives it a port at the first send, and the whole batch comes from
    // that one source.
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(to.Address);
    target.sin_port = htons(to.Port);
    for (const auto& d : datagrams) {
        ::sendto(s, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
    }
    ::close(s);
}

// The transports a RealNetFixture suite runs on, and each run's name:
// INSTANTIATE_TEST_SUITE_P(Transports, Suite, EveryUdpTransport(), UdpTransportName).
inline auto EveryUdpTransport() { return ::testing::Values(Net::UdpTransportKind::Enet, Net::UdpTransportKind::Udp); }
inline std::string UdpTransportName(const ::testing::TestParamInfo<Net::UdpTransportKind>& info) {
    return Net::UdpTransportKindName(info.param);
}

}  // namespace MarvaneTest
