// What the NDI preview costs while a source sends 1080p. Run by hand (-DVANTREL_BUILD_BENCHMARKS=ON):
//   build/Benchmarks/NDIPreviewBenchmark     (without a display the panel is drawn offscreen)
// The fake NDI runtime is fed 1920×1080 BGRA frames at 60 a second by a thread of the benchmark; the
// preview's worker captures every one of them and turns at most eight a second into pictures. For 5 s:
// - worker_ms_per_s: the worker thread's CPU time per second of wall time, without the time spent inside
//   the fake's capture (which makes and fills each frame's 8 MB); fake_capture_ms_per_s is that part;
// - main_ms_per_picture: the main thread's CPU time per picture published, with the argument 0 for the
//   preview alone and 1 with the preview panel on screen drawing each picture;
// - pictures_per_s, frames_per_s (captured and freed) and backlog (frames fed but not yet captured when
//   the 5 s end);
// - stop_ms: from stop() to the worker thread's end while frames still arrive, and stop_idle_ms once the
//   source has gone quiet, stopped just as the worker starts a capture (it waits out the capture's
//   time-out of 250 ms: the longest a stop can take).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "NDI/FakeNDIRuntime.h"
#include "NDI/NDIPreview.h"
#include "NDI/NDIPreviewPanel.h"
#include "NDI/NDIRouter.h"
#include "Platform/Defaults.h"

namespace {

double clockMs(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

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

// The fake's capture, timed on the thread that calls it: the worker's CPU clock is kept, and the CPU time
// spent inside the fake is summed, so that the worker's own share can be told apart.
struct CaptureMeter {
    static inline decltype(NDIRuntime::Table::recvCaptureV2) fakeCapture = nullptr;
    static inline std::atomic<long long> insideNs{0};
    static inline std::atomic<bool> haveWorker{false};
    static inline clockid_t workerClock{};

    static int capture(NDIRuntime::Instance receiver, NDIRuntime::VideoFrame* video, void* audio, void* metadata,
                       std::uint32_t timeoutMs) {
        if (!haveWorker.load()) {
            clockid_t clock{};
            if (::pthread_getcpuclockid(::pthread_self(), &clock) == 0) {
                workerClock = clock;
                haveWorker.store(true);
            }
        }
        const double before = clockMs(CLOCK_THREAD_CPUTIME_ID);
        const int result = fakeCapture(receiver, video, audio, metadata, timeoutMs);
        insideNs += static_cast<long long>((clockMs(CLOCK_THREAD_CPUTIME_ID) - before) * 1e6);
        return result;
    }
};

// Feeds the fake one 1080p BGRA frame every 1/60 s until stopped.
class Feeder {
public:
    explicit Feeder(FakeNDIRuntime& fake) : m_fake(fake) {
        m_thread = std::thread([this] {
            auto next = std::chrono::steady_clock::now();
            std::uint8_t fill = 0;
            while (m_running.load()) {
                FakeNDIRuntime::Capture frame = FakeNDIRuntime::Capture::frame(1920, 1080);
                frame.frameRateN = 60;
                frame.frameRateD = 1;
                frame.fill = fill++;
                m_fake.script({frame});
                ++m_fed;
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~Feeder() { stop(); }
    void stop() {
        m_running.store(false);
        if (m_thread.joinable()) m_thread.join();
    }
    int fed() const { return m_fed.load(); }

private:
    FakeNDIRuntime& m_fake;
    std::atomic<bool> m_running{true};
    std::atomic<int> m_fed{0};
    std::thread m_thread;
};

// Waits for every preview worker to end; the time it took in ms, or −1 after 5 s.
double waitForWorkers(const QElapsedTimer& since) {
    while (NDIPreview::liveWorkers() > 0) {
        if (since.elapsed() > 5000) return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return double(since.nsecsElapsed()) / 1e6;
}

void BM_Preview1080p60(benchmark::State& state) {
    const bool withPanel = state.range(0) == 1;
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    for (auto _ : state) {
        FakeNDIRuntime fake;
        CaptureMeter::fakeCapture = fake.table()->recvCaptureV2;
        fake.mutableTable().recvCaptureV2 = &CaptureMeter::capture;
        CaptureMeter::insideNs = 0;
        CaptureMeter::haveWorker = false;

        NDIRouter::Environment routerEnv;
        routerEnv.loadRuntime = [&fake] { return NDIRuntimeLoad{fake.table(), QStringLiteral("NDI (fake)"), std::nullopt}; };
        NDIRouter router(routerEnv);
        NDIPreview preview(NDIPreview::Environment{[&router] { return &router; }, {}});
        long long pictures = 0;
        QObject::connect(&preview, &NDIPreview::changed, &preview, [&] { ++pictures; });
        std::unique_ptr<NDIPreviewPanel> panel;
        if (withPanel) {
            panel = std::make_unique<NDIPreviewPanel>(preview, [] {});
            panel->setTitle(QStringLiteral("STUDIO-PC"), QStringLiteral("Cam 1"));
            panel->resize(360, 700);
            panel->show();
        }

        Feeder feeder(fake);
        preview.show(QStringLiteral("STUDIO-PC (Cam 1)"));
        // Warmed up: the worker has captured and a picture is shown.
        if (!waitFor([&] { return preview.image().has_value() && CaptureMeter::haveWorker.load(); }, 10000)) {
            state.SkipWithError("no picture in 10 seconds");
            preview.stop();
            waitForWorkers(QElapsedTimer());
            return;
        }
        const long long picturesBefore = pictures;
        const int framesBefore = fake.framesFreed();
        const long long insideBefore = CaptureMeter::insideNs.load();
        const double workerBefore = clockMs(CaptureMeter::workerClock);
        const double mainBefore = clockMs(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        runFor(5000);
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        const double mainMs = clockMs(CLOCK_THREAD_CPUTIME_ID) - mainBefore;
        const double workerMs = clockMs(CaptureMeter::workerClock) - workerBefore;
        const double insideMs = double(CaptureMeter::insideNs.load() - insideBefore) / 1e6;
        const long long shown = pictures - picturesBefore;
        state.counters["worker_ms_per_s"] = (workerMs - insideMs) / seconds;
        state.counters["fake_capture_ms_per_s"] = insideMs / seconds;
        state.counters["main_ms_per_picture"] = shown ? mainMs / double(shown) : 0.0;
        state.counters["pictures_per_s"] = double(shown) / seconds;
        state.counters["frames_per_s"] = double(fake.framesFreed() - framesBefore) / seconds;
        state.counters["backlog"] = double(feeder.fed() - fake.framesFreed() - fake.framesOutstanding());

        QElapsedTimer stopping;
        stopping.start();
        preview.stop();
        state.counters["stop_ms"] = waitForWorkers(stopping);

        // Once more with the source quiet: the worker is waiting in a capture when it is stopped.
        feeder.stop();
        preview.show(QStringLiteral("STUDIO-PC (Cam 1)"));
        runFor(1000);
        // Stopped just as the worker starts a capture that will find nothing: the longest wait there is.
        const int waitingFrom = fake.capturesTaken();
        while (fake.capturesTaken() == waitingFrom) std::this_thread::yield();
        stopping.start();
        preview.stop();
        state.counters["stop_idle_ms"] = waitForWorkers(stopping);
        panel.reset();
    }
}
BENCHMARK(BM_Preview1080p60)->ArgName("panel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1);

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
