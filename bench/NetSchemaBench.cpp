// Encodes and decodes a state update of 20 karts with every property changed: the largest state
// update a match sends. Prints the bytes of one such update and the time to encode plus decode it.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "netschema/KartState.h"
#include "platform/net/BitStream.h"

namespace {

using Marvane::KartState;

constexpr int Karts = 20;
// Ten low bits set (1024 - 1 = 1023), as many as the values Move sets on each kart.
constexpr std::uint32_t AllProperties = (1u << 10) - 1u;

// WriteUpdate reads the owners and ReadUpdate fills the proxies, so decoding never overwrites the
// source values. Both arrays are walked in index order, and that order alone pairs a written kart
// with its reader here.
struct Match {
    std::array<std::unique_ptr<KartState>, Karts> owners;
    std::array<std::unique_ptr<KartState>, Karts> proxies;

    Match() {
        for (int i = 0; i < Karts; ++i) {
            owners[static_cast<std::size_t>(i)] = std::make_unique<KartState>();
            proxies[static_cast<std::size_t>(i)] = std::make_unique<KartState>();
        }
    }

    // Every kart somewhere along a curve, turning, with its items and flags set.
    void Move(float t) {
        for (int i = 0; i < Karts; ++i) {
            KartState& kart = *owners[static_cast<std::size_t>(i)];
            // One radian apart per kart, so the karts hold different positions and turns at the
            // same t.
            float a = t + static_cast<float>(i);
            kart.Transform().SetPosition(
                {100.0f * std::cos(a), 2.0f + 0.1f * std::sin(3.0f * a), 100.0f * std::sin(a)});
            // A turn of a radians about the y axis: the half angles keep the quaternion at unit
            // length, since sin² + cos² = 1.
            kart.SetRotation({0.0f, std::sin(a / 2), 0.0f, std::cos(a / 2)});
            kart.SetHealth(100 + i * 50);
            // Runs from -1 (karts 0, 8 and 16) to 6 (karts 7 and 15).
            kart.SetWeapon(i % 8 - 1);
            kart.SetBooster(100 + i % 5);
            kart.SetActive(true);
            kart.SetInvincible(i % 2 == 0);
            kart.SetCanMove(true);
            kart.SetEnginePitch(std::sin(a) * 2.5f);
            kart.SetVelocityMagnitude(20.0f + std::cos(a) * 5.0f);
        }
    }
};

// Starts the writer afresh, so one writer serves every iteration and the count covers this update
// alone. Flush comes before the count and before callers take Data().
std::size_t EncodeAll(Match& match, Net::BitWriter& writer) {
    writer.Reset();
    for (auto& kart : match.owners) kart->WriteUpdate(writer, AllProperties);
    writer.Flush();
    return writer.BytesWritten();
}

bool DecodeAll(Match& match, std::span<const std::uint8_t> bytes) {
    Net::BitReader reader(bytes);
    bool ok = true;
    // ReadUpdate stands left of && so that it still runs after an earlier kart has failed; the
    // other way round, the remaining karts would be skipped.
    for (auto& kart : match.proxies) ok = kart->ReadUpdate(reader).has_value() && ok;
    return ok;
}

void TwentyKartUpdate(benchmark::State& state) {
    Match match;
    Net::BitWriter writer(1200);
    float t = 0.0f;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // t moves on before each encode, so successive updates carry fresh values; this time is
        // part of the figure.
        match.Move(t += 0.02f);
        bytes = EncodeAll(match, writer);
        bool ok = DecodeAll(match, writer.Data());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.counters["bytes_per_update"] = static_cast<double>(bytes);
    // One update per iteration: the library multiplies the 1.0 by the iterations and divides by
    // the elapsed time.
    state.counters["updates_per_second"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(TwentyKartUpdate);

void TwentyKartEncodeOnly(benchmark::State& state) {
    Match match;
    Net::BitWriter writer(1200);
    float t = 0.0f;
    for (auto _ : state) {
        match.Move(t += 0.02f);
        benchmark::DoNotOptimize(EncodeAll(match, writer));
    }
}
BENCHMARK(TwentyKartEncodeOnly);

void TwentyKartDecodeOnly(benchmark::State& state) {
    Match match;
    Net::BitWriter writer(1200);
    // Encoded once outside the loop, so only decoding is timed, over the same bytes each time.
    match.Move(1.0f);
    EncodeAll(match, writer);
    for (auto _ : state) benchmark::DoNotOptimize(DecodeAll(match, writer.Data()));
}
BENCHMARK(TwentyKartDecodeOnly);

// The moving of the karts alone, to subtract from the full figure.
void TwentyKartMoveOnly(benchmark::State& state) {
    Match match;
    float t = 0.0f;
    for (auto _ : state) {
        match.Move(t += 0.02f);
        // Makes the compiler treat the karts' stores as observed, so the moving isn't optimised
        // away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TwentyKartMoveOnly);

}  // namespace

int main(int argc, char** argv) {
    Match match;
    Net::BitWriter writer(1200);
    match.Move(0.5f);
    std::size_t bytes = EncodeAll(match, writer);
    bool ok = DecodeAll(match, writer.Data());
    std::printf("20-kart state update, every property: %zu bytes (%zu bits), decoded %s\n", bytes, writer.BitsWritten(),
                ok ? "whole" : "WITH ERRORS");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The exit code reflects the single decode above, not those inside the benchmarks.
    return ok ? 0 : 1;
}
