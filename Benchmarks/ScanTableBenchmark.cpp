// The scan table while a /16 fills it: 65,536 rows arrive from the scanner (from a fake sweep that answers
// at 8,000 addresses a second, four times the real sweep's pace) into the table model with its view shown,
// then a rescan updates every row. The figure that matters is the longest stall of the main thread, taken
// as the longest gap between two turns of a 1 ms timer. Run by hand in a Release build:
//   QT_QPA_PLATFORM=offscreen build/Benchmarks/ScanTableBenchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "BenchmarkScan.h"
#include "Scanner/ScanCellDelegate.h"
#include "Scanner/ScanTableModel.h"
#include "Scanner/SubnetScan.h"
#include "Scanner/SubnetScanner.h"
#include "Scanner/SystemScanClock.h"

namespace {

// Every address answers the sweep; nothing else answers.
class AnsweringNetwork : public ScanNetwork {
public:
    int round = 0;
    bool canBind(const std::string&) override { return true; }
    bool canSweep() override { return true; }
    std::map<std::string, double> sweep(const std::vector<std::string>& ips, const std::string&, int, double,
                                        const Progress& onProgress, const Reply& onReply) override {
        std::map<std::string, double> out;
        const double ms = 0.5 + round;
        for (std::size_t i = 0; i < ips.size(); ++i) {
            onReply(ips[i], ms);
            out.emplace(ips[i], ms);
            if (i % 80 == 79) {
                onProgress(int(i + 1));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        onProgress(int(ips.size()));
        return out;
    }
    std::optional<double> probe(const std::string&, const std::string&, const std::optional<std::string>&) override {
        return std::nullopt;
    }
    std::string arpTable(const std::string&) override { return {}; }
    // The checks wait for connections in earnest (hundreds of milliseconds per batch); here they take a
    // fifth of a second, so that their results do not land in the same turn as the step before them.
    std::map<std::string, int> webPorts(const std::vector<std::string>&) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return {};
    }
    std::vector<int> openPairs(const std::vector<Pair>&, int) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return {};
    }
    std::optional<std::string> readGreeting(const std::string&, int, int) override { return std::nullopt; }
    std::optional<QVariant> shureStatus(const std::string&, double) override { return std::nullopt; }
};

// Runs one scan to its end and returns the longest gap between two turns of the event loop, in ms.
double scanAndMeasure(SubnetScanner& scanner, const std::vector<std::string>& ips) {
    StallMeter meter;
    scanner.scan(ips, "fake0", std::nullopt);
    while (scanner.phase().kind != ScanPhase::Kind::done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return meter.longestMs();
}

void BM_ScanTable65536(benchmark::State& state) {
    const auto ips = SubnetScan::range("10.0.0.0", "10.0.255.255");
    for (auto _ : state) {
        auto network = std::make_shared<AnsweringNetwork>();
        SubnetScanner scanner(network, std::make_shared<SystemScanClock>(), [](std::string_view) { return std::nullopt; },
                              [] { return std::vector<ConsoleTemplate>(); });
        NoSwitches switches;
        ScanTableModel model(scanner, switches);
        QTableView view;
        view.setModel(&model);
        view.setItemDelegate(new ScanCellDelegate(&view));
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.resize(1100, 600);
        view.show();

        QElapsedTimer total;
        total.start();
        const double insertStall = scanAndMeasure(scanner, ips);
        const double insertSeconds = double(total.elapsed()) / 1000;
        network->round = 1;
        total.restart();
        const double updateStall = scanAndMeasure(scanner, ips);
        const double updateSeconds = double(total.elapsed()) / 1000;

        state.counters["rows"] = model.rowCount();
        state.counters["insert_max_stall_ms"] = insertStall;
        state.counters["insert_scan_s"] = insertSeconds;
        state.counters["update_max_stall_ms"] = updateStall;
        state.counters["update_scan_s"] = updateSeconds;
    }
}
BENCHMARK(BM_ScanTable65536)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
