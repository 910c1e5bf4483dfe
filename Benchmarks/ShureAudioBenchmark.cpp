// What the Shure microphones and DSPs code costs. Run by hand (-DVANTREL_BUILD_BENCHMARKS=ON):
//   build/Benchmarks/ShureAudioBenchmark
// - Drag: a gain slider (channel 1) and a pan slider (channel 3) of a DCA901 dragged together for 2 s at
//   120 moves a second through ShureAudioClient, against a fake DCA901 on loopback. The argument picks
//   the client's clock: 0 the system clock, the moves paced by the wall clock; 1 a hand-moved clock stepped
//   1/120 s per move, the moves made as fast as the connection takes them. Counters: the commands the fake
//   received per key (gain_cmds, pan_cmds; 25 windows of 80 ms in 2 s), whether the fake ends with the
//   drag's last values (last_delivered 1), and, with the system clock, the time from the last move to the
//   fake holding both last values (settle_ms).
// - Search: the manager's search over 50 fake microphones and DSPs on 127.0.0.101 to .150 (one port for
//   all), listed in the stand-in's ARP table with Shure MAC addresses (wall time per search).
// Everything goes to loopback addresses only.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <memory>

#include "Audio/ManualShureClock.h"
#include "Audio/ShureAudio.h"
#include "Audio/ShureAudioClient.h"
#include "Audio/ShureAudioDCA.h"
#include "Audio/ShureAudioManager.h"
#include "Audio/ShureAudioScreen.h"
#include "Platform/Defaults.h"
#include "Shure/FakeShureAudio.h"

namespace {

constexpr int dragMoves = 240;  // 2 s at 120 Hz
constexpr int gainChannel = 1;
constexpr int panChannel = 3;

// The drag's position at move `i`: the gain from −30 dB to +10 dB, the pan from full left to full right,
// both rounded the way the card rounds them.
double gainAt(int i) { return ShureAudio::Screen::roundGain(-30.0 + 40.0 * i / (dragMoves - 1)); }
std::int64_t panAt(int i) { return ShureAudio::Screen::roundPan(-100.0 + 200.0 * i / (dragMoves - 1)); }

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Serves events until the condition holds; false when it did not within `ms`.
template <class Condition>
bool waitFor(Condition condition, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > ms) return false;
        runFor(1);
    }
    return true;
}

int countStarting(const FakeShureServer& fake, const QString& prefix) {
    int count = 0;
    for (const QString& command : fake.commands()) count += command.startsWith(prefix) ? 1 : 0;
    return count;
}

void BM_GainAndPanDrag(benchmark::State& state) {
    const bool manual = state.range(0) == 1;
    FakeShureAudio fake("DCA901");
    if (!fake.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) {
        state.SkipWithError("the fake cannot listen on 127.0.0.1");
        return;
    }
    // The raw values the last move leaves on the device.
    const int lastGainRaw = int(std::lround(gainAt(dragMoves - 1) * 10)) + 1100;
    const int lastPanRaw = int(panAt(dragMoves - 1)) + 100;
    const QString gainPrefix = QStringLiteral("< SET 01 AUDIO_GAIN_HI_RES");
    const QString panPrefix = QStringLiteral("< SET 03 STEREO_AM_PAN");

    for (auto _ : state) {
        auto clock = std::make_shared<ManualShureClock>();
        ShureAudioClient::Options options;
        options.port = fake.port();
        if (manual) options.clock = clock;
        ShureAudioClient client(fake.host(), options);
        client.start();
        if (!waitFor([&] { return client.status() == ShureAudioClient::Status::connected() &&
                                          client.device().channels.count(panChannel) != 0; }, 10000)) {
            state.SkipWithError("the client did not connect to the fake");
            return;
        }
        fake.channels()[gainChannel].gain = 0;
        fake.channels()[panChannel].pan = 0;
        fake.clearCommands();

        auto move = [&](int i) {
            client.setGain(gainChannel, gainAt(i));
            client.sendLatest(ShureAudio::Screen::panKey(panChannel), ShureAudio::DCA::pan(panChannel, panAt(i)));
        };
        const auto delivered = [&] {
            return fake.channels()[gainChannel].gain == lastGainRaw && fake.channels()[panChannel].pan == lastPanRaw;
        };
        QElapsedTimer wall;
        wall.start();
        if (manual) {
            for (int i = 0; i < dragMoves; ++i) {
                // 1/120 s per move: 8 or 9 ms, 1000 ms every 120 moves.
                clock->advance(std::chrono::milliseconds((i + 1) * 1000 / 120 - i * 1000 / 120));
                move(i);
                QCoreApplication::processEvents();
            }
            clock->advance(ShureAudioClient::flushDelay);
        } else {
            int next = 0;
            QTimer pace;
            pace.setTimerType(Qt::PreciseTimer);
            pace.setInterval(1);
            QEventLoop loop;
            QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
                // The moves whose time has come, as a mouse reports the latest one.
                const int due = std::min<int>(dragMoves, int(wall.nsecsElapsed() * 120 / 1'000'000'000) + 1);
                if (due > next) {
                    next = due;
                    move(due - 1);
                }
                if (next == dragMoves) loop.quit();
            });
            pace.start();
            loop.exec();
        }
        const qint64 dragEnd = wall.elapsed();
        const bool arrived = waitFor(delivered, 5000);
        state.counters["settle_ms"] = manual ? 0.0 : double(wall.elapsed() - dragEnd);
        state.counters["drag_ms"] = double(dragEnd);
        state.counters["gain_cmds"] = countStarting(fake, gainPrefix);
        state.counters["pan_cmds"] = countStarting(fake, panPrefix);
        state.counters["last_delivered"] = arrived ? 1 : 0;
        client.stop();
    }
}
BENCHMARK(BM_GainAndPanDrag)->ArgName("manual_clock")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(3);

void BM_SearchOverFakes(benchmark::State& state) {
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    qputenv("VANTREL_TOOL_ROOT", QByteArray(VANTREL_TOOL_ROOT_BUILD));
    qputenv("VANTREL_SIM_STATE", (dir.path() + "/state.json").toUtf8());
    const char* const models[] = {"DCA901", "P300", "MXA910", "SCM820"};
    std::vector<std::unique_ptr<FakeShureAudio>> fakes;
    QStringList neighbours{"ctl", "neighbour"};
    quint16 port = 0;
    for (int i = 1; i <= 50; ++i) {
        const QString ip = QStringLiteral("127.0.0.%1").arg(100 + i);
        auto fake = std::make_unique<FakeShureAudio>(models[i % 4]);
        if (!fake->listen(QHostAddress(ip), port)) {
            state.SkipWithError("no port is free on every address 127.0.0.101 to .150");
            return;
        }
        port = fake->port();
        fakes.push_back(std::move(fake));
        neighbours << ip << QStringLiteral("0:e:dd:0:2:%1").arg(i, 0, 16) << "lo0";
    }
    const QString macnetsim = QStringLiteral(VANTREL_TOOL_ROOT_BUILD "/../Tools/macnetsim");
    QProcess::execute(macnetsim, {"ctl", "reset"});
    QProcess::execute(macnetsim, neighbours);

    ShureAudioManager::Options options;
    options.port = port;
    ShureAudioManager manager(options);
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&manager, &ShureAudioManager::foundChanged, &loop, &QEventLoop::quit);
        manager.search();
        loop.exec();
        if (manager.found().size() != 50) state.SkipWithError("not every fake was found");
    }
}
BENCHMARK(BM_SearchOverFakes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
