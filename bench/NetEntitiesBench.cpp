// The match runtime with a full match's entities: a host and 19 clients, each client owning its
// kart, the host one bot kart and the 20 match-player entities (each client controlling its own
// player and sending a command every fixed step, the host controlling the bot's). Every kart moves
// and turns along a scripted curve (no physics) for 60 s; its owner writes position (bound
// transform), rotation and speed as the game's kart does. Frames at 30 a second, the match
// server's rate; fixed steps at 50 a second.
//
// Prints, per run: bytes per second to and from each client (UDP payload: the runtime's packets
// with ENet's per-datagram header added on the simulated network; on loopback as sent, each
// transport's own header included),
// the updates per second each moving proxy got on each client (least and mean), and the host's
// runtime CPU time per fixed step (its poll, fixed-step work and send; the transport's own work is
// timed apart and left out), and the host's runtime with its transport (what the match server
// pays for networking: over UDP the transport's own work and its system calls included).
//
// Arguments: the clients' and the host's send rates (packets a second), the per-tick state byte
// budget, and the transport (0 simulated, 1 ENet on loopback, 2 the batched UDP transport on
// loopback; both UDP transports run paced to the real clock, since they time their links by it:
// ENet its acknowledgements and throttle, ours its keep-alives and time-outs).
//
// --callgrind (run under valgrind --tool=callgrind --collect-atstart=no; bench/callgrind-netentities
// does so): the host's hooks are counted alone, inside the steady window only (10 s measured after
// 20 s of warm-up), and the run prints its fixed steps, so the instructions per fixed step can be
// read from the profile.
// Instruction counts repeat from run to run where times on a shared machine do not.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <cstring>
#include <thread>
#include <vector>

#include "CallgrindMarkers.h"

#include "MatchBenchNet.h"
#include "netschema/MatchSchema.h"
#include "netschema/KartState.h"
#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/SpawnableEntityIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/SimulatedNetwork.h"
#include "platform/net/Transports.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

constexpr int Clients = 19;
constexpr float FrameSeconds = 1.0f / 30.0f;
constexpr double WarmUpSeconds = 5.0;
constexpr double MeasuredSeconds = 60.0;
constexpr double CallgrindMeasuredSeconds = 10.0;
// Long enough that every connection has gone round its window of packet records (256 at 15 a
// second), whose first use grows them: the counted window is the steady one.
constexpr double CallgrindWarmUpSeconds = 20.0;
bool g_callgrind = false;
// ENet's header on each of these datagrams: the peer field, then an unsequenced send command
// (command header, unsequenced group, data length).
constexpr std::size_t EnetDatagramHeaderBytes = 10;

using Clock = std::chrono::steady_clock;

using MatchBench::BenchPlayer;
using MatchBench::CpuSeconds;
using MatchBench::TimedTransport;

// The kart as its owner drives it: a curve of its own (two circles' sum, so it turns both ways),
// heading along it; position through the transform binding, rotation and speed into the state.
class BenchKart : public Net::EntityBehaviour<Marvane::IKartState> {
public:
    static inline int next = 0;
    float phase = 0.0f;
    float t = 0.0f;
    Quaternion heading = Quaternion::Identity();
    float speed = 0.0f;

    void Attached() override {
        state()->Transform().SetTransforms(transform());
        phase = static_cast<float>(next++) * 0.7f;
        state()->SetHealth(1000);
        state()->SetActive(true);
        state()->SetCanMove(true);
    }
    void FixedUpdate() override {
        if (entity() == nullptr || !entity()->IsOwner()) return;
        float dt = Engine::Time::DeltaTime();
        t += dt;
        Vector3 before = transform()->localPosition();
        Vector3 at{60.0f * std::cos(0.25f * t + phase) + 15.0f * std::cos(0.9f * t), 0.0f,
                   60.0f * std::sin(0.25f * t + phase) + 15.0f * std::sin(1.3f * t)};
        transform()->SetLocalPosition(at);
        Vector3 step = at - before;
        if (step.SqrMagnitude() > 0.0f) heading = Quaternion::LookRotation(step.Normalized());
        speed = step.Magnitude() / dt;
        // The vehicle's speed goes in every fixed step.
        state()->SetVelocityMagnitude(speed);
    }
    void SimulateOwner() override { state()->SetRotation(heading); }
};

