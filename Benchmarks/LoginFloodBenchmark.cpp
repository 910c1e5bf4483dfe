// A matrix switcher or power controller that floods without a line end after a good login, measured by hand
// in a process of its own: how far the main thread's event loop falls behind (a 10 ms timer's longest gap)
// and how much the process grows while the client takes the flood in. The fake device serves from a thread
// of its own; the client logs in with the user and password the fake takes, then the flood comes.
//   build-release/Benchmarks/LoginFloodBenchmark avpro|extron|apc|wattbox [megabytes, default 256]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "BenchmarkFakeThread.h"
#include "BenchmarkProcess.h"
#include "FakeTelnetPdu.h"
#include "FakeTerminal.h"
#include "Matrix/FakeMatrix.h"
#include "Matrix/MatrixClient.h"
#include "Platform/Defaults.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Power/PowerClient.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("avpro");
    const qint64 total = (argc > 2 ? QByteArray(argv[2]).toLongLong() : 256) * 1024 * 1024;
    QTemporaryDir home;
    Defaults::setFolder(home.filePath("config"));
    const auto keychain = std::make_shared<MemoryKeychainBackend>();
    Keychain::setBackend(keychain);

    const bool matrix = which == "avpro" || which == "extron";
    std::unique_ptr<FakeMatrix> fakeMatrix;
    std::unique_ptr<FakeTelnetPdu> fakePower;
    QString fakeHost;
    FakeThread fake(
        [&] {
            if (matrix) {
                fakeMatrix = std::make_unique<FakeMatrix>(which == "avpro" ? FakeMatrix::Maker::avpro : FakeMatrix::Maker::extron,
                                                          QStringLiteral("127.0.0.2"));
                fakeMatrix->knobs.login = FakeMatrix::Login::userAndPassword;
                fakeMatrix->knobs.floodAfterLogin = total;
                fakeHost = fakeMatrix->host();
                return;
            }
            fakePower = std::make_unique<FakeTelnetPdu>(which == "apc" ? FakeTelnetPdu::Maker::apc : FakeTelnetPdu::Maker::wattbox,
                                                        QStringLiteral("127.0.0.2"));
            fakePower->knobs.floodAfterLogin = total;
            fakeHost = fakePower->host();
        },
        [&] {
            fakeMatrix.reset();
            fakePower.reset();
        });
    const std::string host = fakeHost.toStdString();

    const double before = residentMB();
    std::unique_ptr<MatrixClient> matrixClient;
    std::unique_ptr<PowerClient> powerClient;
    if (matrix) {
        keychain->store(DeviceSecret::matrix, host, DeviceSecret::label(host), "secret");
        matrixClient = std::make_unique<MatrixClient>();
        Matrix::Config config;
        config.host = host;
        config.brand = which == "avpro" ? Matrix::Brand::avpro : Matrix::Brand::extron;
        config.user = "admin";
        matrixClient->connectTo(config);
    } else {
        keychain->store(DeviceSecret::power, host, DeviceSecret::label(host), "secret");
        powerClient = std::make_unique<PowerClient>(
            Power::Config{host, which == "apc" ? Power::Brand::apc : Power::Brand::wattbox, "admin", false});
        powerClient->start();
    }

    // The event loop's turns, as a 10 ms timer sees them.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0, floodEnd = -1;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        // Once the fake has handed the whole flood over, a few seconds for the client to drain the socket.
        if (floodEnd < 0 && FakeTerminal::flooded() >= total) floodEnd = now;
        if ((floodEnd >= 0 && now - floodEnd > 3000) || now > 300000) app.quit();
    });
    tick.start(10);
    app.exec();

    const bool loggedIn = matrix ? matrixClient->loggedIn() : powerClient->loggedIn();
    const TelnetLogin& login = matrix ? matrixClient->login() : powerClient->login();
    std::printf("%s: %lld MB handed over in %.1f s, logged in: %s; longest pause of the event loop %lld ms; resident "
                "%.0f MB before, %.0f MB peak (+%.0f), %.0f MB at the end; login judge: %zu bytes searched at most, "
                "%zu held at most\n",
                qPrintable(which), FakeTerminal::flooded() / (1024 * 1024), double(floodEnd) / 1000.0, loggedIn ? "yes" : "no",
                longest, before, peakResidentMB(), peakResidentMB() - before, residentMB(), login.work().mostSearched,
                login.work().mostHeld);
    matrixClient.reset();
    powerClient.reset();
    DeviceSecret::waitForPending();
    return 0;
}
