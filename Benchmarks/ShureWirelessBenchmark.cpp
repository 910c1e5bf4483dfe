// What the Shure wireless code costs. Run by hand (Release build, -DVANTREL_BUILD_BENCHMARKS=ON):
//   build-bench/Benchmarks/ShureWirelessBenchmark
// - Splitter: 1 MB of receiver replies fed in random chunks of 1 to 4,096 bytes (bytes_per_second).
// - Search: the manager's search over 50 fake receivers on 127.0.45.1 to .50, port 2202, listed in the
//   stand-in's ARP table with Shure MAC addresses (wall time per search).
// - Metering: 10 receivers × 4 channels sampling every 200 ms, the fakes in processes of their own
//   (shure-fake); main_ms_per_s is the main thread's CPU time per second of wall time.
// Everything goes to loopback addresses only.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <memory>
#include <random>

#include "Audio/ShureWirelessManager.h"
#include "Platform/Defaults.h"
#include "Shure/FakeShureReceiver.h"

namespace {

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_SplitterMegabyte(benchmark::State& state) {
    const std::string messages =
        "< REP 1 CHAN_NAME {Vocal 1  } >\r\n< REP 1 AUDIO_GAIN 030 >\r\n< SAMPLE 1 ALL AX 102 035 >\r\n"
        "< REP NET_SETTINGS SC MANUAL 192.168.001.050 255.255.255.000 192.168.001.001 00:0E:DD:11:22:33 >\r\n";
    std::string stream;
    while (stream.size() < 1'000'000) stream += messages;
    std::mt19937 random(44);
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < stream.size();) {
        at += std::uniform_int_distribution<std::size_t>(1, 4096)(random);
        cuts.push_back(std::min(at, stream.size()));
    }
    std::size_t bodies = 0;
    for (auto _ : state) {
        ShureWireless::Splitter splitter;
        std::size_t from = 0;
        for (std::size_t cut : cuts) {
            for (auto& body : splitter.feed(std::string_view(stream).substr(from, cut - from)))
                bodies += ShureWireless::parse(body) ? 1 : 0;
            from = cut;
        }
    }
    benchmark::DoNotOptimize(bodies);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_SplitterMegabyte)->Unit(benchmark::kMillisecond);

void BM_SearchOverFakes(benchmark::State& state) {
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    const QString toolRoot = QStringLiteral(VANTREL_TOOL_ROOT_BUILD);
    qputenv("VANTREL_TOOL_ROOT", toolRoot.toUtf8());
    qputenv("VANTREL_SIM_STATE", (dir.path() + "/state.json").toUtf8());
    std::vector<std::unique_ptr<FakeShureReceiver>> fakes;
    QStringList neighbours{"ctl", "neighbour"};
    for (int i = 1; i <= 50; ++i) {
        const QString ip = QStringLiteral("127.0.45.%1").arg(i);
        auto fake = std::make_unique<FakeShureReceiver>(i % 2 ? "ULXD4Q" : "AD4D");
        if (!fake->listen(QHostAddress(ip), ShureWireless::port)) {
            state.SkipWithError("port 2202 on 127.0.45.x is taken");
            return;
        }
        fakes.push_back(std::move(fake));
        neighbours << ip << QStringLiteral("0:e:dd:0:1:%1").arg(i, 0, 16) << "lo0";
    }
    const QString macnetsim = QStringLiteral(VANTREL_TOOL_ROOT_BUILD "/../Tools/macnetsim");
    QProcess::execute(macnetsim, {"ctl", "reset"});
    QProcess::execute(macnetsim, neighbours);

    ShureWirelessManager manager;
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&manager, &ShureWirelessManager::foundChanged, &loop, &QEventLoop::quit);
        manager.search();
        loop.exec();
        if (manager.found().size() != 50) state.SkipWithError("not every fake was found");
    }
}
BENCHMARK(BM_SearchOverFakes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_MeteringMainThread(benchmark::State& state) {
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    const QString fakeProgram = QStringLiteral(VANTREL_TOOL_ROOT_BUILD "/../Tools/fakes/Shure/shure-fake");
    std::vector<std::unique_ptr<QProcess>> fakes;
    for (int i = 1; i <= 10; ++i) {
        auto process = std::make_unique<QProcess>();
        process->start(fakeProgram, {"--listen", QStringLiteral("127.0.45.%1").arg(100 + i), "--model", "ULXD4Q"});
        if (!process->waitForReadyRead(10000)) {
            state.SkipWithError("shure-fake did not start");
            return;
        }
        fakes.push_back(std::move(process));
    }
    for (auto _ : state) {
        ShureWirelessManager manager;
        for (int i = 1; i <= 10; ++i) {
            ShureReceiverClient* client = manager.add(QStringLiteral("127.0.45.%1").arg(100 + i));
            client->setMetering(true);
            client->start();
        }
        long long changes = 0;
        for (ShureReceiverClient* client : manager.clients())
            QObject::connect(client, &ShureReceiverClient::receiverChanged, client, [&] { ++changes; });
        runFor(2000);  // connected, metering at 200 ms
        const long long before = changes;
        const double cpuBefore = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        runFor(5000);
        const double seconds = double(wall.elapsed()) / 1000.0;
        state.counters["main_ms_per_s"] = (threadCpuMs() - cpuBefore) / seconds;
        state.counters["updates_per_s"] = double(changes - before) / seconds;
        for (ShureReceiverClient* client : manager.clients()) client->stop();
        runFor(500);
    }
    for (auto& process : fakes) {
        process->kill();
        process->waitForFinished();
    }
}
BENCHMARK(BM_MeteringMainThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
