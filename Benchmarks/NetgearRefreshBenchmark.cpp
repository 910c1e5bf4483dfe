// NETGEAR refreshes against fake switches served from a thread of their own, run by hand:
//  - refreshAll over ten switches on 127.0.0.2 … 127.0.0.11, one of them answering 9 s late: the whole
//    run should take about as long as the slowest switch, not the sum;
//  - the main thread's CPU time for one refresh of a switch with 16,000 forwarding entries (reading the
//    replies and rebuilding the port map).
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "Http/TestCertificates.h"
#include "Netgear/FakeNetgearSwitch.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Switches/NetgearService.h"

namespace {

double threadCPUms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The fakes live on this thread, so that their work does not count as the service's.
class Fakes : public QThread {
public:
    Fakes(QSslConfiguration tls, int count, int fdbEntries, std::chrono::milliseconds lastDelay)
        : m_tls(std::move(tls)), m_count(count), m_fdb(fdbEntries), m_delay(lastDelay) {}
    int port = 0;
    std::atomic<bool> ready{false};

protected:
    void run() override {
        std::vector<std::unique_ptr<FakeNetgear::Switch>> fakes;
        for (int attempt = 0; attempt < 20 && int(fakes.size()) < m_count; ++attempt) {
            fakes.clear();
            for (int i = 0; i < m_count; ++i) {
                FakeNetgear::Switch::Options options;
                options.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i));
                options.port = quint16(port);
                options.tls = m_tls;
                char mac[18];
                std::snprintf(mac, sizeof mac, "00:50:C2:AA:00:%02X", i & 0xFF);
                options.mac = mac;
                auto fake = std::make_unique<FakeNetgear::Switch>(options);
                if (!fake->listen()) break;
                if (i == 0) port = fake->port();
                if (m_fdb) fake->fillForwardingTable(m_fdb);
                if (i == m_count - 1) fake->server().setDelay(m_delay);
                fakes.push_back(std::move(fake));
            }
            if (int(fakes.size()) < m_count) port = 0;
        }
        ready = true;
        exec();
    }

private:
    QSslConfiguration m_tls;
    int m_count, m_fdb;
    std::chrono::milliseconds m_delay;
};

void waitFor(const std::function<bool()>& condition) {
    while (!condition()) QThread::msleep(5);
}

// Runs an operation to its end in an event loop that sleeps while nothing happens.
void run(const std::function<void(NetgearService::Done)>& operation) {
    QEventLoop loop;
    bool over = false;
    operation([&] {
        over = true;
        loop.quit();
    });
    if (!over) loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Defaults::setFolder(dir.path());
    Keychain::setBackend(std::make_shared<MemoryKeychainBackend>());
    const auto files = FakeHttp::Certificates::make(dir.path(), "switch");
    if (!files) return 1;
    const auto tls = FakeHttp::tlsFromFiles(files->certificate, files->key);

    // Ten switches, the last one 9 s late.
    {
        Fakes fakes(*tls, 10, 0, std::chrono::milliseconds(9000));
        fakes.start();
        waitFor([&] { return fakes.ready.load(); });
        NetgearService::Options options;
        options.port = fakes.port;
        NetgearService service(options);
        std::vector<Uuid> ids;
        for (int i = 0; i < 10; ++i) {
            const auto record = service.add(QStringLiteral("127.0.0.%1").arg(2 + i).toStdString());
            service.saveLogin({"admin", "pw"}, record);
            ids.push_back(record.id);
        }
        // First sign-ins and reads, then the measured run with sessions held.
        run([&](auto done) { service.refreshAll(done); });
        const auto began = std::chrono::steady_clock::now();
        run([&](auto done) { service.refreshAll(done); });
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        std::printf("refreshAll, 10 switches, one 9 s late: %.0f ms\n", ms);
        fakes.quit();
        fakes.wait();
    }

    // One switch with 16,000 forwarding entries.
    {
        Fakes fakes(*tls, 1, 16000, std::chrono::milliseconds(0));
        fakes.start();
        waitFor([&] { return fakes.ready.load(); });
        NetgearService::Options options;
        options.port = fakes.port;
        NetgearService service(options);
        const auto record = service.add("127.0.0.2");
        service.saveLogin({"admin", "pw"}, record);
        run([&](auto done) { service.refresh(record.id, done); });
        std::vector<double> runs;
        for (int i = 0; i < 10; ++i) {
            const double before = threadCPUms();
            run([&](auto done) { service.refresh(record.id, done); });
            runs.push_back(threadCPUms() - before);
        }
        std::sort(runs.begin(), runs.end());
        std::printf("main-thread CPU per refresh, 16,000 forwarding entries: median %.1f ms, max %.1f ms (%zu mapped)\n",
                    runs[runs.size() / 2], runs.back(), service.portMap().size());
        fakes.quit();
        fakes.wait();
    }
    return 0;
}
