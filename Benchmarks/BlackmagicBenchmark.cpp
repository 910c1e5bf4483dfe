// The Videohub and HyperDeck protocols and panels with the largest router and a long clip list, run by hand:
//  - a 288×288 router's prelude (preamble, device, labels, routing, locks, end), cut into chunks of random
//    size (fixed seed) and taken through the line cutter, the block parser and State::apply: the time per
//    prelude; the same through the client, which turns every line into a QString and notifies per block;
//  - the Videohub panel for that router, output 1 selected (288 output rows, 288 input buttons), after one
//    routing change: the rebuild, then the layout and deferred deletes, then one paint of the window;
//  - a 2,000-clip "clips get" answer the same ways: parse and apply, and the HyperDeck panel's redraw
//    after the list arrives again (the same list, and a new one: another disk), the transport poll held
//    (with 500 clips as well, to show how the redraw grows with the list);
//  - one transport answer of a playing deck (a new timecode) with that list shown: the panel's redraw, the
//    layout and one paint, which the half-second poll costs again and again;
//  - that deck left alone with its panel shown: what its half-second transport poll costs the main thread.
// The fakes answer from a thread of their own. The widgets are offscreen: main sets QT_QPA_PLATFORM to
// "offscreen" unless the environment names a platform.
//   build/Benchmarks/BlackmagicBenchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Console/WakeOnLANSender.h"
#include "Foundation/LineCutter.h"
#include "HyperDeck/FakeHyperDeck.h"
#include "Model/AppModel.h"
#include "Model/ModelUI.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Platform/Timers.h"
#include "Video/HyperDeck.h"
#include "Video/HyperDeckClient.h"
#include "Video/HyperDeckView.h"
#include "Video/Videohub.h"
#include "Video/VideohubClient.h"
#include "Video/VideohubView.h"
#include "Videohub/FakeVideohub.h"

