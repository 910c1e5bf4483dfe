// A matrix switcher or power controller that floods without a line end after a good login, measured by hand:
// how far the main thread's event loop falls behind (a 10 ms timer's longest gap) and how much the process
// grows while the client takes the flood in. The device is the fake program, run as a process of its own
// (its memory is not the client's); the client logs in with the user and password the fake takes, then the
// flood comes, as fast as the client reads it.
//   build-release/Benchmarks/LoginFloodBenchmark avpro|extron|apc|wattbox [megabytes, default 256]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "BenchmarkProcess.h"
#include "Matrix/MatrixClient.h"
#include "Platform/Defaults.h"
#include "Platform/DeviceSecret.h"
#include "Platform/Keychain.h"
#include "Platform/MemoryKeychainBackend.h"
#include "Power/PowerClient.h"

namespace {

// The bytes a process has written so far, sockets included.
qint64 bytesWritten(qint64 pid) {
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("avpro");
    const qint64 total = (argc > 2 ? QByteArray(argv[2]).toLongLong() : 256) * 1024 * 1024;
    const bool matrix = which == "avpro" || which == "extron";
    QTemporaryDir home;
    Defaults::setFolder(home.filePath("config"));
    const auto keychain = std::make_shared<MemoryKeychainBackend>();
    Keychain::setBackend(keychain);

    QProcess fake;
    if (matrix)
        fake.start(QStringLiteral(FAKE_MATRIX_PROGRAM), {"--maker", which, "--address", "127.0.0.2", "--login", "user",
                                                        "--flood", QString::number(total)});
    else
        fake.start(QStringLiteral(FAKE_POWER_PROGRAM),
                   {"--brand", which, "--port", "0", "--flood", QString::number(total), "127.0.0.2"});
    if (!fake.waitForReadyRead(10000)) {
        std::fprintf(stderr, "the fake did not start\n");
        return 1;
    }
    const auto found = QRegularExpression(QStringLiteral("(127\\.0\\.0\\.2)[ :](\\d+)")).match(QString::fromUtf8(fake.readLine()));
    const std::string host = (found.captured(1) + ':' + found.captured(2)).toStdString();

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
        // Once the fake has written the whole flood, a few seconds for the client to drain the socket.
        if (floodEnd < 0 && bytesWritten(fake.processId()) >= total) floodEnd = now;
        if ((floodEnd >= 0 && now - floodEnd > 3000) || now > 300000) app.quit();
    });
    tick.start(10);
    app.exec();

    const bool loggedIn = matrix ? matrixClient->loggedIn() : powerClient->loggedIn();
    const TelnetLogin& login = matrix ? matrixClient->login() : powerClient->login();
    std::printf("%s: %lld MB written in %.1f s, logged in: %s; longest pause of the event loop %lld ms; resident %.0f MB "
                "before, %.0f MB peak (+%.0f), %.0f MB at the end; login judge: %zu bytes searched at most, %zu held "
                "at most\n",
                qPrintable(which), bytesWritten(fake.processId()) / (1024 * 1024), double(floodEnd) / 1000.0,
                loggedIn ? "yes" : "no", longest, before, peakResidentMB(), peakResidentMB() - before, residentMB(),
                login.work().mostSearched, login.work().mostHeld);
    matrixClient.reset();
    powerClient.reset();
    fake.kill();
    fake.waitForFinished();
    DeviceSecret::waitForPending();
    return 0;
}
