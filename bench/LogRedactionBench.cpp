// The debug log's redaction (DebugLogger::Sanitize) of one line of 1 KB, 10 KB and 100 KB, in three
// shapes: one word without spaces (a long id stack or an encoded payload, with a token key at its
// very end so every character is looked at as a name), a JSON reply with ticket and token members,
// and web addresses with queries separated by spaces. Only the call is timed; the line is built
// once per size.
//
// Prints the time per line and the throughput; the 100 KB line should cost about 100 times the 1 KB
// line (linear time).

#include <benchmark/benchmark.h>

#include <string>

#include "app/DebugLogger.h"

namespace {

std::string Fill(std::size_t size, const std::string& unit, const std::string& tail) {
    std::string line;
    while (line.size() + unit.size() + tail.size() <= size) line += unit;
    line += tail;
    line.resize(size, 'x');
    return line;
}

std::string WordLine(std::size_t size) { return Fill(size, "a1B2-c3_D4e5", "SessionToken=v"); }

std::string JsonLine(std::size_t size) {
    return "[" + Fill(size - 2, R"({"PlayerId":"42","SessionTicket":"T-123","EntityToken":"e.f.g","Name":"kart"},)", "") + "]";
}

std::string AddressLine(std::size_t size) {
    return Fill(size, "GET https://fn.example.net/api/EndMatch?code=s3cr3t&ticket=abc#frag ", "");
}

void Redact(benchmark::State& state, std::string (*make)(std::size_t)) {
    const std::string line = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DebugLogger::Sanitize(line));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(line.size()));
}

void BM_RedactWord(benchmark::State& state) { Redact(state, WordLine); }
void BM_RedactJson(benchmark::State& state) { Redact(state, JsonLine); }
void BM_RedactAddresses(benchmark::State& state) { Redact(state, AddressLine); }

}  // namespace

BENCHMARK(BM_RedactWord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedactJson)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedactAddresses)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