namespace {

constexpr int routerPorts = 288;
constexpr int clipCount = 2000;
constexpr unsigned chunkSeed = 38;

double threadCPUms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

bool waitFor(const std::function<bool()>& condition, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The bytes cut as a network read might hand them over: 1 to 1,460 bytes (one Ethernet segment's
// payload), the same cut on every run.
std::vector<QByteArray> chunked(const std::string& text) {
    std::mt19937 random(chunkSeed);
    std::uniform_int_distribution<std::size_t> size(1, 1460);
    std::vector<QByteArray> chunks;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min(size(random), text.size() - at);
        chunks.emplace_back(text.data() + at, static_cast<qsizetype>(n));
        at += n;
    }
    return chunks;
}

// ---- the router

std::string inputLabel(int i) {
    switch (i % 4) {
    case 0: return "CAM " + std::to_string(i / 4 + 1);
    case 1: return "CAM " + std::to_string(i / 4 + 1) + " ISO";
    case 2: return "Replay " + std::to_string(i / 4 + 1);
    default: return "GFX " + std::to_string(i / 4 + 1) + " Key";
    }
}
std::string outputLabel(int o) { return o % 3 ? "Monitor " + std::to_string(o + 1) : "Record " + std::to_string(o / 3 + 1); }
int routedInput(int o) { return (o * 7) % routerPorts; }
bool lockedByOther(int o) { return o % 16 == 5; }

// What the router sends when a connection opens.
std::string videohubPrelude() {
    std::string out = "PROTOCOL PREAMBLE:\nVersion: 2.8\n\n";
    out += "VIDEOHUB DEVICE:\nDevice present: true\nModel name: Blackmagic Universal Videohub 288\n"
           "Friendly name: Truck A\nUnique ID: 7C2E0D0A1B2C\nVideo inputs: 288\nVideo processing units: 0\n"
           "Video outputs: 288\nVideo monitoring outputs: 0\nSerial ports: 0\n\n";
    out += "INPUT LABELS:\n";
    for (int i = 0; i < routerPorts; ++i) out += std::to_string(i) + ' ' + inputLabel(i) + '\n';
    out += "\nOUTPUT LABELS:\n";
    for (int o = 0; o < routerPorts; ++o) out += std::to_string(o) + ' ' + outputLabel(o) + '\n';
    out += "\nVIDEO OUTPUT ROUTING:\n";
    for (int o = 0; o < routerPorts; ++o) out += std::to_string(o) + ' ' + std::to_string(routedInput(o)) + '\n';
    out += "\nVIDEO OUTPUT LOCKS:\n";
    for (int o = 0; o < routerPorts; ++o) out += std::to_string(o) + (lockedByOther(o) ? " L\n" : " U\n");
    out += "\nCONFIGURATION:\nTake Mode: false\n\nEND PRELUDE:\n\n";
    return out;
}

FakeVideohub::Setup routerSetup() {
    FakeVideohub::Setup setup;
    setup.model = "Blackmagic Universal Videohub 288";
    setup.inputs = routerPorts;
    setup.outputs = routerPorts;
    for (int i = 0; i < routerPorts; ++i) {
        setup.inputLabels[i] = inputLabel(i);
        setup.outputLabels[i] = outputLabel(i);
        setup.routing[i] = routedInput(i);
    }
    return setup;
}

bool fullRouter(const Videohub::State& state) {
    return state.inputCount == routerPorts && state.outputCount == routerPorts &&
           state.inputLabels.size() == routerPorts && state.outputLabels.size() == routerPorts &&
           state.routing.size() == routerPorts && state.locks.size() == routerPorts;
}

// ---- the deck

std::vector<FakeHyperDeck::Clip> deckClips(int count) {
    std::vector<FakeHyperDeck::Clip> clips;
    long long frame = 0;
    char timecode[32];
    const auto format = [&](long long frames) {
        std::snprintf(timecode, sizeof timecode, "%02lld:%02lld:%02lld:%02lld", frames / (30 * 3600) % 24,
                      frames / (30 * 60) % 60, frames / 30 % 60, frames % 30);
        return std::string(timecode);
    };
    for (int i = 0; i < count; ++i) {
        const long long length = 30 * (20 + (i * 37) % 600) + i % 30;
        const std::string name = i % 5 == 4 ? "Interview take " + std::to_string(i / 5 + 1) + ".mov"
                                            : "A001_C" + std::to_string(1000 + i) + "_0412XY.mov";
        clips.push_back({name, format(frame), format(length)});
        frame += length;
    }
    return clips;
}

// The answer to "clips get", the clips numbered from `firstId`.
std::string clipListAnswer(int count, int firstId = 1) {
    std::string out = "205 clips info:\nclip count: " + std::to_string(count) + "\n";
    const auto clips = deckClips(count);
    for (std::size_t i = 0; i < clips.size(); ++i)
        out += std::to_string(std::size_t(firstId) + i) + ": " + clips[i].name + ' ' + clips[i].start + ' ' + clips[i].duration + '\n';
    return out + "\n";
}

// ---- the application around the panels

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

// A fake device on a thread of its own, listening on 127.0.0.1; it is only touched there.
template <class Fake>
class FakeOnThread {
public:
    template <class Setup>
    explicit FakeOnThread(Setup setup, const std::function<void(Fake&)>& prepare = {}) {
        m_fake = new Fake(std::move(setup));
        m_fake->moveToThread(&m_thread);
        m_thread.start();
        run([&] {
            if (prepare) prepare(*m_fake);
            m_listening = m_fake->listen(QHostAddress::LocalHost, 0);
            m_port = m_fake->port();
        });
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
    bool listening() const { return m_listening; }
    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    Fake* m_fake = nullptr;
    bool m_listening = false;
    quint16 m_port = 0;
};

// Timers that never fire: no poll of the deck comes between the measures.
class HeldTimers : public Timers {
public:
    Handle after(std::chrono::milliseconds, std::function<void()>) override { return ++m_last; }
    void cancel(Handle) override {}

private:
    Handle m_last = 0;
};

// After a rebuild: the layout requests and the old widgets' deferred deletes, then one paint of the window.
struct Frame {
    double settleMs = 0, paintMs = 0;
};
Frame settleAndPaint(QWidget& view) {
    Frame frame;
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    frame.settleMs = msSince(clock);
    clock.restart();
    const QPixmap picture = view.grab();
    benchmark::DoNotOptimize(picture.cacheKey());
    frame.paintMs = msSince(clock);
    return frame;
}

// ---- Videohub

void BM_VideohubPreludeCore(benchmark::State& state) {
    const std::string prelude = videohubPrelude();
    const std::vector<QByteArray> chunks = chunked(prelude);
    int blocks = 0;
    bool complete = true;
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        LineCutter cutter;
        Videohub::Parser parser;
        Videohub::State router;
        blocks = 0;
        for (const QByteArray& chunk : chunks)
            for (const std::string& line : cutter.feed(std::string_view(chunk.constData(), std::size_t(chunk.size()))))
                if (const auto block = parser.feed(line)) {
                    router.apply(*block);
                    ++blocks;
                }
        benchmark::DoNotOptimize(router);
        totalMs += msSince(clock);
        complete = complete && fullRouter(router);
    }
    if (!complete) state.SkipWithError("the prelude did not give the whole router");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * prelude.size()));
    state.counters["prelude_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = double(prelude.size());
    state.counters["chunks"] = double(chunks.size());
    state.counters["blocks"] = blocks;
}

void BM_VideohubPreludeClient(benchmark::State& state) {
    const std::string prelude = videohubPrelude();
    const std::vector<QByteArray> chunks = chunked(prelude);
    int notifications = 0;
    bool complete = true;
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        VideohubClient client;
        notifications = 0;
        QObject::connect(&client, &VideohubClient::stateChanged, [&] { ++notifications; });
        for (const QByteArray& chunk : chunks) client.line().handleBytes(chunk);
        totalMs += msSince(clock);
        complete = complete && fullRouter(client.state());
    }
    if (!complete) state.SkipWithError("the prelude did not give the whole router");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * prelude.size()));
    state.counters["prelude_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["notifications"] = notifications;
}

