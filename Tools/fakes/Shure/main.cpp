// A fake Shure wireless receiver for trying the program by hand:
//   shure-fake [--listen 127.0.0.2] [--port 2202] [--model ULXD4Q] [--mode switched|redundant|split] [--moving]
// Listens on a loopback address only; prints "MODEL on ADDRESS:PORT" once it does (port 0 takes a free one).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cmath>

#include "Shure/FakeShureReceiver.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"listen", "Loopback address to listen on.", "address", "127.0.0.1"});
    parser.addOption({"port", "TCP port.", "port", "2202"});
    parser.addOption({"model", "Receiver model (ULXD4, ULXD4D, ULXD4Q, QLXD4, SLXD4D, AD4D, AD4Q, MXA910 …).", "model", "ULXD4Q"});
    parser.addOption({"mode", "Network mode: switched, redundant or split.", "mode", "redundant"});
    parser.addOption({"moving", "Meter levels that move: RF and audio swing around their defaults."});
    parser.process(app);

    const QHostAddress address(parser.value("listen"));
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
        QTextStream(stderr) << "shure-fake listens on 127.0.0.0/8 only\n";
        return 2;
    }
    FakeShureReceiver fake(parser.value("model"));
    const QString mode = parser.value("mode");
    fake.setNetworkMode(mode == "switched" ? FakeShureReceiver::NetworkMode::switched
                        : mode == "split"  ? FakeShureReceiver::NetworkMode::split
                                           : FakeShureReceiver::NetworkMode::redundant);
    if (!fake.listen(address, quint16(parser.value("port").toUInt()))) {
        QTextStream(stderr) << "cannot listen on " << address.toString() << ":" << parser.value("port") << "\n";
        return 1;
    }
    if (parser.isSet("moving")) {
        // Each channel's levels swing on waves of their own, up to 15 steps either side of the defaults.
        auto* levels = new QTimer(&fake);
        QObject::connect(levels, &QTimer::timeout, &fake, [&fake, step = 0]() mutable {
            ++step;
            for (auto it = fake.channels().begin(); it != fake.channels().end(); ++it) {
                const double phase = step * 0.7 + it.key() * 1.3;
                it->audio = 35 + int(std::lround(15 * std::sin(phase)));
                it->rf = 90 + int(std::lround(15 * std::sin(phase * 0.37)));
            }
        });
        levels->start(50);
    }
    QTextStream(stdout) << fake.model() << " on " << fake.host() << ":" << fake.port() << "\n" << Qt::flush;
    return app.exec();
}
