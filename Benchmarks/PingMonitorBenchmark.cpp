// What the ping monitor costs the main thread while it pings a long list, and how many ping processes it
// starts. The pings are real (iputils' ping) and go to loopback addresses only (127.0.0.1 to
// 127.0.0.N, all answered by the loopback interface). Run by hand:
//   build-bench/Benchmarks/PingMonitorBenchmark
// Counters: main_ms_per_s is the main thread's CPU time per second of wall time; processes_per_s the
// pings completed (one process each) per second; per_target_s the mean time between two results of one
// target (about 1 s when every loop keeps its pace).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <time.h>

#include <map>

#include "Foundation/Text.h"
#include "Foundation/Uuid.h"
#include "Ping/PingMonitor.h"

namespace {

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_PingMonitorMainThread(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    PingMonitor::setTool({Ping::linuxTool, true});
    std::vector<PingTarget> list;
    for (int i = 0; i < targets; ++i)
        list.push_back(PingTarget{Uuid::random(), "", "127.0.0." + Text::formatInt(i + 1)});

    for (auto _ : state) {
        PingMonitor monitor;
        long long results = 0;
        QObject::connect(&monitor, &PingMonitor::stateChanged, &monitor, [&](const Uuid&) { ++results; });
        monitor.update(list);
        // Let every loop settle into its pace before measuring.
        QEventLoop settle;
        QTimer::singleShot(2000, &settle, &QEventLoop::quit);
        settle.exec();

        const long long before = results;
        const double cpuBefore = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        const double cpu = threadCpuMs() - cpuBefore;
        const double pings = static_cast<double>(results - before);
        state.SetIterationTime(seconds);
        state.counters["main_ms_per_s"] = cpu / seconds;
        state.counters["processes_per_s"] = pings / seconds;
        state.counters["per_target_s"] = pings > 0 ? seconds * targets / pings : 0;
        monitor.update({});
        monitor.waitForPingsInFlight();
    }
}
BENCHMARK(BM_PingMonitorMainThread)->Arg(10)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
