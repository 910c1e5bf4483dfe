// A fake Q-SYS Core for trying the program by hand:
//   qsys-fake [--listen 127.0.0.1] [--port 1710] [--access-control] [--user U] [--password P] [--moving]
//             [--split N] [--garbage TEXT] [--emulator]
// Listens on a loopback address only; prints "Q-SYS Core on ADDRESS:PORT" once it does (port 0 takes a free
// one). With --moving the main gain drifts up and down, so that change reports keep coming.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cmath>

#include "FakeQSYSCore.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"listen", "Loopback address to listen on.", "address", "127.0.0.1"});
    parser.addOption({"port", "TCP port.", "port", "1710"});
    parser.addOption({"access-control", "Refuse every request until a logon with the user and password."});
    parser.addOption({"user", "User name for --access-control.", "user", "operator"});
    parser.addOption({"password", "Password or PIN for --access-control.", "password", "1234"});
    parser.addOption({"moving", "The main gain drifts, so that change reports keep coming."});
    parser.addOption({"split", "Write every message in pieces of this many bytes.", "bytes", "0"});
    parser.addOption({"garbage", "Text written, with a zero byte, before every message.", "text"});
    parser.addOption({"emulator", "Report an emulated Core."});
    parser.process(app);

    const QHostAddress address(parser.value("listen"));
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
        QTextStream(stderr) << "qsys-fake listens on 127.0.0.0/8 only\n";
        return 2;
    }
    FakeQSYSCore core;
    core.knobs().accessControl = parser.isSet("access-control");
    core.knobs().user = parser.value("user");
    core.knobs().password = parser.value("password");
    core.knobs().splitAt = parser.value("split").toInt();
    core.knobs().garbage = parser.value("garbage").toUtf8();
    if (parser.isSet("emulator")) core.engineStatus()["IsEmulator"] = true;
    if (!core.listen(address, quint16(parser.value("port").toUInt()))) {
        QTextStream(stderr) << "qsys-fake cannot listen on " << address.toString() << ":" << parser.value("port") << "\n";
        return 1;
    }
    QTextStream(stdout) << "Q-SYS Core on " << core.host() << ":" << core.port() << Qt::endl;

    QTimer drift;
    if (parser.isSet("moving")) {
        QObject::connect(&drift, &QTimer::timeout, &core, [&core, step = 0]() mutable {
            ++step;
            core.change("Main Gain", "gain", -30.0 + 20.0 * std::sin(step / 10.0));
        });
        drift.start(100);
    }
    return app.exec();
}
