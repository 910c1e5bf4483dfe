// What 20 displays and 20 projectors cost the main thread while their clients poll them for a minute.
// The devices are the fake displays and projectors, run as programs of their own (so their work is not
// counted) on 127.0.0.2 to 127.0.0.21, each on its protocol's port: five displays of each brand, twenty
// projectors that are on. Run by hand, after building the fakes:
//   build-bench/Benchmarks/DisplaysBenchmark
// Counters: main_ms_per_s is the main thread's CPU time per second of wall time; longest_stall_ms the
// longest time the main thread did not get to a 5 ms timer beyond its due time; replies_per_s the state
// changes published; connected the clients connected at the end (of 40).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <time.h>

#include <memory>
#include <vector>

#include "Displays/DisplayClient.h"
#include "Displays/ProjectorClient.h"

namespace {

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

QString address(int i) { return QStringLiteral("127.0.0.%1").arg(i + 2); }

// Starts a fake program and waits until it has printed one line per device it listens for.
std::unique_ptr<QProcess> startFakes(const QString& program, const QStringList& args, int devices) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, args);
    int lines = 0;
    while (lines < devices && process->waitForReadyRead(10000))
        while (process->canReadLine()) {
            process->readLine();
            ++lines;
        }
    if (lines < devices) return nullptr;
    return process;
}

void BM_DisplaysAndProjectors(benchmark::State& state) {
    const QString tools = QCoreApplication::applicationDirPath() + "/../Tools/fakes";
    const char* dialects[] = {"samsung", "nec", "philips", "lg"};
    std::vector<std::unique_ptr<QProcess>> fakes;
    for (int b = 0; b < 4; ++b) {
        QStringList args{QString::fromLatin1(dialects[b])};
        for (int i = 0; i < 5; ++i) args << address(b * 5 + i);
        fakes.push_back(startFakes(tools + "/Displays/fake-displays", args, 5));
    }
    QStringList projectorArgs{QStringLiteral("--on")};
    for (int i = 0; i < 20; ++i) projectorArgs << address(i);
    fakes.push_back(startFakes(tools + "/PJLink/fake-pjlink", projectorArgs, 20));
    for (const auto& fake : fakes)
        if (!fake) {
            state.SkipWithError("the fakes could not be started (build fake-displays and fake-pjlink)");
            return;
        }

    for (auto _ : state) {
        std::vector<std::unique_ptr<DisplayClient>> displays;
        std::vector<std::unique_ptr<ProjectorClient>> projectors;
        long long changes = 0;
        for (int i = 0; i < 20; ++i) {
            displays.push_back(std::make_unique<DisplayClient>(Displays::Config{
                address(i).toStdString(), Displays::Brand(i / 5), 1, std::nullopt, std::nullopt}));
            projectors.push_back(std::make_unique<ProjectorClient>(address(i)));
            QObject::connect(displays.back().get(), &DisplayClient::stateChanged, [&] { ++changes; });
            QObject::connect(projectors.back().get(), &ProjectorClient::stateChanged, [&] { ++changes; });
            displays.back()->start();
            projectors.back()->start();
        }
        // A command every few seconds to a display and a projector, as a user might.
        QTimer commands;
        int turn = 0;
        QObject::connect(&commands, &QTimer::timeout, [&] {
            displays[std::size_t(turn % 20)]->send(Displays::volume(Displays::Brand(turn % 20 / 5), 1, turn % 100));
            projectors[std::size_t(turn % 20)]->send(turn % 2 ? "AVMT 11" : "AVMT 10");
            ++turn;
        });
        commands.start(3000);

        // The stall probe: a precise 5 ms timer; how late it runs is how long the main thread was busy.
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        double longestStall = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestStall = std::max(longestStall, double(now - last) / 1e6 - 5.0);
            last = now;
        });

        QEventLoop settle;
        QTimer::singleShot(5000, &settle, &QEventLoop::quit);
        settle.exec();

        probe.start(5);
        last = clock.nsecsElapsed();
        longestStall = 0;
        const long long before = changes;
        const double cpuBefore = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = double(wall.elapsed()) / 1000.0;
        const double cpu = threadCpuMs() - cpuBefore;
        probe.stop();
        commands.stop();
        int connected = 0;
        for (const auto& d : displays) connected += d->status().kind == DisplayClient::Status::Kind::connected;
        for (const auto& p : projectors) connected += p->status().kind == ProjectorClient::Status::Kind::connected;
        state.SetIterationTime(seconds);
        state.counters["main_ms_per_s"] = cpu / seconds;
        state.counters["longest_stall_ms"] = longestStall;
        state.counters["replies_per_s"] = double(changes - before) / seconds;
        state.counters["connected"] = connected;
    }
    for (auto& fake : fakes) {
        fake->terminate();
        fake->waitForFinished(5000);
    }
}
BENCHMARK(BM_DisplaysAndProjectors)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