struct Figures {
    double downBytesPerSecond = 0.0;  // per client
    double upBytesPerSecond = 0.0;
    double leastProxyRate = 0.0;
    double meanProxyRate = 0.0;
    double hostMicrosecondsPerFixedStep = 0.0;
    double transportMicrosecondsPerFixedStep = 0.0;
    bool ok = false;
};

// Brackets one of the runtime's engine hooks with a timer: subscribed around the host's own.
struct HookTimer {
    double start = 0.0;
    double seconds = 0.0;
};

// Under callgrind the host's hooks are counted only while this is set (the steady window).
bool g_counting = false;

const char* TransportName(int transport) { return transport == 0 ? "simulated" : transport == 1 ? "ENet" : "UDP"; }

Figures Run(int clientRate, int hostRate, int stateBytesPerTick, int transport) {
    const bool overUdp = transport != 0;  // a real transport on loopback
    const Net::UdpTransportKind kind = transport == 2 ? Net::UdpTransportKind::Udp : Net::UdpTransportKind::Enet;
    Engine::Debug::SetConsoleEnabled(false);
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    BenchKart::next = 0;
    engine.Scenes().RegisterTemplate("Kart_Container", [](Engine::GameObject& root) { root.AddComponent<BenchKart>(); });
    engine.Scenes().RegisterTemplate("MatchPlayerEntity",
                                     [](Engine::GameObject& root) { root.AddComponent<BenchPlayer>(); });

    Net::SimulatedNetwork network(5);
    network.SetConditions(Net::LinkConditions{0.03, 0.01, 0.0, 0.0});
    double transportSeconds = 0.0;
    Net::RuntimeSettings settings;
    settings.Schema = &Marvane::MatchSchema();
    settings.PacketsPerSecond = clientRate;
    settings.HostPacketsPerSecond = hostRate;
    settings.StateBytesPerTick = stateBytesPerTick;
    if (overUdp) {
        settings.HostBind = Net::Endpoint::Loopback(0);
        settings.ClientBind = Net::Endpoint::Loopback(0);
        settings.TransportFactory = [kind] { return Net::MakeUdpTransport(kind); };
    } else {
        settings.HostBind = Net::Endpoint::Loopback(7777);
        settings.TransportFactory = [&] { return network.CreateTransport(); };
    }

    // The clients' hooks first; the host's bracketed by the timers.
    std::vector<std::unique_ptr<Net::NetworkRuntime>> clients;
    for (int i = 0; i < Clients; ++i) clients.push_back(std::make_unique<Net::NetworkRuntime>());
    HookTimer poll, fixed, send;
    std::vector<std::pair<Engine::Event<>*, Engine::EventToken>> brackets;
    auto bracket = [&brackets](Engine::Event<>& hook, HookTimer& timer, bool begin) {
        brackets.emplace_back(&hook, 0);
        brackets.back().second = hook.Subscribe([&timer, begin] {
            if (g_counting) CALLGRIND_TOGGLE_COLLECT;
            if (begin) {
                timer.start = CpuSeconds();
            } else {
                timer.seconds += CpuSeconds() - timer.start;
            }
        });
    };
    // The hooks are the process's: the brackets go when this run does.
    struct Unsubscriber {
        std::vector<std::pair<Engine::Event<>*, Engine::EventToken>>& list;
        ~Unsubscriber() {
            for (auto& [hook, token] : list) hook->Unsubscribe(token);
        }
    } unsubscriber{brackets};
    bracket(Engine::Engine::BeforeFrame(), poll, true);
    bracket(Engine::Engine::FixedStepPhysics(), fixed, true);
    bracket(Engine::Engine::EndOfFrame(), send, true);
    Net::NetworkRuntime host;
    bracket(Engine::Engine::BeforeFrame(), poll, false);
    bracket(Engine::Engine::FixedStepPhysics(), fixed, false);
    bracket(Engine::Engine::EndOfFrame(), send, false);

    Net::RuntimeSettings hostSettings = settings;
    auto inner = hostSettings.TransportFactory;
    hostSettings.TransportFactory = [&, inner] {
        std::unique_ptr<Net::ITransport> made = inner();
        return std::make_unique<TimedTransport>(std::move(made), transportSeconds);
    };
    host.StartHost(hostSettings);
    engine.RunFrame(FrameSeconds);
    host.SceneLoaded("Arena");
    Net::Endpoint hostEndpoint = host.Transport()->LocalEndpoint();
    if (hostEndpoint.Address == 0) hostEndpoint.Address = 0x7F000001u;
    for (auto& c : clients) {
        c->StartClient(settings);
        engine.RunFrame(FrameSeconds);
        c->Connect(hostEndpoint);
    }
    Clock::time_point realStart = Clock::now();
    double clockStart = Engine::Time::RealtimeSinceStartup();
    auto frames = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FrameSeconds + 0.5); ++i) {
            engine.RunFrame(FrameSeconds);
            if (overUdp) std::this_thread::sleep_until(realStart + std::chrono::duration<double>(
                                                                    Engine::Time::RealtimeSinceStartup() - clockStart));
        }
    };
    frames(2.0);
    Figures out;
    if (host.Connections().size() != Clients) return out;
    for (auto& c : clients) c->SceneLoaded("Arena");

    std::vector<Net::NetworkEntity*> players;
    for (int i = 0; i < 20; ++i) players.push_back(host.Instantiate("MatchPlayerEntity"));
    for (auto& c : host.Connections()) {
        std::uint32_t seat = c->Id().Number - 2;
        if (seat < players.size()) players[seat]->AssignControl(*c);
    }
    players.back()->TakeControl();
    host.Instantiate("Kart_Container");
    for (auto& c : clients) c->Instantiate("Kart_Container");
    frames(g_callgrind ? CallgrindWarmUpSeconds : WarmUpSeconds);

    auto bytes = [&](bool down) {
        std::uint64_t total = 0, datagrams = 0;
        for (auto& c : clients) {
            const Net::TransportStats& s = c->Transport()->Stats();
            total += down ? s.BytesReceived : s.BytesSent;
            datagrams += down ? s.DatagramsReceived : s.DatagramsSent;
        }
        // The simulated network carries the runtime's packets bare; ENet would add its header.
        return overUdp ? static_cast<double>(total) : static_cast<double>(total + datagrams * EnetDatagramHeaderBytes);
    };
    auto updates = [&] {
        std::vector<std::uint64_t> counts;
        for (auto& c : clients) {
            for (Net::NetworkEntity* e : c->Entities()) {
                if (!e->IsOwner() && e->SpawnableId() == Marvane::SpawnableEntityIds::Kart_Container) {
                    counts.push_back(e->UpdatesReceived());
                }
            }
        }
        return counts;
    };
    double downBefore = bytes(true), upBefore = bytes(false);
    std::vector<std::uint64_t> updatesBefore = updates();
    poll.seconds = fixed.seconds = send.seconds = 0.0;
    transportSeconds = 0.0;
    double fixedBefore = Engine::Time::FixedTime();
    const double measured = g_callgrind ? CallgrindMeasuredSeconds : MeasuredSeconds;
    if (g_callgrind) {
        CALLGRIND_ZERO_STATS;
        g_counting = true;
    }
    frames(measured);
    double fixedSteps = (Engine::Time::FixedTime() - fixedBefore) / Engine::Time::FixedDeltaTime();
    if (g_callgrind) {
        g_counting = false;
        char name[96];
        std::snprintf(name, sizeof name, "host hooks, %s, %.0f fixed steps", TransportName(transport), fixedSteps);
        CALLGRIND_DUMP_STATS_AT(name);
        std::printf("callgrind: %s, %.0f fixed steps counted\n", TransportName(transport), fixedSteps);
    }

    std::vector<std::uint64_t> updatesAfter = updates();
    if (updatesAfter.size() != updatesBefore.size() || updatesAfter.size() != static_cast<std::size_t>(Clients * Clients)) {
        return out;
    }
    double least = 1e9, sum = 0.0;
    for (std::size_t i = 0; i < updatesAfter.size(); ++i) {
        double rate = static_cast<double>(updatesAfter[i] - updatesBefore[i]) / measured;
        least = std::min(least, rate);
        sum += rate;
    }
    out.downBytesPerSecond = (bytes(true) - downBefore) / measured / Clients;
    out.upBytesPerSecond = (bytes(false) - upBefore) / measured / Clients;
    out.leastProxyRate = least;
    out.meanProxyRate = sum / static_cast<double>(updatesAfter.size());
    double hostSeconds = poll.seconds + fixed.seconds + send.seconds - transportSeconds;
    out.hostMicrosecondsPerFixedStep = hostSeconds / fixedSteps * 1e6;
    out.transportMicrosecondsPerFixedStep = transportSeconds / fixedSteps * 1e6;
    std::printf("  poll %.1f fixed %.1f send %.1f transport %.1f us per fixed step\n", poll.seconds / fixedSteps * 1e6,
                fixed.seconds / fixedSteps * 1e6, send.seconds / fixedSteps * 1e6, transportSeconds / fixedSteps * 1e6);
    out.ok = true;
    host.Shutdown();
    for (auto& c : clients) c->Shutdown();
    return out;
}

