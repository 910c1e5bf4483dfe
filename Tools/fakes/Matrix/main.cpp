// fake-matrix: a fake matrix switcher on a loopback address, for trying the matrix panel by hand.
//   fake-matrix --maker avpro|atlona|extron|kramer|lightware [--address 127.0.0.1]
//               [--inputs 4] [--outputs 4] [--login none|user|password] [--password TEXT] [--v1] [--refuse]
//               [--reask-after MS] [--keepalive MS] [--flood BYTES]
// It prints "listening on ADDRESS PORT" once it listens, and runs until it is ended. --reask-after answers a
// wrong password by asking again that long after it, with no message; --keepalive sends a NUL that often;
// --flood sends that many bytes without a line end after a good login.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

#include "Matrix/FakeMatrix.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption maker("maker", "avpro, atlona, extron, kramer or lightware.", "maker", "extron");
    const QCommandLineOption address("address", "Loopback address to listen on.", "address", "127.0.0.1");
    const QCommandLineOption inputs("inputs", "Inputs.", "count", "4");
    const QCommandLineOption outputs("outputs", "Outputs.", "count", "4");
    const QCommandLineOption login("login", "none, user (user and password) or password.", "login", "none");
    const QCommandLineOption v1("v1", "Lightware answers in the V1 tree only.");
    const QCommandLineOption refuse("refuse", "Refuse route and preset commands.");
    const QCommandLineOption password("password", "Password to accept.", "text", "secret");
    const QCommandLineOption reask("reask-after", "Ask again this many ms after a wrong password.", "ms", "0");
    const QCommandLineOption keepAlive("keepalive", "Send a NUL every this many ms.", "ms", "0");
    const QCommandLineOption flood("flood", "Bytes without a line end after a good login.", "bytes", "0");
    parser.addOptions({maker, address, inputs, outputs, login, password, v1, refuse, reask, keepAlive, flood});
    parser.process(app);

    const QHostAddress listenAddress(parser.value(address));
    if (!listenAddress.isLoopback()) {
        std::fprintf(stderr, "fake-matrix listens on loopback addresses only\n");
        return 2;
    }
    const QString name = parser.value(maker);
    const FakeMatrix::Maker which = name == "avpro"       ? FakeMatrix::Maker::avpro
                                    : name == "atlona"    ? FakeMatrix::Maker::atlona
                                    : name == "kramer"    ? FakeMatrix::Maker::kramer
                                    : name == "lightware" ? FakeMatrix::Maker::lightware
                                                          : FakeMatrix::Maker::extron;
    FakeMatrix fake(which, listenAddress.toString());
    if (fake.port() == 0) {
        std::fprintf(stderr, "fake-matrix: cannot listen on %s\n", qPrintable(parser.value(address)));
        return 1;
    }
    fake.inputs = parser.value(inputs).toInt();
    fake.outputs = parser.value(outputs).toInt();
    fake.routes.clear();
    for (int o = 1; o <= fake.outputs; ++o) fake.routes[o] = (o - 1) % fake.inputs + 1;
    const QString loginName = parser.value(login);
    fake.knobs.login = loginName == "user"       ? FakeMatrix::Login::userAndPassword
                       : loginName == "password" ? FakeMatrix::Login::passwordOnly
                                                 : FakeMatrix::Login::none;
    fake.knobs.lightwareV1 = parser.isSet(v1);
    fake.knobs.refuse = parser.isSet(refuse);
    fake.knobs.password = parser.value(password);
    if (const int ms = parser.value(reask).toInt(); ms > 0) {
        fake.knobs.refusalDelayMs = ms;
        fake.knobs.rejection.clear();
    }
    fake.knobs.keepAliveMs = parser.value(keepAlive).toInt();
    fake.knobs.keepAlive = QByteArray(1, '\0');
    fake.knobs.floodAfterLogin = parser.value(flood).toLongLong();
    std::printf("listening on %s %u\n", qPrintable(listenAddress.toString()), fake.port());
    std::fflush(stdout);
    return app.exec();
}
