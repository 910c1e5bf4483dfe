// The KUMO client and panel against a fake 64×64 router that answers every request 20 ms late, the fake on
// a thread of its own. Run by hand:
//  - connect: from the connect to "connected" (product, name, the 64 routing reads), then to the end of
//    the label read (256 requests), the fan-out keeping 8 requests in flight;
//  - one routing cycle (64 reads) while polling back to back;
//  - the panel's redraw for one change of the client, a destination selected, all 64 source cells shown.
//   build/Benchmarks/KumoBenchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "BenchmarkModel.h"
#include "FakeKumo.h"
#include "Matrix/KumoClient.h"
#include "Matrix/KumoView.h"
#include "Model/AppModel.h"

namespace {

constexpr std::chrono::milliseconds latency{20};

// Builds the fake on a thread of its own, serves it there until destroyed, then ends it there.
class FakeThread : public QThread {
public:
    FakeThread() {
        start();
        m_ready.acquire();
    }
    ~FakeThread() override {
        quit();
        wait();
    }
    QString host;

protected:
    void run() override {
        auto fake = std::make_unique<FakeKumo>();
        fake->setUp(5, 64, 64);
        fake->server().setDelay(latency);
        if (fake->listen()) host = fake->host();
        m_ready.release();
        exec();
        fake.reset();
    }

private:
    QSemaphore m_ready;
};

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

bool spinUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

bool labelled(const KumoClient& client) {
    return client.status().is(KumoClient::Status::Kind::connected) && client.state().destinationLabels.size() == 64;
}

void BM_KumoConnect(benchmark::State& state) {
    FakeThread fake;
    for (auto _ : state) {
        KumoClient client(KumoClient::Options{nullptr, std::chrono::milliseconds(4000), std::chrono::milliseconds(60000),
                                              std::chrono::hours(1)});
        QElapsedTimer clock;
        clock.start();
        client.connect(fake.host);
        if (!spinUntil([&] { return client.status().is(KumoClient::Status::Kind::connected); })) {
            state.SkipWithError("never connected");
            return;
        }
        const double connected = msSince(clock);
        if (!spinUntil([&] { return labelled(client); })) {
            state.SkipWithError("labels never read");
            return;
        }
        const double total = msSince(clock);
        state.SetIterationTime(total / 1e3);
        state.counters["connected_ms"] = connected;
        state.counters["labels_ms"] = total - connected;
        state.counters["peak_in_flight"] = client.peakInFlight();
    }
}

void BM_KumoRoutingCycle(benchmark::State& state) {
    FakeThread fake;
    KumoClient client(KumoClient::Options{nullptr, std::chrono::milliseconds(4000), std::chrono::milliseconds(60000),
                                          std::chrono::milliseconds(0)});
    std::vector<double> ends;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&client, &KumoClient::changed, [&] {
        if (labelled(client)) ends.push_back(msSince(clock));
    });
    client.connect(fake.host);
    if (!spinUntil([&] { return labelled(client); })) {
        state.SkipWithError("never connected");
        return;
    }
    // The first report with every label is the end of the label read; each later one ends a cycle.
    if (!spinUntil([&] { return !ends.empty(); })) {
        state.SkipWithError("labels never read");
        return;
    }
    for (auto _ : state) {
        const std::size_t before = ends.size();
        if (!spinUntil([&] { return ends.size() > before; })) {
            state.SkipWithError("no cycle ended");
            return;
        }
        state.SetIterationTime((ends.back() - ends[before - 1]) / 1e3);
    }
}

void BM_KumoPanelRedraw(benchmark::State& state) {
    FakeThread fake;
    QTemporaryDir home;
    Defaults::setFolder(home.filePath("config"));
    Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
    QDir().mkpath(home.filePath("support"));
    AppModel::Environment env;
    env.ui = std::make_shared<UnattendedUI>();
    env.wakeOnLAN = std::make_shared<SilentWakeOnLAN>();
    env.environment = QProcessEnvironment();
    env.supportDirectory = home.filePath("support");
    env.refreshInterval = std::chrono::hours(1);
    env.readSnapshot = [] { return NetworkReader::Snapshot(); };
    env.readCounters = [] { return std::map<std::string, InterfaceCounters>{}; };
    AppModel model(std::move(env));
    spinUntil([&] { return !model.refreshing(); });

    KumoClient client(KumoClient::Options{nullptr, std::chrono::milliseconds(4000), std::chrono::milliseconds(60000),
                                          std::chrono::hours(1)});
    KumoView view(model, client);
    view.resize(1100, 800);
    view.show();
    client.connect(fake.host);
    if (!spinUntil([&] { return labelled(client); })) {
        state.SkipWithError("never connected");
        return;
    }
    view.controller().select(1);
    view.flush();
    for (auto _ : state) {
        emit client.changed();
        QElapsedTimer clock;
        clock.start();
        view.flush();
        state.SetIterationTime(msSince(clock) / 1e3);
    }
}

}  // namespace

BENCHMARK(BM_KumoConnect)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_KumoRoutingCycle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_KumoPanelRedraw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

namespace {
QtMessageHandler defaultHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(QLatin1String("propagateSizeHints"))) defaultHandler(type, context, message);
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    defaultHandler = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
