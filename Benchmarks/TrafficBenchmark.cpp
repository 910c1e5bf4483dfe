// The traffic monitor's work on the main thread each second, and the chart's. "Apply" is one reading of
// twelve interfaces taken in, with full histories and error windows; "ChartUpdate" replaces the chart's
// four series of 60 points (download and upload, each a line over an area), "ChartUpdateAndPaint" also
// draws the chart as the screen would; "Tick" is a reading applied and the chart updated and drawn;
// "ChartUpdateQuiet" is the update of an interface whose minute did not change.
// Offscreen: QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>

#include "Interfaces/TrafficChart.h"
#include "Interfaces/TrafficSampler.h"

namespace {

TrafficSampler::Reading reading(int step) {
    TrafficSampler::Reading r;
    for (int i = 0; i < 12; ++i) {
        InterfaceCounters c;
        c.rxBytes = std::uint64_t(step) * 1250000u * std::uint64_t(i + 1);
        c.txBytes = std::uint64_t(step) * 250000u * std::uint64_t(i + 1);
        c.rxPackets = c.rxBytes / 1000;
        c.txPackets = c.txBytes / 1000;
        c.rxErrors = std::uint64_t(step / 7);
        c.mtu = 1500;
        r["en" + std::to_string(i)] = c;
    }
    return r;
}

TrafficHistory fullHistory(int phase) {
    TrafficHistory history(60);
    for (int i = 0; i < 60; ++i)
        history.append({6e6 + 5e6 * std::sin((i + phase) / 6.0), 1.5e6 + 1e6 * std::cos((i + phase) / 5.0)});
    return history;
}

void BM_TrafficApply(benchmark::State& state) {
    TrafficSampler sampler;
    int step = 0;
    for (; step < 62; ++step) sampler.apply(reading(step), step);
    for (auto _ : state) {
        sampler.apply(reading(step), step);
        ++step;
        benchmark::DoNotOptimize(sampler.recentErrors());
    }
}
BENCHMARK(BM_TrafficApply)->Unit(benchmark::kMicrosecond);

void BM_ChartUpdate(benchmark::State& state) {
    TrafficChart chart;
    chart.resize(640, 110);
    const TrafficHistory a = fullHistory(0), b = fullHistory(1);
    bool flip = false;
    for (auto _ : state) {
        chart.showHistory(flip ? a : b);
        flip = !flip;
    }
}
BENCHMARK(BM_ChartUpdate)->Unit(benchmark::kMicrosecond);

// A quiet interface: each second brings the same flat minute again.
void BM_ChartUpdateQuiet(benchmark::State& state) {
    TrafficChart chart;
    chart.resize(640, 110);
    TrafficHistory flat(60);
    for (int i = 0; i < 60; ++i) flat.append({1000, 200});
    for (auto _ : state) chart.showHistory(flat);
}
BENCHMARK(BM_ChartUpdateQuiet)->Unit(benchmark::kMicrosecond);

void BM_ChartUpdateAndPaint(benchmark::State& state) {
    TrafficChart chart;
    chart.resize(640, 110);
    chart.show();
    const TrafficHistory a = fullHistory(0), b = fullHistory(1);
    bool flip = false;
    for (auto _ : state) {
        chart.showHistory(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(chart.grab());
    }
}
BENCHMARK(BM_ChartUpdateAndPaint)->Unit(benchmark::kMillisecond);

void BM_TrafficTick(benchmark::State& state) {
    TrafficSampler sampler;
    int step = 0;
    for (; step < 62; ++step) sampler.apply(reading(step), step);
    TrafficChart chart;
    chart.resize(640, 110);
    chart.show();
    for (auto _ : state) {
        sampler.apply(reading(step), step);
        ++step;
        chart.showHistory(sampler.history().at("en3"));
        benchmark::DoNotOptimize(chart.grab());
    }
}
BENCHMARK(BM_TrafficTick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
