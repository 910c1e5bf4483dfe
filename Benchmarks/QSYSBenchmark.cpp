// Q-SYS Remote Control on the receiving side. Run by hand:
//  - a "Component.GetControls" reply of 0.5, 1 and 2 MB fed to the framer in 1 KB reads: the time must
//    grow linearly with the size (each byte is searched for the zero byte once);
//  - the client with a component of 300 controls selected, taking one change report that names every
//    control, as a Core sends each 0.2 s while they all move: the main thread's time per report;
//  - the same with the component shown in the Q-SYS panel (1000 × 640, the rows in sight built): each
//    report taken by the client, the panel's pending redraw run and the panel painted, as the event loop
//    does between two reports; main_ms_per_report is the main thread's CPU time per report.
//   build/Benchmarks/QSYSBenchmark     (without a display the panel is drawn offscreen;
//   or under a virtual X screen: xvfb-run -a -s "-screen 0 1280x1000x24" …)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QLabel>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Audio/QSYS.h"
#include "Audio/QSYSClient.h"
#include "Audio/QSYSControlRows.h"
#include "Audio/QSYSView.h"
#include "BenchmarkModel.h"
#include "FakeQSYSCore.h"
#include "Platform/Defaults.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"

namespace {

using Json = nlohmann::json;

std::string controlsReply(std::size_t bytes) {
    Json controls = Json::array();
    std::string text;
    for (int i = 1; text.size() < bytes; ++i) {
        controls.push_back({{"Name", "input." + std::to_string(i) + ".gain"}, {"Type", "Float"}, {"Value", -12.5},
                            {"String", "-12.5dB"}, {"Position", 0.73}, {"ValueMin", -100}, {"ValueMax", 20},
                            {"Direction", "Read/Write"}});
        if (i % 256 == 0) text = Json{{"jsonrpc", "2.0"}, {"id", 12}, {"result", {{"Name", "Big"}, {"Controls", controls}}}}.dump();
    }
    return text + std::string(1, '\0');
}

void BM_FramerLargeReply(benchmark::State& state) {
    const std::string reply = controlsReply(std::size_t(state.range(0)));
    constexpr std::size_t chunk = 1024;
    for (auto _ : state) {
        QSYS::Framer framer;
        std::size_t objects = 0;
        for (std::size_t at = 0; at < reply.size(); at += chunk)
            objects += framer.feed(std::string_view(reply).substr(at, chunk)).size();
        if (objects != 1) state.SkipWithError("the reply did not come out whole");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(reply.size()));
    state.SetComplexityN(std::int64_t(reply.size()));
}
BENCHMARK(BM_FramerLargeReply)->Arg(512 * 1024)->Arg(1024 * 1024)->Arg(2 * 1024 * 1024)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

bool serveUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 20000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A fake Core whose design holds "Big Mixer", 300 gain controls; the client connected to it with that
// component selected and its controls read.
class BigMixer {
public:
    static constexpr int controls = 300;

    BigMixer() {
        m_core.knobs().autoPollTimer = false;
        FakeQSYSCore::Component big{"Big Mixer", "mixer", {}};
        for (int i = 1; i <= controls; ++i)
            big.controls.push_back({"input." + std::to_string(i) + ".gain", "Float", 0.0, "", -100.0, 10.0, "Read/Write"});
        m_core.design().push_back(big);
        // Two reports taken by turns, so that every control changes each time.
        for (double value : {-20.0, -21.0}) {
            Json changes = Json::array();
            for (int i = 1; i <= controls; ++i)
                changes.push_back({{"Component", "Big Mixer"}, {"Name", "input." + std::to_string(i) + ".gain"},
                                   {"Value", value}, {"String", std::to_string(value) + "dB"}, {"Position", 0.7}});
            const std::string text =
                Json{{"jsonrpc", "2.0"}, {"id", 999999}, {"result", {{"Id", "vantrel"}, {"Changes", changes}}}}.dump();
            m_reports.push_back(QByteArray::fromStdString(text + std::string(1, '\0')));
        }
    }
    ~BigMixer() {
        if (m_client) m_client->disconnect();
        DeviceSecret::waitForPending();
    }

    // An empty text when the client is connected with the component's controls read; otherwise what failed.
    std::string start() {
        if (!m_core.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) return "cannot listen";
        QSYSClient::Options options;
        options.port = m_core.port();
        m_client = std::make_unique<QSYSClient>(options);
        m_client->connectTo(m_core.host());
        if (!serveUntil([&] { return m_client->components().size() == m_core.design().size(); })) return "no components";
        m_client->select("Big Mixer");
        if (!serveUntil([&] { return m_client->controls().size() == std::size_t(controls); })) return "no controls";
        return {};
    }
    QSYSClient& client() { return *m_client; }
    const QByteArray& report(std::size_t turn) const { return m_reports[turn % m_reports.size()]; }
    bool applied() const { return !m_client->controls().front().string.empty(); }

private:
    FakeQSYSCore m_core;
    std::unique_ptr<QSYSClient> m_client;
    std::vector<QByteArray> m_reports;
};

void BM_ChangeReport300Controls(benchmark::State& state) {
    QTemporaryDir home;
    Defaults::setFolder(home.filePath("config"));
    Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
    BigMixer mixer;
    if (const std::string failed = mixer.start(); !failed.empty()) return state.SkipWithError(failed.c_str());
    std::size_t turn = 0;
    for (auto _ : state) mixer.client().handleBytes(mixer.report(turn++));
    if (!mixer.applied()) state.SkipWithError("the reports were not applied");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * mixer.report(0).size());
}
BENCHMARK(BM_ChangeReport300Controls)->Unit(benchmark::kMicrosecond);

void BM_ChangeReport300ControlsShown(benchmark::State& state) {
    Bench bench;
    BigMixer mixer;
    if (const std::string failed = mixer.start(); !failed.empty()) return state.SkipWithError(failed.c_str());
    QSYSView view(bench.model(), mixer.client());
    view.resize(1000, 640);
    view.show();
    if (!serveUntil([&] {
            view.flush();
            return view.isVisible() && view.rows()->count() == std::size_t(BigMixer::controls) &&
                   view.rows()->builtCount() > 0;
        }))
        return state.SkipWithError("the panel shows no rows");
    QCoreApplication::processEvents();

    std::size_t turn = 0;
    const double cpuBefore = threadCpuMs();
    for (auto _ : state) {
        mixer.client().handleBytes(mixer.report(turn++));
        view.flush();
        view.repaint();
    }
    const double cpu = threadCpuMs() - cpuBefore;
    if (!mixer.applied() || view.rows()->built(0)->valueText()->text().isEmpty())
        state.SkipWithError("the reports were not shown");
    state.counters["main_ms_per_report"] = cpu / double(std::max<std::int64_t>(1, std::int64_t(state.iterations())));
    state.counters["rows_built"] = double(view.rows()->builtCount());
    view.hide();
}
BENCHMARK(BM_ChangeReport300ControlsShown)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Without a display the panel is drawn offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
