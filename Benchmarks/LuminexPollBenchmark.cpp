// Luminex polls against fake GigaCores served from a thread of their own, run by hand:
//  - one poll round over 20 switches on 127.0.0.2 … 127.0.0.21: wall time, and the main thread's CPU
//    time per switch (reading the replies, the event differ, the maps);
//  - the same with the last switch silent: the other 19 should be read as fast as before, not after
//    the silent one's time limit;
//  - one poll that appends 31 entries (RLinkX off on a 30-port switch) to a log of 5,000: the main
//    thread's CPU time, and how many times the log file was written.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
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
#include "Luminex/FakeLuminexSwitch.h"
#include "Platform/AtomicFile.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Switches/LuminexEvent.h"
#include "Switches/LuminexService.h"

namespace {

using Clock = std::chrono::steady_clock;

double threadCPUms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// The fakes live on this thread, so that their work does not count as the service's.
class Fakes : public QThread {
public:
    Fakes(QSslConfiguration tls, int count, int portCount) : m_tls(std::move(tls)), m_count(count), m_portCount(portCount) {}
    quint16 httpsPort = 0, httpPort = 0;
    std::atomic<bool> ready{false};
    std::vector<std::unique_ptr<FakeLuminex::Switch>> fakes;

    // Runs `action` on the fakes' thread and waits for it.
    void onFakes(const std::function<void()>& action) {
        QObject context;
        context.moveToThread(this);
        QMetaObject::invokeMethod(&context, action, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override {
        for (int attempt = 0; attempt < 20 && int(fakes.size()) < m_count; ++attempt) {
            fakes.clear();
            for (int i = 0; i < m_count; ++i) {
                FakeLuminex::Switch::Options options;
                options.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i));
                options.httpsPort = httpsPort;
                options.httpPort = httpPort;
                options.tls = m_tls;
                options.portCount = m_portCount;
                char mac[18];
                std::snprintf(mac, sizeof mac, "00:50:C2:AA:00:%02X", i & 0xFF);
                options.mac = mac;
                auto fake = std::make_unique<FakeLuminex::Switch>(options);
                if (!fake->listen()) break;
                if (i == 0) {
                    httpsPort = fake->httpsPort();
                    httpPort = fake->httpPort();
                }
                fakes.push_back(std::move(fake));
            }
            if (int(fakes.size()) < m_count) httpsPort = httpPort = 0;
        }
        ready = true;
        exec();
        fakes.clear();
    }

private:
    QSslConfiguration m_tls;
    int m_count, m_portCount;
};

void waitFor(const std::function<bool()>& condition) {
    while (!condition()) QThread::msleep(5);
}

void run(const std::function<void(LuminexService::Done)>& operation) {
    QEventLoop loop;
    bool over = false;
    operation([&] {
        over = true;
        loop.quit();
    });
    if (!over) loop.exec();
}

LuminexService::Options optionsFor(const Fakes& fakes, const QString& events) {
    LuminexService::Options options;
    options.httpsPort = fakes.httpsPort;
    options.httpPort = fakes.httpPort;
    options.eventsFolder = events;
    return options;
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

    {
        Fakes fakes(*tls, 20, 16);
        fakes.start();
        waitFor([&] { return fakes.ready.load(); });
        if (fakes.fakes.size() < 20) return 1;
        LuminexService service(optionsFor(fakes, dir.filePath("events-20")));
        std::vector<Uuid> ids;
        for (int i = 0; i < 20; ++i) ids.push_back(service.add(QStringLiteral("127.0.0.%1").arg(2 + i).toStdString()).id);
        // The first round pins the certificates and learns the MACs.
        run([&](auto done) { service.refreshAll(done); });
        std::vector<double> walls, cpus;
        for (int round = 0; round < 10; ++round) {
            const double cpu = threadCPUms();
            const auto began = Clock::now();
            run([&](auto done) { service.refreshAll(done); });
            walls.push_back(msSince(began));
            cpus.push_back((threadCPUms() - cpu) / 20);
        }
        std::sort(walls.begin(), walls.end());
        std::sort(cpus.begin(), cpus.end());
        std::printf("poll round, 20 switches: median %.0f ms, max %.0f ms; main-thread CPU per switch poll: median %.2f ms, max %.2f ms\n",
                    walls[walls.size() / 2], walls.back(), cpus[cpus.size() / 2], cpus.back());

        // The last switch goes silent: the others are read as before.
        fakes.onFakes([&] { fakes.fakes.back()->setSilent(true); });
        const auto began = Clock::now();
        double othersDone = 0;
        size_t left = ids.size() - 1;
        QEventLoop loop;
        for (const Uuid& id : ids)
            service.refresh(id, [&, id] {
                if (id != ids.back() && --left == 0) othersDone = msSince(began);
                if (id == ids.back()) loop.quit();
            });
        loop.exec();
        std::printf("one switch silent: the other 19 read in %.0f ms; the silent one given up after %.0f ms\n", othersDone,
                    msSince(began));
        fakes.quit();
        fakes.wait();
    }

    {
        Fakes fakes(*tls, 1, 30);
        fakes.start();
        waitFor([&] { return fakes.ready.load(); });
        const QString events = dir.filePath("events-log");
        LuminexService::Options options = optionsFor(fakes, events);
        LuminexService first(options);
        const Uuid id = first.add("127.0.0.2").id;
        // A full log on disk, read at start.
        std::vector<Luminex::Event> full;
        for (int i = 0; i < 5000; ++i)
            full.push_back(Luminex::Event::make(i, Luminex::Event::Level::info, i % 30 + 1,
                                                "Port " + std::to_string(i % 30 + 1) + " link up, 1G", &Uuid::random));
        QDir().mkpath(events);
        QFile file(first.eventsFile(id));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(*Luminex::encodeEvents(full)));
        file.close();
        LuminexService service(options);
        run([&](auto done) { service.refresh(id, done); });
        fakes.onFakes([&] { fakes.fakes[0]->apply("rlinkx off"); });
        const double cpu = threadCPUms();
        const auto began = Clock::now();
        run([&](auto done) { service.refresh(id, done); });
        const double pollCPU = threadCPUms() - cpu;
        const double wall = msSince(began);
        // What each entry would cost if written on its own: one encoding and atomic write of the whole log.
        std::vector<double> rewrites;
        for (int i = 0; i < 10; ++i) {
            const double start = threadCPUms();
            const auto bytes = Luminex::encodeEvents(service.events().at(id));
            AtomicFile::write(dir.filePath("rewrite.json"), *bytes);
            rewrites.push_back(threadCPUms() - start);
        }
        std::sort(rewrites.begin(), rewrites.end());
        std::printf("poll appending 31 entries to a 5,000-entry log (%zu kept): %.0f ms wall, %.1f ms main-thread CPU; "
                    "one rewrite of the %.0f kB file: %.1f ms CPU\n",
                    service.events().at(id).size(), wall, pollCPU, QFileInfo(service.eventsFile(id)).size() / 1024.0,
                    rewrites[rewrites.size() / 2]);
        fakes.quit();
        fakes.wait();
    }
    return 0;
}
