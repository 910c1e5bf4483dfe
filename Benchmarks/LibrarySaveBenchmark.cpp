// What a change of the preset library costs (encoding plus the atomic write at the end of the turn), what an
// import of a large file costs (every record published, one write at the end), and the main thread's share of a refresh (taking the
// network state read on the worker and publishing it). The model is built as the application builds it,
// in a temporary home; no tool runs, the network state is handed in. Run by hand:
//   build-bench/Benchmarks/LibrarySaveBenchmark
// Files go to $TMPDIR (the disk's fsync cost is part of a save).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <memory>

#include "Model/AppModel.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Model/ModelUI.h"
#include "Library/PresetLibrary.h"
#include "Foundation/Text.h"
#include "Console/WakeOnLANSender.h"

namespace {

// Nobody at the screen: panels give the file set here, alerts are dropped.
class UnattendedUI : public ModelUI {
public:
    QString file;
    void activate() override {}
    void alert(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    std::optional<PasswordPrompt::Response> askPassword(const PrivilegedTask&, bool) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&) override { return file; }
    std::optional<QString> chooseOpenFile() override { return file; }
    void showAbout() override {}
};

class SilentWakeOnLAN : public WakeOnLANSender {
public:
    bool send(const std::vector<std::uint8_t>&, const std::string&, const std::string&) override { return false; }
};

std::string octet(long long n) { return Text::formatInt(n % 250 + 1); }

NetworkReader::Snapshot makeSnapshot(int services, int variant) {
    NetworkReader::Snapshot snapshot;
    for (int i = 0; i < services; ++i) {
        ServiceInfo service;
        service.name = "Ethernet " + Text::formatInt(i + 1);
        service.device = "en" + Text::formatInt(i);
        service.hardwarePort = service.name;
        CurrentConfig config;
        config.mode = CurrentConfig::Mode::manual();
        config.ip = "10." + octet(i) + ".0." + octet(10 + variant);
        config.subnet = "255.255.255.0";
        config.router = "10." + octet(i) + ".0.1";
        config.dns = {"10." + octet(i) + ".0.2", "1.1.1.1"};
        service.config = config;
        IfconfigInfo hardware;
        hardware.present = true;
        hardware.linkActive = true;
        hardware.media = "autoselect (1000baseT <full-duplex>)";
        hardware.addresses = {*config.ip};
        hardware.mac = "3c:22:fb:00:00:" + Text::formatInt(10 + i % 90);
        service.hardware = hardware;
        snapshot.services.push_back(service);
        snapshot.serviceOrder.push_back(service.name);
        snapshot.vlanCapable.insert(*service.device);
    }
    for (int tag = 10; tag < 14; ++tag)
        snapshot.vlans.push_back(VLANInfo{"VLAN " + Text::formatInt(tag), "en0", "vlan" + Text::formatInt(tag - 10), tag});
    snapshot.internetDevice = "en0";
    return snapshot;
}

PresetLibrary makeLibrary(int presets, int globals) {
    PresetLibrary library;
    for (int i = 0; i < presets; ++i) {
        NetworkPreset preset;
        preset.id = Uuid::random();
        preset.name = "Preset " + Text::formatInt(i + 1);
        preset.service = "Ethernet " + Text::formatInt(i % 12 + 1);
        preset.mode = NetworkPreset::Mode::manual;
        preset.ip = "10." + octet(i / 250) + "." + octet(i) + ".20";
        preset.subnet = "255.255.255.0";
        preset.router = "10." + octet(i / 250) + "." + octet(i) + ".1";
        preset.dns = {"10.0.0.2"};
        library.presets.push_back(preset);
    }
    for (int i = 0; i < globals; ++i) {
        GlobalPreset global;
        global.id = Uuid::random();
        global.name = "Global " + Text::formatInt(i + 1);
        for (int m = 0; m < 6 && !library.presets.empty(); ++m)
            global.members.push_back(library.presets[(i * 6 + m) % library.presets.size()].id);
        library.globals.push_back(global);
    }
    return library;
}

// A model in a fresh temporary home whose refreshes read the snapshot last set here.
class Bench {
public:
    explicit Bench(int services = 12) : m_snapshot(std::make_shared<NetworkReader::Snapshot>(makeSnapshot(services, 0))) {
        Defaults::setFolder(m_home.filePath("config"));
        Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
        QDir().mkpath(m_home.filePath("support"));  // made by the first use of the support folder
        AppModel::Environment env;
        env.ui = m_ui;
        env.wakeOnLAN = std::make_shared<SilentWakeOnLAN>();
        env.environment = QProcessEnvironment();  // no development hooks
        env.supportDirectory = m_home.filePath("support");
        env.refreshInterval = std::chrono::hours(1);
        // Set on the main thread only between refreshes; starting the worker orders the read after it.
        env.readSnapshot = [this] { return *m_snapshot; };
        m_model = std::make_unique<AppModel>(std::move(env));
        finishRefresh();
    }

