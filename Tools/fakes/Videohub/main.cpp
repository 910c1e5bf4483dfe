// fake-videohub: a fake Videohub router on a loopback address, for trying the Videohub panel by hand.
//   fake-videohub [--address 127.0.0.1] [--port 9990] [--inputs 12] [--outputs 8] [--present true]
//                 [--crlf] [--lock-other N]
// It prints "listening on ADDRESS PORT" once it listens, and runs until it is ended.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

#include "Videohub/FakeVideohub.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption address("address", "Loopback address to listen on.", "address", "127.0.0.1");
    const QCommandLineOption port("port", "TCP port (0: any free one).", "port", "9990");
    const QCommandLineOption inputs("inputs", "Video inputs.", "count", "12");
    const QCommandLineOption outputs("outputs", "Video outputs.", "count", "8");
    const QCommandLineOption present("present", "Value of \"Device present\" (empty: left out).", "value", "true");
    const QCommandLineOption crlf("crlf", "End lines in CR LF.");
    const QCommandLineOption lockOther("lock-other", "Output locked by another client.", "output", "-1");
    parser.addOptions({address, port, inputs, outputs, present, crlf, lockOther});
    parser.process(app);

    const QHostAddress listenAddress(parser.value(address));
    if (!listenAddress.isLoopback()) {
        std::fprintf(stderr, "fake-videohub listens on loopback addresses only\n");
        return 2;
    }
    FakeVideohub::Setup setup;
    setup.inputs = parser.value(inputs).toInt();
    setup.outputs = parser.value(outputs).toInt();
    setup.present = parser.value(present).toStdString();
    FakeVideohub::Knobs knobs;
    knobs.crlf = parser.isSet(crlf);
    FakeVideohub fake(setup, knobs);
    if (!fake.listen(listenAddress, static_cast<quint16>(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "fake-videohub: cannot listen on %s port %s\n", qPrintable(parser.value(address)),
                     qPrintable(parser.value(port)));
        return 1;
    }
    if (const int output = parser.value(lockOther).toInt(); output >= 0) fake.lockAsOther(output);
    std::printf("listening on %s %u\n", qPrintable(listenAddress.toString()), fake.port());
    std::fflush(stdout);
    return app.exec();
}