void BM_VideohubPanelRebuild(benchmark::State& state) {
    Home home;
    FakeOnThread<FakeVideohub> fake(routerSetup(), [](FakeVideohub& router) {
        for (int o = 0; o < routerPorts; ++o)
            if (lockedByOther(o)) router.lockAsOther(o);
    });
    if (!fake.listening()) {
        state.SkipWithError("the fake router could not listen");
        return;
    }
    VideohubClient client;
    VideohubView view(*home.model, client);
    view.resize(1200, 800);
    view.show();
    client.line().connectTo(QStringLiteral("127.0.0.1"), fake.port());
    if (!waitFor([&] { return client.status().is(LineStatus::Kind::connected) && fullRouter(client.state()); })) {
        state.SkipWithError("the router's state never arrived");
        return;
    }
    view.controller().select(0);
    view.flush();
    settleAndPaint(view);

    std::vector<double> rebuilds, settles, paints;
    long long input = 0;
    for (auto _ : state) {
        // The router reports a new source for the selected output, as after a click on an input.
        input = (input + 1) % routerPorts;
        for (const QString& line : {QStringLiteral("VIDEO OUTPUT ROUTING:"), QStringLiteral("0 %1").arg(input), QString()})
            client.handleLine(line);
        QElapsedTimer clock;
        clock.start();
        view.flush();
        rebuilds.push_back(msSince(clock));
        const Frame frame = settleAndPaint(view);
        settles.push_back(frame.settleMs);
        paints.push_back(frame.paintMs);
        state.SetIterationTime((rebuilds.back() + frame.settleMs + frame.paintMs) / 1e3);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["rebuild_ms"] = median(rebuilds);
    state.counters["settle_ms"] = median(settles);
    state.counters["paint_ms"] = median(paints);
    state.counters["rebuild_max_ms"] = *std::max_element(rebuilds.begin(), rebuilds.end());
    client.line().disconnect();
}

// ---- HyperDeck

void BM_HyperDeckClipListCore(benchmark::State& state) {
    const std::string answer = clipListAnswer(clipCount);
    const std::vector<QByteArray> chunks = chunked(answer);
    std::size_t clips = 0;
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        LineCutter cutter;
        HyperDeck::Parser parser;
        HyperDeck::State deck;
        for (const QByteArray& chunk : chunks)
            for (const std::string& line : cutter.feed(std::string_view(chunk.constData(), std::size_t(chunk.size()))))
                if (const auto response = parser.feed(line)) deck.apply(*response);
        benchmark::DoNotOptimize(deck);
        totalMs += msSince(clock);
        clips = deck.clips.size();
    }
    if (clips != clipCount) state.SkipWithError("the answer did not give every clip");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
    state.counters["parse_apply_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = double(answer.size());
    state.counters["chunks"] = double(chunks.size());
    state.counters["clips"] = double(clips);
}

void BM_HyperDeckClipListClient(benchmark::State& state) {
    const std::string answer = clipListAnswer(clipCount);
    const std::vector<QByteArray> chunks = chunked(answer);
    std::size_t clips = 0;
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        HyperDeckClient client;
        for (const QByteArray& chunk : chunks) client.line().handleBytes(chunk);
        totalMs += msSince(clock);
        clips = client.state().clips.size();
    }
    if (clips != clipCount) state.SkipWithError("the answer did not give every clip");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * answer.size()));
    state.counters["parse_apply_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
}

