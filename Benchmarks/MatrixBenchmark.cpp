// The matrix client against a fake Kramer (Protocol 3000) with 64 inputs and 64 outputs, the fake on a thread
// of its own, the client's timers moved by hand. Run by hand:
//  - one full status read over loopback: the poll's "#INFO-IO?" and 64 "#VID? n" sent, the 65 answers read
//    into the state (every route changed before each read, so the end is seen when the last one arrives);
//  - the same 65 answer lines handed to a connected client as one chunk: cutting and reading only;
//  - the core's reply reader alone over those lines.
// Each reports bytes and lines per second of the answers.
//   build/Benchmarks/MatrixBenchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Matrix/FakeMatrix.h"
#include "Matrix/MatrixClient.h"
#include "Matrix/MatrixState.h"
#include "Support/ManualTimers.h"

namespace {

using Ms = std::chrono::milliseconds;
constexpr int ports = 64;

// The fake's answers to a full status read, with output o on input (o + shift) % 64 + 1.
int inputFor(int output, int shift) { return (output + shift) % ports + 1; }

std::vector<std::string> statusLines(int shift) {
    std::vector<std::string> lines{"~01@INFO-IO IN " + std::to_string(ports) + ",OUT " + std::to_string(ports)};
    for (int o = 1; o <= ports; ++o)
        lines.push_back("~01@VID " + std::to_string(inputFor(o, shift)) + ">" + std::to_string(o) + " OK");
    return lines;
}

QByteArray wire(const std::vector<std::string>& lines) {
    QByteArray bytes;
    for (const std::string& line : lines) bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes;
}

// Builds the fake on a thread of its own and serves it there until destroyed.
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
    // Sets every route on the fake's thread, waiting until it is done.
    void shift(int by) {
        QMetaObject::invokeMethod(
            m_fake.get(),
            [this, by] {
                for (int o = 1; o <= ports; ++o) m_fake->routes[o] = inputFor(o, by);
            },
            Qt::BlockingQueuedConnection);
    }
    QString host;

protected:
    void run() override {
        m_fake = std::make_unique<FakeMatrix>(FakeMatrix::Maker::kramer);
        m_fake->inputs = ports;
        m_fake->outputs = ports;
        for (int o = 1; o <= ports; ++o) m_fake->routes[o] = inputFor(o, 0);
        host = m_fake->host();
        m_ready.release();
        exec();
        m_fake.reset();
    }

private:
    std::unique_ptr<FakeMatrix> m_fake;
    QSemaphore m_ready;
};

bool spinUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

bool routedAsShifted(const Matrix::State& state, int shift) {
    if (state.routes.size() != std::size_t(ports)) return false;
    for (const auto& [output, input] : state.routes)
        if (input != inputFor(int(output), shift)) return false;
    return true;
}

struct Connected {
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<MatrixClient> client;

    bool open(const QString& host) {
        MatrixClient::Options options;
        options.timers = timers;
        client = std::make_unique<MatrixClient>(options);
        Matrix::Config config;
        config.host = host.toStdString();
        config.brand = Matrix::Brand::kramer;
        client->connectTo(config);
        if (!spinUntil([&] { return client->linkReady(); })) return false;
        timers->advance(Ms(1200));  // no prompt: logged in, and the first poll learns the sizes
        if (client->status().kind != MatrixClient::Status::Kind::connected) return false;
        return spinUntil([&] { return client->state().outputs == ports; });
    }
};

void report(benchmark::State& state, double bytes, double lines, double seconds) {
    state.counters["answer_bytes_per_s"] = bytes / seconds;
    state.counters["lines_per_s"] = lines / seconds;
}

void BM_MatrixKramerStatusRead(benchmark::State& state) {
    FakeThread fake;
    Connected connected;
    if (!connected.open(fake.host)) {
        state.SkipWithError("never connected");
        return;
    }
    MatrixClient& client = *connected.client;
    double bytes = 0, lines = 0, seconds = 0;
    int shift = 0;
    for (auto _ : state) {
        fake.shift(++shift);
        const auto answers = statusLines(shift);
        QElapsedTimer clock;
        clock.start();
        connected.timers->advance(Ms(3000));  // the poll
        if (!spinUntil([&] { return routedAsShifted(client.state(), shift); })) {
            state.SkipWithError("the routes were never read");
            return;
        }
        const double took = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(took);
        seconds += took;
        bytes += double(wire(answers).size());
        lines += double(answers.size());
    }
    report(state, bytes, lines, seconds);
}

void BM_MatrixKramerClientRead(benchmark::State& state) {
    FakeThread fake;
    Connected connected;
    if (!connected.open(fake.host)) {
        state.SkipWithError("never connected");
        return;
    }
    MatrixClient& client = *connected.client;
    const std::vector<QByteArray> chunks{wire(statusLines(1)), wire(statusLines(2))};
    double bytes = 0, lines = 0;
    std::size_t turn = 0;
    for (auto _ : state) {
        const QByteArray& chunk = chunks[turn++ % 2];  // alternating, so every read changes the state
        client.handleBytes(chunk);
        bytes += double(chunk.size());
        lines += ports + 1;
    }
    benchmark::DoNotOptimize(client.state());
    state.counters["answer_bytes_per_s"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
    state.counters["lines_per_s"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
}

void BM_MatrixKramerApply(benchmark::State& state) {
    const std::vector<std::vector<std::string>> blocks{statusLines(1), statusLines(2)};
    const double blockBytes = double(wire(blocks[0]).size());
    Matrix::State matrix;
    double bytes = 0, lines = 0;
    std::size_t turn = 0;
    for (auto _ : state) {
        for (const std::string& line : blocks[turn++ % 2]) Matrix::apply(Matrix::Brand::kramer, line, matrix, std::nullopt);
        benchmark::DoNotOptimize(matrix);
        bytes += blockBytes;
        lines += ports + 1;
    }
    state.counters["answer_bytes_per_s"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate);
    state.counters["lines_per_s"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_MatrixKramerStatusRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_MatrixKramerClientRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatrixKramerApply)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
