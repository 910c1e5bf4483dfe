// What the Shure wireless code costs. Run by hand (Release build, -DVANTREL_BUILD_BENCHMARKS=ON):
//   build-bench/Benchmarks/ShureWirelessBenchmark     (without a display the screen is drawn offscreen;
//   or under a virtual X screen: xvfb-run -a -s "-screen 0 1280x1000x24" …)
// - Splitter: 1 MB of receiver replies fed in random chunks of 1 to 4,096 bytes (bytes_per_second).
// - Search: the manager's search over 50 fake receivers on 127.0.45.1 to .50, port 2202, listed in the
//   stand-in's ARP table with Shure MAC addresses (wall time per search).
// - Metering: 10 receivers × 4 channels sampling every 200 ms, the fakes in processes of their own
//   (shure-fake, levels moving); main_ms_per_s is the main thread's CPU time per second of wall time.
// - Screen: the same 10 receivers shown in the wireless screen, 1280 points wide and as tall as the
//   argument (1000: what one screen holds, the rest scrolled away; 4000: every section in view), for
//   5 seconds of the event loop: paint events per second on the sections, on the channel strips and on
//   every widget of the screen, the sections' redraws per second and the main thread's CPU time.
// Everything goes to loopback addresses only.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <chrono>
#include <memory>
#include <random>

#include "Audio/ShureChannelStrip.h"
#include "Audio/ShureNetworkProbe.h"
#include "Audio/ShureReceiverSection.h"
#include "Audio/ShureWirelessManager.h"
#include "Audio/ShureWirelessView.h"
#include "BenchmarkModel.h"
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

// Fake receivers in processes of their own, so that their sampling costs the main thread nothing: one
// per address 127.0.45.<first> onwards, the first on a free port, the others on the same one. Their
// levels move, so that every sample changes what the meters show.
class FakeFleet {
public:
    FakeFleet(int first, int count, const QString& model) {
        const QString program = QStringLiteral(VANTREL_TOOL_ROOT_BUILD "/../Tools/fakes/Shure/shure-fake");
        for (int i = 0; i < count; ++i) {
            auto process = std::make_unique<QProcess>();
            process->start(program, {"--listen", QStringLiteral("127.0.45.%1").arg(first + i), "--port",
                                     QString::number(m_port), "--model", model, "--moving"});
            // "ULXD4Q on 127.0.45.121:40417"
            if (!process->waitForReadyRead(10000)) return;
            const QByteArray line = process->readLine().trimmed();
            const quint16 port = line.mid(line.lastIndexOf(':') + 1).toUShort();
            if (port == 0 || (m_port != 0 && port != m_port)) return;
            m_port = port;
            m_hosts << QStringLiteral("127.0.45.%1").arg(first + i);
            m_processes.push_back(std::move(process));
        }
    }
    ~FakeFleet() {
        for (auto& process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }
    // Fewer than asked when one of them did not start.
    QStringList hosts() const { return m_hosts; }
    quint16 port() const { return m_port; }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QStringList m_hosts;
    quint16 m_port = 0;
};

ShureWirelessManager::Options managerOptions(quint16 port) {
    ShureWirelessManager::Options options;
    options.port = port;
    options.quitWait = [] {};
    return options;
}

void BM_MeteringMainThread(benchmark::State& state) {
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    FakeFleet fakes(101, 10, "ULXD4Q");
    if (fakes.hosts().size() != 10) {
        state.SkipWithError("shure-fake did not start");
        return;
    }
    for (auto _ : state) {
        ShureWirelessManager manager(managerOptions(fakes.port()));
        for (const QString& host : fakes.hosts()) {
            ShureReceiverClient* client = manager.add(host);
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
}
BENCHMARK(BM_MeteringMainThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    long long sections = 0, strips = 0, widgets = 0;

    void watch(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* widget : root->findChildren<QWidget*>()) widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++widgets;
            if (qobject_cast<ShureChannelStrip*>(watched)) ++strips;
            else if (qobject_cast<ShureReceiverSection*>(watched)) ++sections;
        }
        return false;
    }
};

// Every section connected, showing four strips whose audio meters have had a sample.
bool metering(const ShureWirelessView& view, int receivers) {
    const auto sections = view.sections();
    if (int(sections.size()) != receivers) return false;
    for (ShureReceiverSection* section : sections) {
        if (section->stripCount() != 4) return false;
        for (int channel = 1; channel <= 4; ++channel)
            if (!section->strip(channel)->shown().audio.fraction) return false;
    }
    return true;
}

void BM_ScreenAt200ms(benchmark::State& state) {
    FakeFleet fakes(121, 10, "ULXD4Q");
    if (fakes.hosts().size() != 10) {
        state.SkipWithError("shure-fake did not start");
        return;
    }
    for (auto _ : state) {
        Bench bench;
        ShureWirelessManager manager(managerOptions(fakes.port()));
        ShureReceiverSection::Options sectionOptions;
        using Done = std::function<void(std::optional<ShureNetworkProbe::Result>)>;
        sectionOptions.probe = [port = fakes.port()](const QString& host, double timeout, Done done) {
            ShureNetworkProbe::probe(host, timeout, std::move(done), {port, std::chrono::milliseconds(3000), nullptr});
        };
        ShureWirelessView view(bench.model(), manager, sectionOptions);
        view.resize(1280, int(state.range(0)));
        view.show();
        for (const QString& host : fakes.hosts()) manager.add(host);
        long long changes = 0;
        for (ShureReceiverClient* client : manager.clients())
            QObject::connect(client, &ShureReceiverClient::receiverChanged, client, [&] { ++changes; });
        QElapsedTimer warmUp;
        warmUp.start();
        while (!metering(view, 10) && warmUp.elapsed() < 20000) runFor(100);
        if (!metering(view, 10)) {
            state.SkipWithError("the receivers did not meter in 20 seconds");
            return;
        }
        runFor(1000);  // the probes' badges in place

        PaintCounter paints;
        paints.watch(&view);
        auto redraws = [&] {
            long long sum = 0;
            for (ShureReceiverSection* section : view.sections()) sum += section->redraws();
            return sum;
        };
        const long long redrawsBefore = redraws(), changesBefore = changes;
        const double cpuBefore = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        runFor(5000);
        const double seconds = double(wall.elapsed()) / 1000.0;
        state.counters["main_ms_per_s"] = (threadCpuMs() - cpuBefore) / seconds;
        state.counters["updates_per_s"] = double(changes - changesBefore) / seconds;
        state.counters["redraws_per_s"] = double(redraws() - redrawsBefore) / seconds;
        state.counters["section_paints_per_s"] = double(paints.sections) / seconds;
        state.counters["strip_paints_per_s"] = double(paints.strips) / seconds;
        state.counters["widget_paints_per_s"] = double(paints.widgets) / seconds;
        view.hide();
        for (ShureReceiverClient* client : manager.clients()) client->stop();
        runFor(500);
    }
}
BENCHMARK(BM_ScreenAt200ms)->ArgName("height")->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Without a display the screen is drawn offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
