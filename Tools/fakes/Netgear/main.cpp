// The fake NETGEAR switch as a program, for trying the application by hand and for benchmarks:
//   fake-netgear --address 127.0.0.2 --port 8443 --cert switch.pem --key switch.key [--delay-ms N] [--fdb N]
// Login admin / pw. Runs until stopped.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <chrono>
#include <cstdio>

#include "Netgear/FakeNetgearSwitch.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"address", "Address to listen on (127.0.0.x).", "address", "127.0.0.2"},
                       {"port", "Port (0: any free one).", "port", "8443"},
                       {"cert", "Certificate (PEM).", "file"},
                       {"key", "Private key (PEM).", "file"},
                       {"delay-ms", "Delay before every answer.", "ms", "0"},
                       {"fdb", "Forwarding entries to report.", "count", "3"},
                       {"name", "The switch's name.", "name", "Stage rack"},
                       {"mac", "The switch's MAC address.", "mac", "00:50:C2:AA:BB:CC"}});
    parser.process(app);
    const auto tls = FakeHttp::tlsFromFiles(parser.value("cert"), parser.value("key"));
    if (!tls) {
        std::fprintf(stderr, "fake-netgear: --cert and --key must name a readable certificate and key\n");
        return 2;
    }
    FakeNetgear::Switch::Options options;
    options.address = QHostAddress(parser.value("address"));
    options.port = quint16(parser.value("port").toUInt());
    options.tls = *tls;
    options.name = parser.value("name").toStdString();
    options.mac = parser.value("mac").toStdString();
    FakeNetgear::Switch fake(options);
    if (parser.value("fdb").toInt() != 3) fake.fillForwardingTable(parser.value("fdb").toInt());
    fake.server().setDelay(std::chrono::milliseconds(parser.value("delay-ms").toInt()));
    if (!fake.listen()) {
        std::fprintf(stderr, "fake-netgear: cannot listen on %s\n", qPrintable(parser.value("address")));
        return 1;
    }
    std::printf("fake-netgear listening on https://%s:%u\n", qPrintable(options.address.toString()), unsigned(fake.port()));
    std::fflush(stdout);
    return app.exec();
}
