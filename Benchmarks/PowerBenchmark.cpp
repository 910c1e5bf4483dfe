// Power controllers against their fakes, the fakes on a thread of their own so that their work is not
// counted as the main thread's. Run by hand:
//  - a Raritan PX with 48 outlets answering every request 10 ms late, over HTTP and over HTTPS: the time
//    of one full poll (one state request after the other), the first poll apart (it lists the outlets and
//    reads their names first), and the main thread's CPU time per poll; over HTTP without the latency
//    too, for what each request costs beyond it;
//  - 10 Telnet controllers (WattBox, APC, Panamax and iBoot by turns, 8 outlets each) on 127.0.0.2 to
//    127.0.0.11, polled together, sessions already logged in: the main thread's CPU time per cycle, taken
//    around the event processing that carries the cycle, and the cycle's wall time; the login cycle apart.
//   build/Benchmarks/PowerBenchmark
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "FakeHttpPdu.h"
#include "FakeTelnetPdu.h"
#include "Http/TestCertificates.h"
#include "Platform/Defaults.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Power/PowerClient.h"

namespace {

constexpr int raritanOutlets = 48;
constexpr int telnetControllers = 10;
constexpr int telnetOutlets = 8;
constexpr const char* password = "secret";

double threadCPUms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A temporary home: the defaults (certificate pins) and the passwords in memory.
class Home {
public:
    Home() {
        Defaults::setFolder(m_dir.filePath("config"));
        Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
    }
    ~Home() { DeviceSecret::waitForPending(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Builds the fakes on a thread of its own, serves them there until destroyed, then ends them there.
class FakeThread : public QThread {
public:
    FakeThread(std::function<void()> build, std::function<void()> end) : m_build(std::move(build)), m_end(std::move(end)) {
        start();
        m_ready.acquire();  // the fakes are built and listening
    }
    ~FakeThread() override {
        quit();
        wait();
    }
    // Runs `action` on the fakes' thread and waits for it.
    void onFakes(const std::function<void()>& action) {
        QObject context;
        context.moveToThread(this);
        QMetaObject::invokeMethod(&context, action, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override {
        m_build();
        m_ready.release();
        exec();
        m_end();
    }

private:
    std::function<void()> m_build, m_end;
    QSemaphore m_ready;
};

// One poll of every client, run on the main thread's event loop until the last one has ended.
void pollAll(const std::vector<std::unique_ptr<PowerClient>>& clients) {
    QEventLoop loop;
    std::size_t left = clients.size();
    for (const auto& client : clients)
        client->refresh([&] {
            if (--left == 0) loop.quit();
        });
    if (left > 0) loop.exec();
}

void BM_RaritanPoll(benchmark::State& state) {
    const bool https = state.range(0) != 0;
    const std::chrono::milliseconds latency(state.range(1));
    Home home;
    std::optional<QSslConfiguration> tls;
    if (https) {
        const auto files = FakeHttp::Certificates::make(home.path(), "pdu");
        if (files) tls = FakeHttp::tlsFromFiles(files->certificate, files->key);
        if (!tls) {
            state.SkipWithError("no test certificate (openssl)");
            return;
        }
    }
    std::unique_ptr<FakeHttpPdu> fake;
    QString host;
    FakeThread fakes(
        [&] {
            fake = std::make_unique<FakeHttpPdu>(FakeHttpPdu::Maker::raritan,
                                                 FakeHttp::Server::Options{QHostAddress(QStringLiteral("127.0.0.2")), 0, tls});
            fake->outlets.clear();
            for (int i = 0; i < raritanOutlets; ++i)
                fake->outlets.push_back({QStringLiteral("Rack %1 outlet %2").arg(i / 8 + 1).arg(i % 8 + 1), i % 3 != 0, {}});
            fake->server().setDelay(latency);
            if (fake->listen()) host = fake->host();
        },
        [&] { fake.reset(); });
    if (host.isEmpty()) {
        state.SkipWithError("the fake Raritan could not listen");
        return;
    }
    const auto requests = [&] {
        qsizetype count = 0;
        fakes.onFakes([&] { count = fake->server().requests().size(); });
        return count;
    };
    DeviceSecret::set(DeviceSecret::power, host.toStdString(), password);
    std::vector<std::unique_ptr<PowerClient>> clients;
    clients.push_back(std::make_unique<PowerClient>(Power::Config{host.toStdString(), Power::Brand::raritan, "admin", https}));
    const PowerClient& client = *clients.front();

    // The first poll lists the outlets and reads each one's name before the states.
    QElapsedTimer clock;
    clock.start();
    pollAll(clients);
    const double firstMs = msSince(clock);
    const qsizetype firstRequests = requests();
    if (client.status().kind != PowerClient::Status::Kind::connected || client.outlets().size() != raritanOutlets) {
        state.SkipWithError("the first poll did not read the 48 outlets");
        return;
    }

    std::vector<double> walls, cpus;
    qsizetype before = requests();
    qsizetype perPoll = 0;
    for (auto _ : state) {
        const double cpu = threadCPUms();
        clock.restart();
        pollAll(clients);
        walls.push_back(msSince(clock));
        cpus.push_back(threadCPUms() - cpu);
        state.SetIterationTime(walls.back() / 1e3);
        const qsizetype now = requests();
        perPoll = now - before;
        before = now;
    }
    state.counters["poll_ms"] = median(walls);
    state.counters["poll_max_ms"] = *std::max_element(walls.begin(), walls.end());
    state.counters["main_cpu_ms"] = median(cpus);
    state.counters["requests"] = double(perPoll);
    state.counters["first_poll_ms"] = firstMs;
    state.counters["first_requests"] = double(firstRequests);
    state.counters["outlets"] = double(client.outlets().size());
    clients.clear();
}
BENCHMARK(BM_RaritanPoll)
    ->ArgNames({"https", "latency_ms"})
    ->Args({0, 0})
    ->Args({0, 10})
    ->Args({1, 10})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

struct TelnetKind {
    FakeTelnetPdu::Maker maker;
    Power::Brand brand;
};
constexpr TelnetKind telnetKinds[] = {
    {FakeTelnetPdu::Maker::wattbox, Power::Brand::wattbox},
    {FakeTelnetPdu::Maker::apc, Power::Brand::apc},
    {FakeTelnetPdu::Maker::panamax, Power::Brand::panamax},
    {FakeTelnetPdu::Maker::iboot, Power::Brand::iboot},
};

void BM_TelnetPollCycle(benchmark::State& state) {
    Home home;
    std::vector<std::unique_ptr<FakeTelnetPdu>> fakes;
    std::vector<QString> hosts;
    FakeThread thread(
        [&] {
            for (int i = 0; i < telnetControllers; ++i) {
                const TelnetKind& kind = telnetKinds[i % std::size(telnetKinds)];
                auto fake = std::make_unique<FakeTelnetPdu>(kind.maker, QStringLiteral("127.0.0.%1").arg(2 + i));
                fake->knobs.echo = kind.maker == FakeTelnetPdu::Maker::apc;
                fake->outlets.clear();
                for (int n = 0; n < telnetOutlets; ++n)
                    fake->outlets.push_back({QStringLiteral("Stage %1").arg(n + 1), (n + i) % 2 == 0});
                if (fake->port() != 0) hosts.push_back(fake->host());
                fakes.push_back(std::move(fake));
            }
        },
        [&] { fakes.clear(); });
    if (int(hosts.size()) != telnetControllers) {
        state.SkipWithError("the fake controllers could not listen on 127.0.0.2 to 127.0.0.11");
        return;
    }
    std::vector<std::unique_ptr<PowerClient>> clients;
    for (int i = 0; i < telnetControllers; ++i) {
        const std::string host = hosts[std::size_t(i)].toStdString();
        DeviceSecret::set(DeviceSecret::power, host, password);
        clients.push_back(std::make_unique<PowerClient>(
            Power::Config{host, telnetKinds[i % std::size(telnetKinds)].brand, "admin", false}));
    }

    // The first cycle opens the sessions and logs in.
    QElapsedTimer clock;
    clock.start();
    double cpu = threadCPUms();
    pollAll(clients);
    const double loginMs = msSince(clock);
    const double loginCPU = threadCPUms() - cpu;
    const auto allRead = [&] {
        for (const auto& client : clients)
            if (client->status().kind != PowerClient::Status::Kind::connected || client->outlets().size() != telnetOutlets)
                return false;
        return true;
    };
    if (!allRead()) {
        state.SkipWithError("a controller did not log in and read its outlets");
        return;
    }

    std::vector<double> walls, cpus;
    for (auto _ : state) {
        cpu = threadCPUms();
        clock.restart();
        pollAll(clients);
        walls.push_back(msSince(clock));
        cpus.push_back(threadCPUms() - cpu);
        state.SetIterationTime(walls.back() / 1e3);
    }
    if (!allRead()) state.SkipWithError("a controller lost its session or outlets");
    state.counters["cycle_ms"] = median(walls);
    state.counters["main_cpu_ms"] = median(cpus);
    state.counters["main_cpu_max_ms"] = *std::max_element(cpus.begin(), cpus.end());
    state.counters["main_cpu_us_per_controller"] = median(cpus) * 1e3 / telnetControllers;
    state.counters["login_cycle_ms"] = loginMs;
    state.counters["login_main_cpu_ms"] = loginCPU;
    clients.clear();
}
BENCHMARK(BM_TelnetPollCycle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