struct DeckRig {
    // Without timers, the client polls the deck's transport every half second as it would in the program.
    DeckRig(Home& home, int clips, std::shared_ptr<Timers> timers)
        : clips(clips), fake(deckSetup(clips)), client(LineConnection::Options{std::move(timers), std::chrono::milliseconds(5000)}),
          view(*home.model, client) {
        view.resize(1200, 800);
        view.show();
        client.line().connectTo(QStringLiteral("127.0.0.1"), fake.port());
    }
    static FakeHyperDeck::Setup deckSetup(int clips) {
        FakeHyperDeck::Setup setup;
        setup.clips = deckClips(clips);
        return setup;
    }
    bool ready() {
        return fake.listening() && waitFor([&] {
                   return client.status().is(LineStatus::Kind::connected) && client.state().clips.size() == std::size_t(clips) &&
                          client.state().remoteEnabled.has_value();
               }, 120000);
    }
    int clips;
    FakeOnThread<FakeHyperDeck> fake;
    HyperDeckClient client;
    HyperDeckView view;
};

// The deck's list arrives again: the same list (range 1 is 0) or a new one, its clips numbered anew (1).
void BM_HyperDeckPanelRebuild(benchmark::State& state) {
    Home home;
    DeckRig rig(home, int(state.range(0)), std::make_shared<HeldTimers>());
    if (!rig.ready()) {
        state.SkipWithError("the deck's clip list never arrived");
        return;
    }
    rig.view.flush();
    settleAndPaint(rig.view);
    const bool renumbered = state.range(1) != 0;

    std::vector<double> applies, rebuilds, settles, paints;
    int firstId = 1;
    for (auto _ : state) {
        if (renumbered) firstId += rig.clips;
        QStringList lines = QString::fromStdString(clipListAnswer(rig.clips, firstId)).split(QLatin1Char('\n'));
        lines.removeLast();  // the text ends in a line end: the split leaves one empty piece after it
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        for (const QString& line : lines) rig.client.handleLine(line);
        applies.push_back(msSince(clock));
        clock.restart();
        rig.view.flush();
        rebuilds.push_back(msSince(clock));
        const Frame frame = settleAndPaint(rig.view);
        settles.push_back(frame.settleMs);
        paints.push_back(frame.paintMs);
        state.SetIterationTime((applies.back() + rebuilds.back() + frame.settleMs + frame.paintMs) / 1e3);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["apply_ms"] = median(applies);
    state.counters["rebuild_ms"] = median(rebuilds);
    state.counters["settle_ms"] = median(settles);
    state.counters["paint_ms"] = median(paints);
    state.counters["clips"] = double(rig.client.state().clips.size());
    rig.client.disconnect();
}

// The steady state: a playing deck's transport answer, a new timecode each time, with the list shown.
void BM_HyperDeckTransportAnswer(benchmark::State& state) {
    Home home;
    DeckRig rig(home, int(state.range(0)), std::make_shared<HeldTimers>());
    if (!rig.ready()) {
        state.SkipWithError("the deck's clip list never arrived");
        return;
    }
    rig.view.flush();
    settleAndPaint(rig.view);

    std::vector<double> applies, redraws, settles, paints;
    int frames = 0;
    for (auto _ : state) {
        frames += 15;  // half a second at 30 frames a second
        const QString timecode = QString::asprintf("00:%02d:%02d:%02d", frames / 1800 % 60, frames / 30 % 60, frames % 30);
        const QStringList lines{QStringLiteral("208 transport info:"), QStringLiteral("status: play"), QStringLiteral("speed: 100"),
                                QStringLiteral("slot id: 1"), QStringLiteral("clip id: 1"), QStringLiteral("single clip: false"),
                                QStringLiteral("display timecode: ") + timecode, QStringLiteral("timecode: ") + timecode,
                                QStringLiteral("video format: 1080p30"), QStringLiteral("loop: false"), QString()};
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        for (const QString& line : lines) rig.client.handleLine(line);
        applies.push_back(msSince(clock));
        clock.restart();
        rig.view.flush();
        redraws.push_back(msSince(clock));
        const Frame frame = settleAndPaint(rig.view);
        settles.push_back(frame.settleMs);
        paints.push_back(frame.paintMs);
        state.SetIterationTime((applies.back() + redraws.back() + frame.settleMs + frame.paintMs) / 1e3);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["apply_ms"] = median(applies);
    state.counters["redraw_ms"] = median(redraws);
    state.counters["settle_ms"] = median(settles);
    state.counters["paint_ms"] = median(paints);
    state.counters["clips"] = double(rig.client.state().clips.size());
    rig.client.disconnect();
}

// The deck connected and left alone, its panel shown: each transport answer is a new state to draw.
void BM_HyperDeckIdlePanel(benchmark::State& state) {
    Home home;
    DeckRig rig(home, clipCount, nullptr);
    if (!rig.ready()) {
        state.SkipWithError("the deck's clip list never arrived");
        return;
    }
    // The first drawing of the list, pending since it arrived, is not part of the measure.
    rig.view.flush();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        int changes = 0;
        const auto counting = QObject::connect(&rig.client, &HyperDeckClient::stateChanged, [&] { ++changes; });
        const double cpu = threadCPUms();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double cpuMs = threadCPUms() - cpu;
        QObject::disconnect(counting);
        state.SetIterationTime(seconds);
        state.counters["main_ms_per_s"] = cpuMs / seconds;
        state.counters["changes_per_s"] = double(changes) / seconds;
        state.counters["main_ms_per_change"] = cpuMs / std::max(1, changes);
    }
    rig.client.disconnect();
}

BENCHMARK(BM_VideohubPreludeCore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideohubPreludeClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideohubPanelRebuild)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_HyperDeckClipListCore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyperDeckClipListClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyperDeckPanelRebuild)
    ->ArgNames({"clips", "new"})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_HyperDeckTransportAnswer)->ArgName("clips")->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_HyperDeckIdlePanel)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform's notice, printed for every window shown, would bury the figures.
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
