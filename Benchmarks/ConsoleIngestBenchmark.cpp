// A console session taking in a flood of received data: 10 MB in 1 KB chunks, every chunk one log entry,
// through the received-data seam that the connection feeds (plain TCP, and Telnet with negotiation in 1%
// of the bytes); and the same flood from a loopback peer through a real connection. Reports the cost per
// chunk and the memory the log holds at its cap of 2000 entries. Run by hand:
//   build-bench/Benchmarks/ConsoleIngestBenchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <malloc.h>

#include <random>

#include "Console/ConsoleSession.h"

namespace {

constexpr std::size_t chunkSize = 1024;
constexpr std::size_t floodBytes = 10 * 1024 * 1024;
constexpr std::size_t chunkCount = floodBytes / chunkSize;

// A link that takes every write and reports nothing.
class NullLink : public ConsoleConnection {
public:
    void start() override {}
    void cancel() override {}
    std::optional<QString> write(const QByteArray&, Frame) override { return std::nullopt; }
};

ConsoleDevice device(ConsoleDevice::Transport transport, quint16 port = 23) {
    ConsoleDevice d;
    d.id = Uuid::random();
    d.host = "127.0.0.1";
    d.port = port;
    d.transport = transport;
    return d;
}

// Printable text with line breaks; for Telnet, 1% of the bytes start a three-byte negotiation request.
std::vector<std::vector<std::uint8_t>> chunks(bool negotiation) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> printable(0x20, 0x7E);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<std::vector<std::uint8_t>> out(64);
    for (auto& chunk : out) {
        while (chunk.size() < chunkSize) {
            if (negotiation && percent(random) == 0 && chunk.size() + 3 <= chunkSize) {
                chunk.insert(chunk.end(), {0xFF, 0xFD, static_cast<std::uint8_t>(printable(random))});
            } else {
                chunk.push_back(chunk.size() % 80 == 79 ? '\n' : static_cast<std::uint8_t>(printable(random)));
            }
        }
    }
    return out;
}

// What the log's entries hold on the heap, roughly: the entry, its bytes and its note.
std::size_t logBytes(const ConsoleSession& session) {
    std::size_t total = 0;
    for (const auto& entry : session.log())
        total += sizeof entry + entry.bytes.capacity() + (entry.note ? std::size_t(entry.note->capacity()) * 2 : 0);
    return total;
}

// Bytes of the heap in use (glibc), to see what a session with its log at the cap keeps.
double heapInUseKiB() { return double(mallinfo2().uordblks) / 1024.0; }

void ingest(benchmark::State& state, ConsoleDevice::Transport transport) {
    const auto data = chunks(transport == ConsoleDevice::Transport::telnet);
    const double before = heapInUseKiB();
    ConsoleSession session;
    session.setConnectionFactory([](const ConsoleConnection::Target&) { return std::make_unique<NullLink>(); });
    session.connect(device(transport));
    for (auto _ : state) {
        for (std::size_t i = 0; i < chunkCount; ++i) session.handleBytes(data[i % data.size()]);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * chunkCount));
    state.SetBytesProcessed(std::int64_t(state.iterations() * floodBytes));
    state.counters["per_chunk"] = benchmark::Counter(double(state.iterations() * chunkCount),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["log_entries"] = double(session.log().size());
    state.counters["log_KiB"] = double(logBytes(session)) / 1024.0;
    state.counters["heap_held_KiB"] = heapInUseKiB() - before;
}

void BM_IngestTCP(benchmark::State& state) { ingest(state, ConsoleDevice::Transport::tcp); }
void BM_IngestTelnet(benchmark::State& state) { ingest(state, ConsoleDevice::Transport::telnet); }
BENCHMARK(BM_IngestTCP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IngestTelnet)->Unit(benchmark::kMillisecond);

// The whole road: a loopback peer writes 10 MB in 1 KB writes; the session reads, logs and keeps the newest
// 2000 chunks. Chunks are as the socket delivers them (writes may arrive joined).
void BM_IngestLoopback(benchmark::State& state) {
    const auto data = chunks(false);
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    ConsoleSession session;
    std::size_t received = 0;
    std::size_t entries = 0;
    QObject::connect(&session, &ConsoleSession::logAppended, [&] {
        const auto& entry = session.log().back();
        if (entry.kind != ConsoleSession::LogEntry::Kind::received) return;
        received += entry.bytes.size();
        ++entries;
    });
    for (auto _ : state) {
        received = 0;
        entries = 0;
        QTcpSocket* peer = nullptr;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] { peer = server.nextPendingConnection(); });
        session.connect(device(ConsoleDevice::Transport::tcp, server.serverPort()));
        while (!peer) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        for (std::size_t i = 0; i < chunkCount; ++i) {
            const auto& chunk = data[i % data.size()];
            peer->write(reinterpret_cast<const char*>(chunk.data()), qint64(chunk.size()));
        }
        while (received < floodBytes) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        server.disconnect();
        session.disconnect(true);
        delete peer;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * floodBytes));
    state.counters["entries_per_flood"] = double(entries);
    state.counters["log_KiB"] = double(logBytes(session)) / 1024.0;
}
BENCHMARK(BM_IngestLoopback)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
