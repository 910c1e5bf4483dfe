// The scanner's costs at the largest range (65,536 addresses). Run by hand: build with
// -DVANTREL_BUILD_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release, then build/Benchmarks/ScanBenchmark.
//
// The sweep goes to 127.1.0.0/16 on the loopback only (every 127.x address answers there). It needs an
// ICMP socket: root, or net.ipv4.ping_group_range widened for this user. The sweep's pace is the point:
// 65,536 requests at 2,000 per second are about 33 s of sending plus 1 s of listening.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "BenchmarkProcess.h"
#include "Scanner/ICMPSweep.h"
#include "Scanner/ScanMerge.h"
#include "Scanner/SubnetScan.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string>& sixteen() {
    static const auto ips = SubnetScan::range("127.1.0.0", "127.1.255.255");
    return ips;
}

void BM_SweepLoopback16(benchmark::State& state) {
    if (!ICMPSweep::available()) {
        state.SkipWithError("no ICMP socket here (needs root or a widened ping_group_range)");
        return;
    }
    for (auto _ : state) {
        std::atomic<int> replies{0};
        std::mutex lock;
        Clock::time_point firstProgress{}, lastProgress{};
        int lastHandled = 0;
        const double cpuBefore = cpuSeconds();
        const auto started = Clock::now();
        const auto result = ICMPSweep::sweep(
            sixteen(), "lo", 2000, 1.0,
            [&](int handled) {
                const std::lock_guard guard(lock);
                if (firstProgress == Clock::time_point{}) firstProgress = Clock::now();
                lastProgress = Clock::now();
                lastHandled = handled;
            },
            [&](const std::string&, double) { ++replies; });
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        const double sending = std::chrono::duration<double>(lastProgress - started).count();
        state.counters["wall_s"] = wall;
        state.counters["cpu_s"] = cpuSeconds() - cpuBefore;
        state.counters["replies"] = double(result.size());
        state.counters["reply_calls"] = replies.load();
        state.counters["sent_per_s"] = sending > 0 ? lastHandled / sending : 0;
        state.counters["estimate_s"] = SubnetScan::estimatedSeconds(int(sixteen().size()));
    }
}
BENCHMARK(BM_SweepLoopback16)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

ScanMerge::Context context(int cycles) {
    return {cycles, std::chrono::system_clock::now(), Clock::now(), [](std::string_view mac) -> std::optional<std::string> {
                return mac.starts_with("00:1b") ? std::optional<std::string>("ATRON electronic GmbH") : std::nullopt;
            }};
}

std::map<std::string, ScannedDevice> findingsFor(const std::vector<std::string>& ips) {
    std::map<std::string, ScannedDevice> findings;
    const auto now = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < ips.size(); ++i)
        findings.emplace(ips[i], ScannedDevice(ips[i], i % 3 ? std::optional<std::string>("00:1b:2c:00:00:01") : std::nullopt,
                                               std::nullopt, i % 5 ? std::optional<double>(1.5) : std::nullopt, std::nullopt, now));
    return findings;
}

// The merge at the end of a cycle: 65,536 findings into 65,536 known rows.
void BM_Merge65536Known(benchmark::State& state) {
    const auto findings = findingsFor(sixteen());
    std::vector<ScannedDevice> first;
    ScanMerge::merge(first, findings, {}, context(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ScannedDevice> devices = first;
        state.ResumeTiming();
        const auto fresh = ScanMerge::merge(devices, findings, {}, context(1));
        benchmark::DoNotOptimize(fresh);
    }
}
BENCHMARK(BM_Merge65536Known)->Unit(benchmark::kMillisecond);

// The first cycle of a range: 65,536 findings, all new.
void BM_Merge65536New(benchmark::State& state) {
    const auto findings = findingsFor(sixteen());
    for (auto _ : state) {
        std::vector<ScannedDevice> devices;
        const auto fresh = ScanMerge::merge(devices, findings, {}, context(0));
        benchmark::DoNotOptimize(fresh);
    }
}
BENCHMARK(BM_Merge65536New)->Unit(benchmark::kMillisecond);

// Every reply of a sweep shown live, in the batches the engine hands over (about 50 ms of replies at
// 2,000 per second, in sending order).
void BM_LiveRows65536(benchmark::State& state) {
    const std::size_t batch = std::size_t(state.range(0));
    for (auto _ : state) {
        std::vector<ScannedDevice> devices;
        std::unordered_set<std::string> added;
        std::vector<ScanMerge::LiveUpdate> updates;
        for (const auto& ip : sixteen()) {
            updates.push_back({ip, std::nullopt, 1.0});
            if (updates.size() == batch) {
                ScanMerge::showLive(devices, updates, added, context(0));
                updates.clear();
            }
        }
        ScanMerge::showLive(devices, updates, added, context(0));
        benchmark::DoNotOptimize(devices);
    }
}
BENCHMARK(BM_LiveRows65536)->Arg(100)->Arg(1)->Unit(benchmark::kMillisecond);

// One live update in a table of 65,536 rows: a reply for a known row (changed in place), and a new row.
void BM_OneLiveUpdateAt65536(benchmark::State& state) {
    const bool insert = state.range(0) != 0;
    std::vector<ScannedDevice> full;
    ScanMerge::merge(full, findingsFor(sixteen()), {}, context(0));
    std::vector<ScannedDevice> missingOne = full;
    missingOne.erase(missingOne.begin() + 32768);
    const std::string ip = full[32768].ip;
    std::vector<ScannedDevice> devices = insert ? missingOne : full;
    for (auto _ : state) {
        std::unordered_set<std::string> added;
        const auto changes = ScanMerge::showLive(devices, {{ip, std::nullopt, 2.0}}, added, context(1));
        benchmark::DoNotOptimize(changes);
        if (insert) {
            state.PauseTiming();
            devices = missingOne;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_OneLiveUpdateAt65536)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
