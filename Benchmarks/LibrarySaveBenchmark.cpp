// What a change of the preset library costs (encoding plus the atomic write at the end of the turn), what an
// import of a large file costs (at two sizes ten times apart; the list published once, one write at the
// end), and the main thread's share of a refresh (taking the
// network state read on the worker and publishing it). The model is built as the application builds it,
// in a temporary home; no tool runs, the network state is handed in. Run by hand:
//   build-bench/Benchmarks/LibrarySaveBenchmark
// Files go to $TMPDIR (the disk's fsync cost is part of a save).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <memory>

#include "BenchmarkModel.h"
#include "Library/PresetLibrary.h"

namespace {

void loadLibrary(AppModel& model, const PresetLibrary& library) {
    model.setPresets(library.presets);
    model.setGlobals(library.globals);
}

// One save as a change makes it: the whole library encoded and written atomically.
void BM_LibrarySave(benchmark::State& state) {
    Bench bench;
    loadLibrary(bench.model(), makeLibrary(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    const auto globals = bench.model().globals();
    for (auto _ : state) {
        bench.model().setGlobals(globals);
        bench.model().flushLibrary();
    }
    const qint64 size = QFile(bench.model().storePath()).size();
    state.counters["file_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LibrarySave)->Args({1000, 100})->Unit(benchmark::kMillisecond);

// The encoding half of a save alone.
void BM_EncodedLibrary(benchmark::State& state) {
    Bench bench;
    loadLibrary(bench.model(), makeLibrary(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) benchmark::DoNotOptimize(bench.model().encodedLibrary());
}
BENCHMARK(BM_EncodedLibrary)->Args({1000, 100})->Unit(benchmark::kMillisecond);

// Importing a file of that size into an empty library: each record published, the file written once.
void BM_ImportLibrary(benchmark::State& state) {
    Bench bench;
    const PresetLibrary library = makeLibrary(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bench.ui().file = bench.path("import.json");
    {
        QFile file(bench.ui().file);
        file.open(QIODevice::WriteOnly);
        const std::string bytes = *PresetLibrary::encode(library);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::chrono::steady_clock::duration importing{};
    for (auto _ : state) {
        state.PauseTiming();
        loadLibrary(bench.model(), PresetLibrary{});
        bench.model().flushLibrary();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bench.model().importPresets();
        bench.model().flushLibrary();
        importing += std::chrono::steady_clock::now() - start;
    }
    // Flat from one size to the next when the import is linear.
    const double records = double(library.presets.size() + library.globals.size()) * double(state.iterations());
    state.counters["us_per_record"] = std::chrono::duration<double, std::micro>(importing).count() / records;
}
BENCHMARK(BM_ImportLibrary)->Args({1000, 100})->Args({10000, 1000})->Iterations(3)->Unit(benchmark::kMillisecond);

// The main thread's share of one refresh: starting it, then taking the worker's snapshot and publishing
// it. The worker's own time is not counted. "changed" alternates two snapshots whose addresses differ,
// so every service list is replaced and renames are looked for; otherwise the same state comes back.
void BM_PublishSnapshot(benchmark::State& state) {
    const int services = static_cast<int>(state.range(0));
    const bool changed = state.range(1) != 0;
    Bench bench(services);
    loadLibrary(bench.model(), makeLibrary(200, 20));
    const NetworkReader::Snapshot snapshots[] = {makeSnapshot(services, 0), makeSnapshot(services, 1)};
    int turn = 0;
    for (auto _ : state) {
        bench.setSnapshot(snapshots[changed ? (++turn % 2) : 0]);
        const auto t0 = std::chrono::steady_clock::now();
        bench.model().refresh();
        const auto t1 = std::chrono::steady_clock::now();
        QThreadPool::globalInstance()->waitForDone();
        const auto t2 = std::chrono::steady_clock::now();
        while (bench.model().refreshing()) QCoreApplication::processEvents();
        const auto t3 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
        bench.flushDeletes();
    }
    state.SetLabel(changed ? "changed" : "unchanged");
}
BENCHMARK(BM_PublishSnapshot)
    ->ArgNames({"services", "changed"})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Args({50, 0})
    ->Args({50, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
