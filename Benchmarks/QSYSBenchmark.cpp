// Q-SYS Remote Control on the receiving side. Run by hand:
//  - a "Component.GetControls" reply of 0.5, 1 and 2 MB fed to the framer in 1 KB reads: the time must
//    grow linearly with the size (each byte is searched for the zero byte once);
//  - the client with a component of 300 controls selected, taking one change report that names every
//    control, as a Core sends each 0.2 s while they all move: the main thread's time per report.
//   build/Benchmarks/QSYSBenchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "Audio/QSYS.h"
#include "Audio/QSYSClient.h"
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

void BM_ChangeReport300Controls(benchmark::State& state) {
    QTemporaryDir home;
    Defaults::setFolder(home.filePath("config"));
    Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
    FakeQSYSCore core;
    core.knobs().autoPollTimer = false;
    FakeQSYSCore::Component big{"Big Mixer", "mixer", {}};
    for (int i = 1; i <= 300; ++i)
        big.controls.push_back({"input." + std::to_string(i) + ".gain", "Float", 0.0, "", -100.0, 10.0, "Read/Write"});
    core.design().push_back(big);
    if (!core.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) return state.SkipWithError("cannot listen");
    QSYSClient::Options options;
    options.port = core.port();
    QSYSClient client(options);
    client.connectTo(core.host());
    if (!serveUntil([&] { return client.components().size() == core.design().size(); }))
        return state.SkipWithError("no components");
    client.select("Big Mixer");
    if (!serveUntil([&] { return client.controls().size() == 300; })) return state.SkipWithError("no controls");

    // Two reports taken by turns, so that every control changes each time.
    std::vector<QByteArray> reports;
    for (double value : {-20.0, -21.0}) {
        Json changes = Json::array();
        for (int i = 1; i <= 300; ++i)
            changes.push_back({{"Component", "Big Mixer"}, {"Name", "input." + std::to_string(i) + ".gain"},
                               {"Value", value}, {"String", std::to_string(value) + "dB"}, {"Position", 0.7}});
        const std::string text =
            Json{{"jsonrpc", "2.0"}, {"id", 999999}, {"result", {{"Id", "vantrel"}, {"Changes", changes}}}}.dump();
        reports.push_back(QByteArray::fromStdString(text + std::string(1, '\0')));
    }
    std::size_t turn = 0;
    for (auto _ : state) client.handleBytes(reports[turn++ % 2]);
    if (client.controls().front().string.empty()) state.SkipWithError("the reports were not applied");
    state.SetBytesProcessed(std::int64_t(state.iterations()) * reports[0].size());
    client.disconnect();
    DeviceSecret::waitForPending();
}
BENCHMARK(BM_ChangeReport300Controls)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