void BM_MatchEntities(benchmark::State& state) {
    int clientRate = static_cast<int>(state.range(0));
    int hostRate = static_cast<int>(state.range(1));
    int budget = static_cast<int>(state.range(2));
    int transport = static_cast<int>(state.range(3));
    Figures f;
    for (auto _ : state) {
        auto t0 = Clock::now();
        f = Run(clientRate, hostRate, budget, transport);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    if (!f.ok) {
        state.SkipWithError("the match did not come together");
        return;
    }
    state.counters["down_B_per_s_per_client"] = f.downBytesPerSecond;
    state.counters["up_B_per_s_per_client"] = f.upBytesPerSecond;
    state.counters["least_proxy_updates_per_s"] = f.leastProxyRate;
    state.counters["mean_proxy_updates_per_s"] = f.meanProxyRate;
    state.counters["host_us_per_fixed_step"] = f.hostMicrosecondsPerFixedStep;
    double withTransport = f.hostMicrosecondsPerFixedStep + f.transportMicrosecondsPerFixedStep;
    state.counters["host_with_transport_us_per_fixed_step"] = withTransport;
    std::printf("%-9s %2d/%2d Hz, %4d B/tick: down %7.0f B/s, up %6.0f B/s per client; proxy updates %5.2f/s least, "
                "%5.2f/s mean; host runtime %6.1f us per fixed step, with its transport %6.1f us\n",
                TransportName(transport), clientRate, hostRate, budget, f.downBytesPerSecond, f.upBytesPerSecond, f.leastProxyRate,
                f.meanProxyRate, f.hostMicrosecondsPerFixedStep, withTransport);
}

}  // namespace

BENCHMARK(BM_MatchEntities)
    ->ArgNames({"client_hz", "host_hz", "budget", "transport"})
    ->Args({25, 25, 1000, 0})
    ->Args({25, 25, 300, 0})
    ->Args({15, 15, 1000, 0})
    ->Args({12, 12, 1000, 0})
    ->Args({10, 10, 1000, 0})
    ->Args({10, 12, 1000, 0})
    ->Args({12, 15, 1000, 0})
    ->Args({12, 15, 1000, 1})
    ->Args({12, 15, 1000, 2})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Taken out before the benchmark library reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--callgrind") == 0) {
            g_callgrind = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (g_callgrind && RUNNING_ON_VALGRIND == 0) {
        std::fprintf(stderr, "--callgrind counts nothing outside callgrind: run bench/callgrind-netentities\n");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
