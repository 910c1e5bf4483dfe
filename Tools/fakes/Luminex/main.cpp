// The fake GigaCore as a program, for trying the application by hand:
//   fake-luminex --address 127.0.0.2 --https-port 8443 --http-port 8080 --cert switch.pem --key switch.key
//                [--password PW] [--ports N] [--macs N] [--quirks] [--gen1]
// Without --cert and --key it listens on HTTP only. Its knobs answer under /__fake/ (see the source of the
// fake). Runs until stopped.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "Luminex/FakeLuminexSwitch.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"address", "Address to listen on (127.0.0.x).", "address", "127.0.0.2"},
                       {"https-port", "HTTPS port (0: any free one).", "port", "0"},
                       {"http-port", "HTTP port (0: any free one).", "port", "0"},
                       {"cert", "Certificate (PEM).", "file"},
                       {"key", "Private key (PEM).", "file"},
                       {"password", "The admin password (none by default).", "password"},
                       {"name", "The switch's name.", "name", "Stage Left"},
                       {"mac", "The switch's MAC address.", "mac", "00:50:C2:AA:BB:CC"},
                       {"ports", "Front-panel ports.", "count", "16"},
                       {"macs", "Learnt MAC addresses to report.", "count", "0"},
                       {"quirks", "Numbers as texts, flags as words, wrapped lists."},
                       {"gen1", "A first-generation switch: no API."}});
    parser.process(app);
    FakeLuminex::Switch::Options options;
    options.address = QHostAddress(parser.value("address"));
    options.httpsPort = quint16(parser.value("https-port").toUInt());
    options.httpPort = quint16(parser.value("http-port").toUInt());
    if (parser.isSet("cert") || parser.isSet("key")) {
        options.tls = FakeHttp::tlsFromFiles(parser.value("cert"), parser.value("key"));
        if (!options.tls) {
            std::fprintf(stderr, "fake-luminex: --cert and --key must name a readable certificate and key\n");
            return 2;
        }
    }
    options.password = parser.value("password").toStdString();
    options.name = parser.value("name").toStdString();
    options.mac = parser.value("mac").toStdString();
    options.portCount = parser.value("ports").toInt();
    options.quirks = parser.isSet("quirks");
    options.gen1 = parser.isSet("gen1");
    FakeLuminex::Switch fake(options);
    if (const int macs = parser.value("macs").toInt(); macs > 0) fake.fillMACTable(macs);
    if (!fake.listen()) {
        std::fprintf(stderr, "fake-luminex: cannot listen on %s\n", qPrintable(parser.value("address")));
        return 1;
    }
    if (options.tls) std::printf("fake-luminex listening on https://%s:%u\n", qPrintable(options.address.toString()), unsigned(fake.httpsPort()));
    std::printf("fake-luminex listening on http://%s:%u\n", qPrintable(options.address.toString()), unsigned(fake.httpPort()));
    std::fflush(stdout);
    return app.exec();
}
