// fake-power: a fake power controller on a loopback address, for trying the Power tool by hand.
//   fake-power [--brand wattbox|apc|panamax|iboot|cyberpower|synaccess|raritan] [--user NAME]
//              [--password TEXT] [--ask-again] [--quiet-after-user] [--idle-logout MS] [--keepalive MS]
//              [--flood BYTES] [--port N] [ADDRESS]
// The Telnet brands listen on port 23 and the HTTP ones on 80 unless --port says otherwise (ports below
// 1024 need privileges; 0 takes any free one). It prints "BRAND on ADDRESS:PORT" once it listens (the
// host to add), then one line per login attempt: the user and whether the password matched, never the
// password itself. --ask-again makes a Telnet controller that answers a wrong login by asking for the
// user name again, with no message; --quiet-after-user one that takes the user name and then says nothing
// more; --idle-logout logs a session that sends nothing for that long back out to
// its login prompt; --keepalive sends a NUL that often; --flood sends that many bytes without a line end
// after a good login. Runs until it is ended.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

#include <memory>
#include <optional>

#include "FakeHttpPdu.h"
#include "FakeTelnetPdu.h"

namespace {

struct Brand {
    const char* option;
    const char* name;
    std::optional<FakeTelnetPdu::Maker> telnet;
    std::optional<FakeHttpPdu::Maker> http;
};

const Brand brands[] = {
    {"wattbox", "WattBox", FakeTelnetPdu::Maker::wattbox, std::nullopt},
    {"apc", "APC", FakeTelnetPdu::Maker::apc, std::nullopt},
    {"panamax", "Panamax", FakeTelnetPdu::Maker::panamax, std::nullopt},
    {"iboot", "Dataprobe iBoot-PDU", FakeTelnetPdu::Maker::iboot, std::nullopt},
    {"cyberpower", "CyberPower", FakeTelnetPdu::Maker::cyberpower, std::nullopt},
    {"synaccess", "Synaccess netBooter", std::nullopt, FakeHttpPdu::Maker::synaccess},
    {"raritan", "Raritan PX", std::nullopt, FakeHttpPdu::Maker::raritan},
};

void printAttempt(const QString& user, bool passwordMatched, bool accepted) {
    QTextStream(stdout) << "login attempt: user \"" << user << "\", password "
                        << (passwordMatched ? "matched" : "did not match") << ", "
                        << (accepted ? "logged in" : "refused") << Qt::endl;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A fake power controller on a loopback address."));
    parser.addHelpOption();
    const QCommandLineOption brandOption(QStringLiteral("brand"),
                                         QStringLiteral("wattbox, apc, panamax, iboot, cyberpower (Telnet), synaccess or raritan (HTTP)."),
                                         QStringLiteral("brand"), QStringLiteral("apc"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("User name to accept."),
                                        QStringLiteral("name"), QStringLiteral("admin"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("Password to accept."),
                                            QStringLiteral("text"), QStringLiteral("secret"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port (default: 23 for Telnet brands, 80 for HTTP ones; 0: any free one)."),
                                        QStringLiteral("port"));
    const QCommandLineOption askAgainOption(QStringLiteral("ask-again"),
                                            QStringLiteral("Telnet brands: after a wrong login, ask for the user name again with no message."));
    const QCommandLineOption quietOption(QStringLiteral("quiet-after-user"),
                                         QStringLiteral("Telnet brands: take the user name, then say nothing more."));
    const QCommandLineOption idleOption(QStringLiteral("idle-logout"),
                                        QStringLiteral("Telnet brands: log a session idle this many ms out."),
                                        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption keepAliveOption(QStringLiteral("keepalive"),
                                             QStringLiteral("Telnet brands: send a NUL every this many ms."),
                                             QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption floodOption(QStringLiteral("flood"),
                                         QStringLiteral("Telnet brands: bytes without a line end after a good login."),
                                         QStringLiteral("bytes"), QStringLiteral("0"));
    parser.addOptions({brandOption, userOption, passwordOption, askAgainOption, quietOption, idleOption,
                       keepAliveOption, floodOption, portOption});
    parser.addPositionalArgument(QStringLiteral("address"), QStringLiteral("Loopback address to listen on (default 127.0.0.1)."),
                                 QStringLiteral("[ADDRESS]"));
    parser.process(app);

    QTextStream err(stderr);
    const Brand* brand = nullptr;
    for (const Brand& each : brands)
        if (parser.value(brandOption).compare(QLatin1String(each.option), Qt::CaseInsensitive) == 0) brand = &each;
    const QStringList positional = parser.positionalArguments();
    const QHostAddress address(positional.isEmpty() ? QStringLiteral("127.0.0.1") : positional.first());
    bool portOK = true;
    const uint port = parser.isSet(portOption) ? parser.value(portOption).toUInt(&portOK) : (brand && brand->http ? 80 : 23);
    if (!brand || positional.size() > 1 || !portOK || port > 65535) {
        err << "usage: fake-power [--brand wattbox|apc|panamax|iboot|cyberpower|synaccess|raritan] [--user NAME]"
               " [--password TEXT] [--ask-again] [--quiet-after-user] [--idle-logout MS] [--keepalive MS]"
               " [--flood BYTES] [--port N] [ADDRESS]\n";
        return 2;
    }
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
        err << "fake-power listens on 127.0.0.0/8 only\n";
        return 2;
    }

    std::unique_ptr<FakeTelnetPdu> telnet;
    std::unique_ptr<FakeHttpPdu> http;
    QString host;
    if (brand->telnet) {
        telnet = std::make_unique<FakeTelnetPdu>(*brand->telnet, address.toString(), quint16(port));
        telnet->knobs.user = parser.value(userOption);
        telnet->knobs.password = parser.value(passwordOption);
        telnet->knobs.askAgainSilently = parser.isSet(askAgainOption);
        telnet->knobs.quietAfterUser = parser.isSet(quietOption);
        telnet->knobs.idleLogoutMs = parser.value(idleOption).toInt();
        telnet->knobs.keepAliveMs = parser.value(keepAliveOption).toInt();
        telnet->knobs.keepAlive = QByteArray(1, '\0');
        telnet->knobs.floodAfterLogin = parser.value(floodOption).toLongLong();
        QObject::connect(telnet.get(), &FakeTelnetPdu::loginTried, &app, printAttempt);
        if (telnet->listening()) host = telnet->host();
    } else {
        http = std::make_unique<FakeHttpPdu>(*brand->http, FakeHttp::Server::Options{address, quint16(port), std::nullopt});
        http->user = parser.value(userOption).toUtf8();
        http->password = parser.value(passwordOption).toUtf8();
        http->loginTried = printAttempt;
        if (http->listen()) host = http->host();
    }
    if (host.isEmpty()) {
        err << "fake-power cannot listen on " << address.toString() << " port " << port
            << (port != 0 && port < 1024 ? " (ports below 1024 need privileges; --port picks another)" : "") << "\n";
        return 1;
    }
    QTextStream(stdout) << brand->name << " on " << host << Qt::endl;
    return app.exec();
}
