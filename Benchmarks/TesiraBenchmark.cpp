// The Tesira client's refresh of one 64-channel level and mute block (128 queries, one in flight at a
// time) against the fake server answering each line 1 ms or 20 ms late, or at once: the wall time of one
// refresh. The poll's period is one second plus this. The fake runs on the same thread. Run by hand:
//   build/Benchmarks/TesiraBenchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

#include "Audio/TesiraClient.h"
#include "Tesira/FakeTesira.h"

namespace {

// Runs the event loop until the condition holds; a timer wakes it at least every 50 ms to look at the time.
bool waitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(50);
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_Refresh64Channels(benchmark::State& state) {
    FakeTesira fake;
    fake.blocks = {{"Matrix", 64, true, true, -100.0, 12.0, {}, {}, {}, {}, {}}};
    fake.otherAliases.clear();
    TesiraClient client;
    client.connectTo(fake.host());
    if (!waitFor([&] { return client.status().kind == TesiraClient::Status::Kind::connected && !client.probing(); },
                         60000) ||
        !client.selected()) {
        state.SkipWithError("discovery did not end");
        return;
    }
    // The refresh that follows the selection, out of the way.
    waitFor([&] { return client.block("Matrix")->mutes.size() == 64; }, 60000);
    fake.knobs.delayMs = int(state.range(0));
    for (auto _ : state) {
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        client.refreshSelected([&] { done = true; });
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["queries"] = 128;
}

}  // namespace

BENCHMARK(BM_Refresh64Channels)->Arg(0)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
