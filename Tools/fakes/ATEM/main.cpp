// fake-atem: a fake ATEM switcher on a loopback address, for trying the ATEM panel by hand.
//   fake-atem [--address 127.0.0.1] [--port 9910] [--mixeffects 2] [--inputs 12] [--macros 4]
//             [--product NAME] [--no-record] [--no-stream] [--drop N] [--duplicate] [--reorder]
//             [--first-id N] [--no-incm]
// It prints "listening on ADDRESS PORT" once it listens, and runs until it is ended.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>
#include <string>

#include "ATEM/FakeATEMSwitcher.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption address("address", "Loopback address to listen on.", "address", "127.0.0.1");
    const QCommandLineOption port("port", "UDP port (0: any free one).", "port", "9910");
    const QCommandLineOption mixEffects("mixeffects", "M/E banks.", "count", "2");
    const QCommandLineOption inputs("inputs", "Bus sources (cameras); none: the default set.", "count", "0");
    const QCommandLineOption macros("macros", "Macros.", "count", "4");
    const QCommandLineOption product("product", "Product name.", "name", "ATEM 2 M/E Production Studio 4K");
    const QCommandLineOption noRecord("no-record", "Report no recording status.");
    const QCommandLineOption noStream("no-stream", "Report no streaming status.");
    const QCommandLineOption drop("drop", "Lose the first sending of every Nth datagram.", "n", "0");
    const QCommandLineOption duplicate("duplicate", "Send every datagram twice.");
    const QCommandLineOption reorder("reorder", "Swap datagrams in pairs.");
    const QCommandLineOption firstID("first-id", "Packet id of the hello's answer.", "id", "0");
    const QCommandLineOption noInCm("no-incm", "Never end the initial state.");
    parser.addOptions({address, port, mixEffects, inputs, macros, product, noRecord, noStream, drop, duplicate,
                       reorder, firstID, noInCm});
    parser.process(app);

    const QHostAddress listenAddress(parser.value(address));
    if (!listenAddress.isLoopback()) {
        std::fprintf(stderr, "fake-atem listens on loopback addresses only\n");
        return 2;
    }

    FakeATEMSwitcher::Setup setup;
    setup.product = parser.value(product).toStdString();
    setup.mixEffects = parser.value(mixEffects).toInt();
    for (int i = 1; i <= parser.value(inputs).toInt(); ++i)
        setup.inputs.push_back({static_cast<std::uint16_t>(i), "Camera " + std::to_string(i), "CAM" + std::to_string(i), 0});
    for (int i = 0; i < parser.value(macros).toInt(); ++i) setup.macros[i] = "Macro " + std::to_string(i + 1);
    if (parser.isSet(noRecord)) setup.recordingStatus.reset();
    if (parser.isSet(noStream)) setup.streamingStatus.reset();
    FakeATEMSwitcher::Knobs knobs;
    knobs.dropEvery = parser.value(drop).toInt();
    knobs.duplicate = parser.isSet(duplicate);
    knobs.reorder = parser.isSet(reorder);
    knobs.helloAnswerID = static_cast<std::uint16_t>(parser.value(firstID).toUInt() % 0x8000);
    knobs.initComplete = !parser.isSet(noInCm);

    FakeATEMSwitcher fake(setup, knobs);
    if (!fake.listen(listenAddress, static_cast<quint16>(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "fake-atem: cannot listen on %s port %s\n", qPrintable(parser.value(address)),
                     qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("listening on %s %u\n", qPrintable(listenAddress.toString()), fake.port());
    std::fflush(stdout);
    return app.exec();
}
