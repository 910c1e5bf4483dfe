// The scan window's engine and table over long runs on the loopback, as the application builds them (the
// real network, pings, ARP reads and control checks; every 127.x address answers there):
//   - a /20 scanned again and again: the memory after each rescan, which must stay flat once the rows are
//     all there;
//   - a /16 swept once with every address answering: the peak memory, and the longest stall of the main
//     thread (the longest gap between two turns of a 1 ms timer) from start to done.
// Run by hand in a Release build, as root (or with a widened net.ipv4.ping_group_range, for the sweep), one
// at a time (the peak memory is the process's):
//   QT_QPA_PLATFORM=offscreen build/Benchmarks/ScanRescanBenchmark --benchmark_filter=Rescan20
//   QT_QPA_PLATFORM=offscreen build/Benchmarks/ScanRescanBenchmark --benchmark_filter=Scan16
// The /20 sends 4,096 pings per rescan and the /16 opens a connection for every address and control port,
// so both run for minutes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>

#include "BenchmarkProcess.h"
#include "BenchmarkScan.h"
#include "Console/ConsoleTemplates.h"
#include "Ping/PingMonitor.h"
#include "Platform/MallocArenas.h"
#include "Platform/VendorTable.h"
#include "Scanner/ICMPSweep.h"
#include "Scanner/ScanCellDelegate.h"
#include "Scanner/ScanProbes.h"
#include "Scanner/ScanTableModel.h"
#include "Scanner/SubnetScan.h"
#include "Scanner/SubnetScanner.h"
#include "Scanner/SystemScanClock.h"
#include "Scanner/SystemScanNetwork.h"

namespace {

// The engine and its table, as the scan window holds them.
struct Window {
    SubnetScanner scanner{std::make_shared<SystemScanNetwork>([](const std::string& ip, int waitMs, const std::string& device) {
                              const auto outcome = PingMonitor::ping(ip, waitMs, device);
                              return outcome.isReply() ? std::optional<double>(outcome.ms) : std::nullopt;
                          }),
                          std::make_shared<SystemScanClock>(), [](std::string_view mac) { return VendorTable::vendor(mac); },
                          [] { return ConsoleTemplates::all(); }};
    NoSwitches switches;
    ScanTableModel model{scanner, switches};
    QTableView view;

    Window() {
        view.setModel(&model);
        view.setItemDelegate(new ScanCellDelegate(&view));
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.resize(1100, 600);
        view.show();
    }
};

// Serves the event loop until the scanner has finished `cycles` scans; the longest stall of the main
// thread meanwhile, in ms. `afterCycle` runs after each finished scan.
double runUntil(SubnetScanner& scanner, int cycles, const std::function<void(int)>& afterCycle = {}) {
    int seen = scanner.cycles();
    const auto connection = QObject::connect(&scanner, &SubnetScanner::cyclesChanged, [&] {
        if (scanner.cycles() == seen) return;
        seen = scanner.cycles();
        if (afterCycle) afterCycle(seen);
    });
    StallMeter meter;
    while (scanner.cycles() < cycles) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(connection);
    return meter.longestMs();
}

// A /20 of the loopback, rescanned as soon as each scan is done: resident memory after each rescan.
void BM_Rescan20(benchmark::State& state) {
    if (!ScanProbes::canBindTo("lo")) {
        state.SkipWithError("cannot bind to the loopback interface here (needs root)");
        return;
    }
    const int rescans = int(state.range(0));
    const auto ips = SubnetScan::range("127.3.0.0", "127.3.15.255");
    for (auto _ : state) {
        Window window;
        window.scanner.setInterval(0);
        window.scanner.setContinuous(true);
        std::vector<double> resident, heap;
        const double cpuBefore = cpuSeconds();
        window.scanner.scan(ips, "lo", std::nullopt);
        const double stall = runUntil(window.scanner, rescans, [&](int) {
            resident.push_back(residentMB());
            heap.push_back(heapInUseMB());
        });
        window.scanner.setContinuous(false);
        state.counters["rows"] = window.model.rowCount();
        state.counters["cpu_s"] = cpuSeconds() - cpuBefore;
        state.counters["max_stall_ms"] = stall;
        state.counters["rss_mb_1"] = resident.front();
        if (resident.size() > 2) state.counters["rss_mb_2"] = resident[1];
        state.counters["rss_mb_last"] = resident.back();
        // What each rescan after the second added, on average.
        if (resident.size() > 2) {
            state.counters["growth_mb_per_rescan"] = (resident.back() - resident[1]) / double(resident.size() - 2);
            state.counters["heap_growth_mb_per_rescan"] = (heap.back() - heap[1]) / double(heap.size() - 2);
        }
        state.counters["heap_mb_last"] = heap.back();
        // What of the resident memory the allocator only kept for reuse: it hands that back here.
        ::malloc_trim(0);
        state.counters["rss_mb_trimmed"] = residentMB();
        state.counters["threads"] = statusValue("Threads:");
        const auto list = [](const std::vector<double>& figures) {
            std::string all;
            for (double mb : figures) all += std::to_string(int(mb + 0.5)) + " ";
            return all;
        };
        state.SetLabel("MB after each scan: " + list(resident) + "; heap in use: " + list(heap));
    }
}
BENCHMARK(BM_Rescan20)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A /16 of the loopback, every address answering the sweep, then checked for web servers and control ports.
void BM_Scan16(benchmark::State& state) {
    if (!ICMPSweep::available() || !ScanProbes::canBindTo("lo")) {
        state.SkipWithError("no ICMP socket or no binding to the loopback here (needs root)");
        return;
    }
    const auto ips = SubnetScan::range("127.4.0.0", "127.4.255.255");
    for (auto _ : state) {
        Window window;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        window.scanner.scan(ips, "lo", std::nullopt);
        const double stall = runUntil(window.scanner, 1);
        state.counters["wall_s"] = double(wall.elapsed()) / 1000;
        state.counters["cpu_s"] = cpuSeconds() - cpuBefore;
        state.counters["rows"] = window.model.rowCount();
        state.counters["max_stall_ms"] = stall;
        state.counters["rss_mb_done"] = residentMB();
        state.counters["peak_rss_mb"] = peakResidentMB();
    }
}
BENCHMARK(BM_Scan16)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // As the application does: a few allocator arenas however many worker threads there are.
    MallocArenas::limit(MallocArenas::applicationLimit);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