    AppModel& model() { return *m_model; }
    UnattendedUI& ui() { return *m_ui; }
    QString path(const QString& name) const { return m_home.filePath(name); }
    void setSnapshot(NetworkReader::Snapshot snapshot) {
        m_snapshot = std::make_shared<const NetworkReader::Snapshot>(std::move(snapshot));
    }

    // Waits for the worker, then serves the main thread until the refresh has published.
    void finishRefresh() {
        QThreadPool::globalInstance()->waitForDone();
        while (m_model->refreshing()) QCoreApplication::processEvents();
    }

    void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    QTemporaryDir m_home;
    std::shared_ptr<UnattendedUI> m_ui = std::make_shared<UnattendedUI>();
    std::shared_ptr<const NetworkReader::Snapshot> m_snapshot;
    std::unique_ptr<AppModel> m_model;
};

void loadLibrary(AppModel& model, const PresetLibrary& library) {
    model.setPresets(library.presets);
    model.setGlobals(library.globals);
}

// One save as a change makes it: the whole library encoded and written atomically.
void BM_LibrarySave(benchmark::State& state) {
    Bench bench;
    loadLibrary(bench.model(), makeLibrary(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    const auto globals = bench.model().globals();
    for (auto _ : state) {
        bench.model().setGlobals(globals);
        bench.model().flushLibrary();
    }
    const qint64 size = QFile(bench.model().storePath()).size();
    state.counters["file_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LibrarySave)->Args({1000, 100})->Unit(benchmark::kMillisecond);

// The encoding half of a save alone.
void BM_EncodedLibrary(benchmark::State& state) {
    Bench bench;
    loadLibrary(bench.model(), makeLibrary(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) benchmark::DoNotOptimize(bench.model().encodedLibrary());
}
BENCHMARK(BM_EncodedLibrary)->Args({1000, 100})->Unit(benchmark::kMillisecond);

// Importing a file of that size into an empty library: each record published, the file written once.
void BM_ImportLibrary(benchmark::State& state) {
    Bench bench;
    const PresetLibrary library = makeLibrary(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bench.ui().file = bench.path("import.json");
    {
        QFile file(bench.ui().file);
        file.open(QIODevice::WriteOnly);
        const std::string bytes = *PresetLibrary::encode(library);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    for (auto _ : state) {
        state.PauseTiming();
        loadLibrary(bench.model(), PresetLibrary{});
        bench.model().flushLibrary();
        state.ResumeTiming();
        bench.model().importPresets();
        bench.model().flushLibrary();
    }
}
BENCHMARK(BM_ImportLibrary)->Args({1000, 100})->Iterations(3)->Unit(benchmark::kMillisecond);

// The main thread's share of one refresh: starting it, then taking the worker's snapshot and publishing
// it. The worker's own time is not counted. "changed" alternates two snapshots whose addresses differ,
// so every service list is replaced and renames are looked for; otherwise the same state comes back.
void BM_PublishSnapshot(benchmark::State& state) {
    const int services = static_cast<int>(state.range(0));
    const bool changed = state.range(1) != 0;
    Bench bench(services);
    loadLibrary(bench.model(), makeLibrary(200, 20));
    const NetworkReader::Snapshot snapshots[] = {makeSnapshot(services, 0), makeSnapshot(services, 1)};
    int turn = 0;
    for (auto _ : state) {
        bench.setSnapshot(snapshots[changed ? (++turn % 2) : 0]);
        const auto t0 = std::chrono::steady_clock::now();
        bench.model().refresh();
        const auto t1 = std::chrono::steady_clock::now();
        QThreadPool::globalInstance()->waitForDone();
        const auto t2 = std::chrono::steady_clock::now();
        while (bench.model().refreshing()) QCoreApplication::processEvents();
        const auto t3 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
        bench.flushDeletes();
    }
    state.SetLabel(changed ? "changed" : "unchanged");
}
BENCHMARK(BM_PublishSnapshot)
    ->ArgNames({"services", "changed"})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Args({50, 0})
    ->Args({50, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
