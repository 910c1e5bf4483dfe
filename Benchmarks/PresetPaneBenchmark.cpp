// The detail pane of a service with many presets: 2,000 presets in the library, 400 of them on the first
// service, whose pane is built and shown (one card per preset), then laid out. Reported: the time to build
// and show it, and the heap and resident memory it holds once shown. Offscreen, run by hand in a Release
// build: build/Benchmarks/PresetPaneBenchmark
#include <benchmark/benchmark.h>

#include <QApplication>

#include <malloc.h>

#include <memory>

#include "BenchmarkModel.h"
#include "BenchmarkProcess.h"
#include "Interfaces/ServiceDetailPane.h"

namespace {

double heapMB() { return double(::mallinfo2().uordblks) / (1024.0 * 1024.0); }

void BM_PresetPane400(benchmark::State& state) {
    const int onFirst = int(state.range(0));
    Bench bench;
    PresetLibrary library = makeLibrary(2000, 100);
    for (int i = 0; i < int(library.presets.size()); ++i)
        library.presets[std::size_t(i)].service = "Ethernet " + Text::formatInt(i < onFirst ? 1 : i % 11 + 2);
    bench.model().setPresets(library.presets);
    bench.model().setGlobals(library.globals);
    bench.model().flushLibrary();
    QCoreApplication::processEvents();

    double heap = 0, resident = 0;
    for (auto _ : state) {
        const double heapBefore = heapMB(), residentBefore = residentMB();
        auto pane = std::make_unique<ServiceDetailPane>(bench.model(), "Ethernet 1");
        pane->resize(860, 900);
        pane->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        heap = heapMB() - heapBefore;
        resident = residentMB() - residentBefore;
        pane.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["heap_mb"] = heap;
    state.counters["rss_mb"] = resident;
}
BENCHMARK(BM_PresetPane400)->Arg(400)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
