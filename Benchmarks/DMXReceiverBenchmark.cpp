// The DMX receiver under a steady load: 64 sACN universes at 44 Hz for 10 s, sent to their multicast
// groups by the fake console, inside a network namespace the benchmark makes (needs root and iproute2).
// The publish tick runs every 0.1 s on the main thread as in the application, timed here. Run by hand
// (Release):
//   build-bench/Benchmarks/DMXReceiverBenchmark
// Counters: sent and lost datagrams (the namespace's UDP receive-buffer drops), fps (the mean smoothed
// rate over the ticks from settling until the last round went out), settle_s (from the first frame until
// the mean rate is within 2 % of 44), reader_cpu_pct (the reader thread's CPU time over the run),
// tick_mean_us and tick_max_us (publish ticks), rcvbuf (the socket's receive buffer as the system granted it).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <numeric>
#include <sstream>

#include "DMX/DMXReceiver.h"
#include "DMX/SACN.h"
#include "DMXFakeNetwork.h"
#include "DMXFakePackets.h"
#include "Support/TestNamespaces.h"

namespace {

using Clock = std::chrono::steady_clock;

// The UDP receive-buffer errors of the namespace the calling thread is in.
long long receiveBufferErrors() {
    std::ifstream snmp("/proc/thread-self/net/snmp");
    std::string line, header;
    while (std::getline(snmp, line)) {
        if (line.rfind("Udp: ", 0) != 0) continue;
        if (header.empty()) {
            header = line;
            continue;
        }
        std::istringstream names(header), values(line);
        std::string name, value;
        while (names >> name && values >> value)
            if (name == "RcvbufErrors") return std::stoll(value);
    }
    return -1;
}

// CPU seconds of this process's thread with the given name.
double threadCpuSeconds(const std::string& name) {
    for (const auto& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed().toStdString() != name) continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly)) return 0;
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    return 0;
}

void BM_DMXReceiverMulticast(benchmark::State& state) {
    const int universes = static_cast<int>(state.range(0));
    const double hertz = 44;
    TestNamespaces namespaces;
    if (const auto why = namespaces.unavailable()) {
        state.SkipWithError(why->c_str());
        return;
    }
    const QString ns = TestNamespaces::name("vbdmxr", "");
    if (!namespaces.make(ns)) {
        state.SkipWithError(namespaces.lastError().c_str());
        return;
    }
    for (auto _ : state) {
        DMXReceiver::Environment env;
        env.publishTimer = false;
        DMXReceiver receiver(env);
        std::unique_ptr<DMXFake::Sender> sender;
        {
            TestNamespaces::Entered entered(ns);
            receiver.start(QStringLiteral("127.0.0.1"), std::pair<std::int64_t, std::int64_t>{1, universes}, false);
            sender = std::make_unique<DMXFake::Sender>(DMXFake::Sender::Options{"127.0.0.1", "127.0.0.1"});
        }
        int rcvbuf = 0;
        socklen_t length = sizeof rcvbuf;
        ::getsockopt(receiver.fds().at(0), SOL_SOCKET, SO_RCVBUF, &rcvbuf, &length);
        const long long dropsBefore = *TestNamespaces::in(ns, receiveBufferErrors);

        std::vector<double> ticks;
        std::vector<double> settledRates;  // the mean rate at each tick from settling until the last round went out
        const auto rounds = static_cast<std::uint64_t>(10 * hertz);
        const std::uint64_t total = rounds * static_cast<std::uint64_t>(universes);
        std::optional<Clock::time_point> firstFrame, settled;
        QTimer publish;
        publish.setInterval(100);
        QObject::connect(&publish, &QTimer::timeout, [&] {
            const auto before = Clock::now();
            receiver.publishTick();
            ticks.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
            const auto& streams = receiver.streams();
            if (streams.empty()) return;
            if (!firstFrame) firstFrame = before;
            double sum = 0;
            for (const auto& s : streams) sum += s.fps;
            if (!settled && static_cast<int>(streams.size()) == universes && sum / universes >= hertz * 0.98)
                settled = before;
            if (settled && sender->sent() < total) settledRates.push_back(sum / universes);
        });
        publish.start();
        const double cpuBefore = threadCpuSeconds("DMX receiver");
        const auto began = Clock::now();
        sender->run(std::chrono::nanoseconds(static_cast<long long>(1e9 / hertz)), [&](std::uint64_t n) {
            std::vector<DMXFake::Datagram> out;
            for (int u = 1; u <= universes; ++u) {
                DMXFake::SACNFields fields;
                fields.universe = u;
                fields.slotValues = std::vector<std::uint8_t>(512, static_cast<std::uint8_t>(n));
                fields.sequence = static_cast<std::uint8_t>(n);
                out.push_back({DMXFake::sacnGroup(u), SACN::port, DMXFake::sacnPacket(fields)});
            }
            return out;
        }, rounds);
        QEventLoop loop;
        QTimer::singleShot(10500, &loop, &QEventLoop::quit);
        loop.exec();
        sender->waitUntilDone();
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        const double cpu = threadCpuSeconds("DMX receiver") - cpuBefore;
        publish.stop();
        const long long drops = *TestNamespaces::in(ns, receiveBufferErrors) - dropsBefore;
        receiver.stop();

        state.SetIterationTime(seconds);
        state.counters["sent"] = static_cast<double>(sender->sent());
        state.counters["lost"] = static_cast<double>(drops);
        state.counters["fps"] = settledRates.empty() ? 0
                                                     : std::accumulate(settledRates.begin(), settledRates.end(), 0.0) /
                                                           static_cast<double>(settledRates.size());
        state.counters["settle_s"] =
            firstFrame && settled ? std::chrono::duration<double>(*settled - *firstFrame).count() : -1;
        state.counters["reader_cpu_pct"] = 100 * cpu / seconds;
        state.counters["tick_mean_us"] = std::accumulate(ticks.begin(), ticks.end(), 0.0) / static_cast<double>(ticks.size());
        state.counters["tick_max_us"] = *std::max_element(ticks.begin(), ticks.end());
        state.counters["rcvbuf"] = rcvbuf;
    }
}
BENCHMARK(BM_DMXReceiverMulticast)->Arg(64)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
