// The match runtime's own cost on the host: a host and 19 clients on the simulated network
// (manual clock, 30 frames a second, 30 ms latency), the host sending one reliable event to all
// clients every frame and each client one relayed event a second. Timed per frame: the host's
// poll (receive, acknowledge, relay, dispatch) and its send; the clients' work is not timed.
// Prints the host's runtime time per frame and the bytes per second to and from each client
// (UDP payload as the runtime sends it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "netschema/MatchSchema.h"
#include "netschema/DamageEvent.h"
#include "netschema/ObjectiveChanged.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/SimulatedNetwork.h"

namespace {

constexpr int Clients = 19;
constexpr double FrameSeconds = 1.0 / 30.0;

void BM_HostRuntimeFrame(benchmark::State& state) {
    Engine::Debug::SetConsoleEnabled(false);
    Engine::EngineOptions options;
    options.manualClock = true;
    Engine::Engine engine(options);
    Net::SimulatedNetwork network(3);
    network.SetConditions(Net::LinkConditions{0.03, 0.0, 0.0, 0.0});
    Net::RuntimeSettings settings;
    settings.Schema = &Marvane::MatchSchema();
    settings.TransportFactory = [&] { return network.CreateTransport(); };
    settings.HostBind = Net::Endpoint::Loopback(7777);

    Net::NetworkRuntime host;
    std::vector<std::unique_ptr<Net::NetworkRuntime>> clients;
    host.StartHost(settings);
    for (int i = 0; i < Clients; ++i) {
        clients.push_back(std::make_unique<Net::NetworkRuntime>());
        clients.back()->StartClient(settings);
        clients.back()->Connect(Net::Endpoint::Loopback(7777));
    }
    auto step = [&](bool timeHost, double& hostSeconds) {
        engine.AdvanceManualClock(FrameSeconds);
        for (auto& c : clients) c->Poll();
        auto t0 = std::chrono::steady_clock::now();
        host.Poll();
        host.MakeCurrent();
        Marvane::ObjectiveChanged::Post(Marvane::EventTargets::Others, 1, 60, false);
        host.SendPackets();
        auto t1 = std::chrono::steady_clock::now();
        if (timeHost) hostSeconds += std::chrono::duration<double>(t1 - t0).count();
        for (auto& c : clients) c->SendPackets();
    };
    double ignored = 0.0;
    for (int i = 0; i < 90; ++i) step(false, ignored);
    if (host.Connections().size() != Clients) {
        state.SkipWithError("clients did not connect");
        return;
    }

    std::uint64_t downBefore = 0, upBefore = 0;
    for (auto& c : clients) {
        downBefore += c->Transport()->Stats().BytesReceived;
        upBefore += c->Transport()->Stats().BytesSent;
    }
    std::int64_t frames = 0;
    double hostSeconds = 0.0;
    for (auto _ : state) {
        // Each client raises one event a second, spread over the frames.
        auto& sender = *clients[static_cast<std::size_t>(frames % 30) % Clients];
        if (frames % 30 < Clients) {
            std::uint32_t own = sender.ServerConnection()->Id().Number;
            sender.MakeCurrent();
            Marvane::DamageEvent::Post(Marvane::EventTargets::Others, Marvane::NetworkId::Make(own, 1),
                                       Marvane::NetworkId{}, 5, false, -1, true, 2);
        }
        double before = hostSeconds;
        step(true, hostSeconds);
        state.SetIterationTime(hostSeconds - before);
        ++frames;
    }
    std::uint64_t down = 0, up = 0;
    for (auto& c : clients) {
        down += c->Transport()->Stats().BytesReceived;
        up += c->Transport()->Stats().BytesSent;
    }
    double seconds = static_cast<double>(frames) * FrameSeconds;
    state.counters["host_us_per_frame"] = hostSeconds / static_cast<double>(frames) * 1e6;
    state.counters["down_B_per_s_per_client"] = static_cast<double>(down - downBefore) / seconds / Clients;
    state.counters["up_B_per_s_per_client"] = static_cast<double>(up - upBefore) / seconds / Clients;
    host.Shutdown();
    for (auto& c : clients) c->Shutdown();
}

}  // namespace

BENCHMARK(BM_HostRuntimeFrame)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
