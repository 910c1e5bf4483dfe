// What reading the network-quality tool's progress costs per chunk of output: the runner reads every chunk
// as it arrives, unthrottled. Run by hand:
//   build-bench/Benchmarks/SpeedTestLiveBenchmark
#include <benchmark/benchmark.h>

#include <string>

#include "Ping/SpeedTest.h"

namespace {

std::string frames(int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "\x1b[2KDownlink: 151.836 Mbps, 1123 RPM - Uplink: 25.321 Mbps, " + std::to_string(900 + i) + " RPM\r";
    return out;
}

void BM_ParseLive(benchmark::State& state) {
    const std::string chunk = frames(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(SpeedTest::parseLive(chunk));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
}
BENCHMARK(BM_ParseLive)->Arg(1)->Arg(16)->Arg(256);

// A chunk that holds no complete progress line is read to its start.
void BM_ParseLiveNoFrame(benchmark::State& state) {
    const std::string chunk(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) benchmark::DoNotOptimize(SpeedTest::parseLive(chunk));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
}
BENCHMARK(BM_ParseLiveNoFrame)->Arg(8192);

}  // namespace

BENCHMARK_MAIN();
