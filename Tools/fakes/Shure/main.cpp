// A fake Shure device for trying the program by hand:
//   shure-fake [--listen 127.0.0.2] [--port 2202] [--model ULXD4Q] [--mode switched|redundant|split] [--moving]
//   shure-fake --audio [--model DCA901|MXA910|P300|SCM820] [--individual-only] [--listen …] [--port …]
// A wireless receiver by default, a microphone or audio DSP with --audio. Listens on a loopback address
// only; prints "MODEL on ADDRESS:PORT" once it does (port 0 takes a free one).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cmath>
#include <memory>

#include "Shure/FakeShureAudio.h"
#include "Shure/FakeShureReceiver.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"listen", "Loopback address to listen on.", "address", "127.0.0.1"});
    parser.addOption({"port", "TCP port.", "port", "2202"});
    parser.addOption({"model", "Model (ULXD4, ULXD4D, ULXD4Q, QLXD4, SLXD4D, AD4D, AD4Q, MXA910 …; with --audio: DCA901, "
                               "MXA910, P300, SCM820 …).", "model"});
    parser.addOption({"mode", "Receiver network mode: switched, redundant or split.", "mode", "redundant"});
    parser.addOption({"moving", "Receiver meter levels that move: RF and audio swing around their defaults."});
    parser.addOption({"audio", "A microphone or audio DSP instead of a wireless receiver."});
    parser.addOption({"individual-only", "With --audio: refuse the \"ALL\" queries, answer single ones."});
    parser.process(app);

    const QHostAddress address(parser.value("listen"));
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
        QTextStream(stderr) << "shure-fake listens on 127.0.0.0/8 only\n";
        return 2;
    }
    const bool audio = parser.isSet("audio");
    const QString model = parser.isSet("model") ? parser.value("model") : audio ? "DCA901" : "ULXD4Q";
    std::unique_ptr<FakeShureServer> fake;
    if (audio) {
        auto device = std::make_unique<FakeShureAudio>(model);
        device->knobs().individualOnly = parser.isSet("individual-only");
        fake = std::move(device);
    } else {
        auto receiver = std::make_unique<FakeShureReceiver>(model);
        const QString mode = parser.value("mode");
        receiver->setNetworkMode(mode == "switched" ? FakeShureReceiver::NetworkMode::switched
                                 : mode == "split"  ? FakeShureReceiver::NetworkMode::split
                                                    : FakeShureReceiver::NetworkMode::redundant);
        if (parser.isSet("moving")) {
            // Each channel's levels swing on waves of their own, up to 15 steps either side of the defaults.
            FakeShureReceiver* r = receiver.get();
            auto* levels = new QTimer(r);
            QObject::connect(levels, &QTimer::timeout, r, [r, step = 0]() mutable {
                ++step;
                for (auto it = r->channels().begin(); it != r->channels().end(); ++it) {
                    const double phase = step * 0.7 + it.key() * 1.3;
                    it->audio = 35 + int(std::lround(15 * std::sin(phase)));
                    it->rf = 90 + int(std::lround(15 * std::sin(phase * 0.37)));
                }
            });
            levels->start(50);
        }
        fake = std::move(receiver);
    }
    if (!fake->listen(address, quint16(parser.value("port").toUInt()))) {
        QTextStream(stderr) << "cannot listen on " << address.toString() << ":" << parser.value("port") << "\n";
        return 1;
    }
    QTextStream(stdout) << model << " on " << fake->host() << ":" << fake->port() << "\n" << Qt::flush;
    return app.exec();
}
