// The DMX page's two busy widgets at the receiver's 10 Hz publish. The slot grid fills a 1080p screen and
// is painted whole with levels that change at every frame: the figure is the time of one full paint. The
// stream list holds 1,024 streams whose rates and levels change at every publish, its view shown: the
// figure is the longest stall of the main thread (the longest gap between two turns of a 1 ms timer) over
// ten seconds of publishes. Run by hand in a Release build, under a virtual X screen:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/Benchmarks/DMXViewerBenchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>

#include <chrono>
#include <string>
#include <vector>

#include "BenchmarkScan.h"
#include "DMX/DMXReceiver.h"
#include "DMX/DMXSlotGrid.h"
#include "DMX/DMXStreamList.h"

namespace {

using Clock = std::chrono::steady_clock;

DMXReceiver::Stream benchStream(int index, int round, Clock::time_point now) {
    DMXReceiver::Stream s;
    s.proto = index % 2 ? DMXFrame::Proto::artNet : DMXFrame::Proto::sACN;
    s.universe = index + 1;
    s.source = "10.0." + std::to_string(index / 250) + "." + std::to_string(index % 250 + 1);
    if (s.proto == DMXFrame::Proto::sACN) {
        s.sourceName = "Console " + std::to_string(index % 7);
        s.priority = 100;
    }
    s.slotValues.resize(512);
    for (size_t i = 0; i < s.slotValues.size(); ++i) s.slotValues[i] = static_cast<std::uint8_t>(i * 3 + round * 7 + index);
    s.fps = 40 + (round + index) % 5;
    s.lastSeen = now;
    return s;
}

void BM_SlotGridFullPaint1080p(benchmark::State& state) {
    DMXSlotGrid grid;
    grid.resize(1920 - 300, 1080 - 120);  // the page's right area on a 1080p screen
    grid.show();
    QImage target(grid.size(), QImage::Format_ARGB32_Premultiplied);
    const Clock::time_point now = Clock::now();
    int round = 0;
    double longestMs = 0;
    for (auto _ : state) {
        grid.setStream(benchStream(0, ++round, now));
        QElapsedTimer paint;
        paint.start();
        QPainter painter(&target);
        grid.render(&painter);
        painter.end();
        longestMs = std::max(longestMs, double(paint.nsecsElapsed()) / 1e6);
    }
    state.counters["longest_paint_ms"] = longestMs;
}
BENCHMARK(BM_SlotGridFullPaint1080p)->Unit(benchmark::kMillisecond)->Iterations(100);

// Ten publishes a second for ten seconds, with the event loop running between them (the view paints).
void BM_StreamList1024At10Hz(benchmark::State& state) {
    for (auto _ : state) {
        DMXStreamListModel model;
        QListView view;
        view.setModel(&model);
        view.setItemDelegate(new DMXStreamDelegate(&view));
        view.setUniformItemSizes(true);
        view.resize(300, 1080 - 120);
        view.show();
        DMXSlotGrid grid;
        grid.resize(1920 - 300, 1080 - 120);
        grid.show();

        StallMeter meter;
        double longestPublishMs = 0;
        for (int round = 0; round < 100; ++round) {
            const Clock::time_point now = Clock::now();
            std::vector<DMXReceiver::Stream> streams;
            streams.reserve(1024);
            for (int i = 0; i < 1024; ++i) streams.push_back(benchStream(i, round, now));
            QElapsedTimer publish;
            publish.start();
            model.setStreams(streams, now);
            grid.setStream(streams[0]);
            longestPublishMs = std::max(longestPublishMs, double(publish.nsecsElapsed()) / 1e6);
            QElapsedTimer turn;
            turn.start();
            while (turn.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        state.counters["max_stall_ms"] = meter.longestMs();
        state.counters["longest_publish_ms"] = longestPublishMs;
    }
}
BENCHMARK(BM_StreamList1024At10Hz)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
