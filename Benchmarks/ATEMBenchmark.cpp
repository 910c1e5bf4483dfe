// The ATEM client and panel against the fake switcher on loopback, the fake on a thread of its own:
//  - a large switcher's initial state (40 inputs, 4 M/E, 100 macros, 500 datagrams of one block each):
//    time from connect() to connected, every datagram acknowledged once, none sent again (none lost);
//  - 1,000 change datagrams a second for two seconds with the panel shown: the main thread's time per
//    applied block, and the panel's redraws per second;
//  - a click on a Program source: from the command going out to the new highlight being drawn;
//  - a switcher announcing 65,536 inputs, of which the state keeps 1,024: the source buttons made when it
//    comes in, and made again each time a source is renamed, timed from the change to the panel painted.
// Run by hand in a Release build:
//   QT_QPA_PLATFORM=offscreen build/Benchmarks/ATEMBenchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "Console/WakeOnLANSender.h"
#include "ATEM/FakeATEMSwitcher.h"
#include "Model/AppModel.h"
#include "Model/ModelUI.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Ui/AdaptiveGrid.h"
#include "Video/ATEMClient.h"
#include "Video/ATEMCommands.h"
#include "Video/ATEMView.h"

namespace {

class UnattendedUI : public ModelUI {
public:
    void activate() override {}
    void alert(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string&, const std::string&, const std::string&) override { return false; }
    std::optional<PasswordPrompt::Response> askPassword(const PrivilegedTask&, bool) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile() override { return std::nullopt; }
    void showAbout() override {}
};

class SilentWakeOnLAN : public WakeOnLANSender {
public:
    bool send(const std::vector<std::uint8_t>&, const std::string&, const std::string&) override { return false; }
};

// A model in a temporary home that reads no network.
class Home {
public:
    Home() {
        Defaults::setFolder(m_home.filePath("config"));
        Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
        QDir().mkpath(m_home.filePath("support"));
        AppModel::Environment env;
        env.ui = std::make_shared<UnattendedUI>();
        env.wakeOnLAN = std::make_shared<SilentWakeOnLAN>();
        env.environment = QProcessEnvironment();
        env.supportDirectory = m_home.filePath("support");
        env.refreshInterval = std::chrono::hours(1);
        env.readSnapshot = [] { return NetworkReader::Snapshot(); };
        env.readCounters = [] { return std::map<std::string, InterfaceCounters>{}; };
        model = std::make_unique<AppModel>(std::move(env));
        while (model->refreshing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    std::unique_ptr<AppModel> model;

private:
    QTemporaryDir m_home;
};

// The fake switcher on its own thread; its counters are read there.
class FakeOnThread {
public:
    FakeOnThread(FakeATEMSwitcher::Setup setup, FakeATEMSwitcher::Knobs knobs) {
        m_fake = new FakeATEMSwitcher(std::move(setup), knobs);
        m_fake->moveToThread(&m_thread);
        m_thread.start();
        run([this] { m_fake->listen(QHostAddress::LocalHost, 0); });
    }
    ~FakeOnThread() {
        run([this] { delete m_fake; });
        m_thread.quit();
        m_thread.wait();
    }
    template <class F>
    void run(F f) {
        QMetaObject::invokeMethod(m_fake, f, Qt::BlockingQueuedConnection);
    }
    FakeATEMSwitcher* operator->() { return m_fake; }
    FakeATEMSwitcher* fake() { return m_fake; }

private:
    QThread m_thread;
    FakeATEMSwitcher* m_fake = nullptr;
};

FakeATEMSwitcher::Setup largeSwitcher() {
    FakeATEMSwitcher::Setup setup;
    setup.product = "ATEM 4 M/E Constellation 4K";
    setup.mixEffects = 4;
    for (std::uint16_t i = 1; i <= 40; ++i)
        setup.inputs.push_back({i, "Camera " + std::to_string(i), "C" + std::to_string(i), 0});
    for (int i = 0; i < 100; ++i) setup.macros[i] = "Macro " + std::to_string(i + 1);
    setup.blocksPerDatagram = 1;
    // _ver, _pin, _top, 4 _MeC, _MAC, 40 InPr, 32 bus, transition and fade blocks, an AuxS, 100 MPrp, MRPr,
    // RMSu, RTMS, SRSU, StRS, InCm: 187 blocks.
    setup.fillerBlocks = 500 - 187;
    return setup;
}

bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The fake switcher on its thread, the client talking to it and the panel shown.
struct Rig {
    explicit Rig(Home& home, FakeATEMSwitcher::Setup setup) : fake(std::move(setup), {}) {
        ATEMClient::Options options;
        fake.run([&] { options.port = fake->port(); });
        client = std::make_unique<ATEMClient>(options);
        view = std::make_unique<ATEMView>(*home.model, *client);
        view->resize(1000, 800);
        view->show();
    }
    bool connect() {
        client->connect(QStringLiteral("127.0.0.1"));
        return waitFor([&] { return client->status() == ATEMClient::Status::connected(); });
    }
    FakeOnThread fake;
    std::unique_ptr<ATEMClient> client;
    std::unique_ptr<ATEMView> view;
};

void BM_ATEMInitialState(benchmark::State& state) {
    Home home;
    for (auto _ : state) {
        Rig rig(home, largeSwitcher());
        auto& fake = rig.fake;
        QElapsedTimer clock;
        clock.start();
        if (!rig.connect()) {
            state.SkipWithError("never connected");
            return;
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        waitFor([&] {
            int unacked = 1;
            fake.run([&] { unacked = fake->unacknowledged(); });
            return unacked == 0;
        });
        int sent = 0, resent = 0, ackedOnce = 0, ackedMore = 0;
        fake.run([&] {
            sent = fake->dataSent();
            resent = fake->resends();
            for (const auto& [id, count] : fake->acks()) (count == 1 ? ackedOnce : ackedMore) += 1;
        });
        state.counters["to_connected_ms"] = ms;
        state.counters["datagrams"] = sent;
        state.counters["acked_once"] = ackedOnce;
        state.counters["acked_more_than_once"] = ackedMore;
        state.counters["resent"] = resent;
        state.counters["redraws"] = rig.view->redraws();
        state.counters["inputs"] = static_cast<double>(rig.client->state().inputs.size());
    }
}
BENCHMARK(BM_ATEMInitialState)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ATEMChangeStream(benchmark::State& state) {
    Home home;
    for (auto _ : state) {
        auto setup = largeSwitcher();
        setup.fillerBlocks = 0;
        setup.blocksPerDatagram = 8;
        Rig rig(home, setup);
        auto& fake = rig.fake;
        auto& client = *rig.client;
        auto& view = *rig.view;
        if (!rig.connect()) {
            state.SkipWithError("never connected");
            return;
        }

        // 1,000 "PrgI" datagrams a second on the fake's thread, for two seconds: ten every 10 ms.
        constexpr int total = 2000;
        int changesSeen = 0;
        QObject::connect(&client, &ATEMClient::stateChanged, [&] { ++changesSeen; });
        const int redrawsBefore = view.redraws();
        QTimer* ticker = nullptr;
        fake.run([&] {
            ticker = new QTimer(fake.fake());
            ticker->setTimerType(Qt::PreciseTimer);
            ticker->setInterval(10);
            auto sentSoFar = std::make_shared<int>(0);
            QObject::connect(ticker, &QTimer::timeout, fake.fake(), [&fake, ticker, sentSoFar] {
                for (int i = 0; i < 10 && *sentSoFar < total; ++i, ++*sentSoFar) {
                    const std::uint16_t source = static_cast<std::uint16_t>(1 + *sentSoFar % 40);
                    QByteArray body(2, '\0');
                    body.append(char(source >> 8));
                    body.append(char(source & 0xFF));
                    fake->sendChange("PrgI", body);
                }
                if (*sentSoFar >= total) ticker->stop();
            });
            ticker->start();
        });
        QElapsedTimer wall;
        wall.start();
        timespec startCpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &startCpu);
        waitFor([&] { return changesSeen >= total; }, 20000);
        QCoreApplication::processEvents();
        timespec endCpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &endCpu);
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double cpuUs = (double(endCpu.tv_sec - startCpu.tv_sec) * 1e6 + double(endCpu.tv_nsec - startCpu.tv_nsec) / 1e3);
        state.counters["blocks"] = changesSeen;
        state.counters["seconds"] = seconds;
        state.counters["main_thread_us_per_block"] = cpuUs / std::max(1, changesSeen);
        state.counters["redraws_per_s"] = double(view.redraws() - redrawsBefore) / seconds;
        state.counters["main_thread_cpu_pct"] = cpuUs / 1e4 / seconds;
    }
}
BENCHMARK(BM_ATEMChangeStream)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ATEMClickToHighlight(benchmark::State& state) {
    Home home;
    Rig rig(home, largeSwitcher());
    auto& view = *rig.view;
    if (!rig.connect()) {
        state.SkipWithError("never connected");
        return;
    }
    auto* grid = view.findChild<AdaptiveGrid*>(QStringLiteral("program"));
    std::vector<double> latencies;
    int next = 1;  // source 1 is on program already
    for (auto _ : state) {
        next = next % 40 + 1;
        auto* button = grid->findChild<QPushButton*>(QStringLiteral("source-%1").arg(next));
        QElapsedTimer clock;
        clock.start();
        button->click();
        waitFor([&] {
            view.flush();
            return button->property("active").toBool();
        });
        latencies.push_back(double(clock.nsecsElapsed()) / 1e3);
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p95_us"] = latencies[latencies.size() * 95 / 100];
}
BENCHMARK(BM_ATEMClickToHighlight)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Times each turn of the event loop run through it, and counts the source buttons painted.
class TurnClock : public QObject {
public:
    TurnClock() { QCoreApplication::instance()->installEventFilter(this); }
    ~TurnClock() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Handles what is due, without waiting; how long that took, in milliseconds.
    double turn() {
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::processEvents();
        return double(clock.nsecsElapsed()) / 1e6;
    }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName().startsWith(QLatin1String("source-"))) ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};

FakeATEMSwitcher::Setup announcingEveryInput() {
    FakeATEMSwitcher::Setup setup;
    setup.product = "ATEM 2 M/E Production Studio 4K";
    setup.mixEffects = 2;
    for (int id = 0; id <= 0xFFFF; ++id)
        setup.inputs.push_back({std::uint16_t(id), "Input " + std::to_string(id), std::to_string(id % 10000), 0});
    setup.blocksPerDatagram = 40;
    return setup;
}

// An "InPr" body: the id, the long name in its 20 bytes, the short name in its 4, port type 0.
QByteArray inputProperties(std::uint16_t id, const std::string& longName, const std::string& shortName) {
    QByteArray body(36, '\0');
    body[0] = char(id >> 8);
    body[1] = char(id & 0xFF);
    std::copy_n(longName.begin(), std::min<std::size_t>(longName.size(), 20), body.begin() + 2);
    std::copy_n(shortName.begin(), std::min<std::size_t>(shortName.size(), 4), body.begin() + 22);
    return body;
}

void BM_ATEMRebuildManySources(benchmark::State& state) {
    Home home;
    Rig rig(home, announcingEveryInput());
    auto& client = *rig.client;
    auto& view = *rig.view;
    TurnClock turns;
    client.connect(QStringLiteral("127.0.0.1"));
    double firstLongest = 0;
    QElapsedTimer limit;
    limit.start();
    while ((client.status() != ATEMClient::Status::connected() || view.sourceRebuilds() == 0) && limit.elapsed() < 60000)
        firstLongest = std::max(firstLongest, turns.turn());
    if (view.sourceRebuilds() == 0) {
        state.SkipWithError("never connected");
        return;
    }
    for (int i = 0; i < 20; ++i) firstLongest = std::max(firstLongest, turns.turn());
    auto* grid = view.findChild<AdaptiveGrid*>(QStringLiteral("program"));

    std::vector<double> totals, longest;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const auto id = std::uint16_t(1 + round % 1000);
        const std::string name = "Renamed " + std::to_string(round);
        rig.fake.run([&] { rig.fake->sendChange("InPr", inputProperties(id, name, "R")); });
        const int rebuilds = view.sourceRebuilds();
        int paintsBefore = 0;
        double total = 0, most = 0;
        bool rebuilt = false;
        limit.restart();
        // From the change on, until the new buttons have been painted and nothing more is due.
        while (limit.elapsed() < 20000) {
            const double ms = turns.turn();
            if (!rebuilt && view.sourceRebuilds() > rebuilds) {
                rebuilt = true;
                paintsBefore = turns.paints();
                total = 0;
            }
            if (rebuilt) {
                total += ms;
                most = std::max(most, ms);
                if (turns.paints() > paintsBefore && ms < 1) break;
            }
        }
        totals.push_back(total);
        longest.push_back(most);
    }
    std::sort(totals.begin(), totals.end());
    std::sort(longest.begin(), longest.end());
    state.counters["inputs_kept"] = double(client.state().inputs.size());
    state.counters["buttons_per_bus"] = double(grid->cells().size());
    state.counters["first_build_longest_turn_ms"] = firstLongest;
    state.counters["rebuild_median_ms"] = totals[totals.size() / 2];
    state.counters["rebuild_max_ms"] = totals.back();
    state.counters["longest_turn_median_ms"] = longest[longest.size() / 2];
    state.counters["longest_turn_max_ms"] = longest.back();
}
BENCHMARK(BM_ATEMRebuildManySources)->Unit(benchmark::kMillisecond)->Iterations(10);

// A connected switcher, its panel shown, that announces 1,100 new inputs thirty at a time: the rows grow to
// the 1,024 sources the state keeps, new buttons made while they are on screen. The longest turn of the event
// loop until the rows are whole and painted.
void BM_ATEMSourcesArriveWhileShown(benchmark::State& state) {
    Home home;
    for (auto _ : state) {
        FakeATEMSwitcher::Setup setup;
        setup.mixEffects = 2;
        Rig rig(home, setup);
        auto& view = *rig.view;
        if (!rig.connect()) {
            state.SkipWithError("never connected");
            return;
        }
        TurnClock turns;
        for (int i = 0; i < 20; ++i) turns.turn();
        auto* grid = view.findChild<AdaptiveGrid*>(QStringLiteral("program"));
        const int redrawsBefore = view.redraws();
        double longest = 0;
        QElapsedTimer limit;
        limit.start();
        int next = 100;
        while (next < 1200 && limit.elapsed() < 60000) {
            rig.fake.run([&] {
                for (int i = 0; i < 30; ++i, ++next)
                    rig.fake->sendChange("InPr", inputProperties(std::uint16_t(next), "Camera " + std::to_string(next),
                                                                 std::to_string(next)));
            });
            for (int i = 0; i < 3; ++i) longest = std::max(longest, turns.turn());
        }
        const auto& kept = rig.client->state();
        const auto whole = [&] { return kept.inputs.size() == 1024 && grid->cells().size() == kept.busSources().size(); };
        while (!whole() && limit.elapsed() < 60000) longest = std::max(longest, turns.turn());
        // The last drawing, its layout and its paint.
        for (int i = 0; i < 20; ++i) longest = std::max(longest, turns.turn());
        if (!whole()) {
            state.SkipWithError("the rows never held every source");
            return;
        }
        state.counters["buttons_per_bus"] = double(grid->cells().size());
        state.counters["redraws"] = view.redraws() - redrawsBefore;
        state.counters["longest_turn_ms"] = longest;
    }
}
BENCHMARK(BM_ATEMSourcesArriveWhileShown)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
