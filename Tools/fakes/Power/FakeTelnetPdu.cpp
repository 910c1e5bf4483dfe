#include "FakeTelnetPdu.h"

#include "FakeTerminal.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
constexpr char iac = char(0xFF), will = char(0xFB), doo = char(0xFD), echoOption = 1, suppressGoAhead = 3;
}  // namespace

struct FakeTelnetPdu::Session {
    enum class Stage { user, password, refusing, quiet, loggedIn } stage = Stage::user;
    QByteArray buffer;
    QString user;
    int userRepeats = 0;  // user prompts repeated so far
    int skip = 0;  // bytes of a negotiation sequence still to drop
    bool afterCR = false;
    QTimer* idle = nullptr;  // logs the session out; the socket owns it
};

FakeTelnetPdu::FakeTelnetPdu(Maker maker, const QString& address, QObject* parent)
    : FakeTelnetPdu(maker, address, 0, parent) {}

FakeTelnetPdu::FakeTelnetPdu(Maker maker, const QString& address, quint16 port, QObject* parent)
    : QObject(parent), m_maker(maker), m_address(address) {
    m_server = new QTcpServer(this);
    if (m_server->listen(m_address, port)) m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) serve(socket);
    });
}

FakeTelnetPdu::~FakeTelnetPdu() { closeConnections(); }

void FakeTelnetPdu::push(const QByteArray& bytes) {
    for (QTcpSocket* socket : m_sockets) socket->write(bytes);
}

void FakeTelnetPdu::logOut() {
    for (auto& [socket, session] : m_sessions)
        if (socket && session->stage == Session::Stage::loggedIn) logOut(socket, *session);
}

void FakeTelnetPdu::logOut(QTcpSocket* socket, Session& session) {
    const bool passwordOnly = knobs.login == Login::passwordOnly;
    session.stage = passwordOnly ? Session::Stage::password : Session::Stage::user;
    if (session.idle) session.idle->stop();
    socket->write("\r\nSession timed out.\r\n" + ask(passwordOnly));
}

void FakeTelnetPdu::loggedIn(QTcpSocket* socket, Session& session) {
    session.stage = Session::Stage::loggedIn;
    if (knobs.floodAfterLogin > 0) FakeTerminal::flood(socket, knobs.floodAfterLogin);
    if (knobs.idleLogoutMs <= 0) return;
    if (!session.idle) {
        session.idle = new QTimer(socket);
        session.idle->setSingleShot(true);
        connect(session.idle, &QTimer::timeout, this, [this, socket, &session] { logOut(socket, session); });
    }
    session.idle->start(knobs.idleLogoutMs);
}

void FakeTelnetPdu::refuse() {
    for (auto& [socket, session] : m_sessions)
        if (socket && session->stage == Session::Stage::refusing) refusal(socket, *session);
}

QByteArray FakeTelnetPdu::ask(bool password) const {
    return QByteArray(password ? "Password: " : "Username: ") + knobs.promptTail;
}

void FakeTelnetPdu::closeConnections() {
    const auto sockets = m_sockets;
    m_sockets.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

QByteArray FakeTelnetPdu::prompt() const {
    switch (m_maker) {
    case Maker::wattbox: return {};
    case Maker::apc: return "\r\napc>";
    case Maker::panamax: return "\r\n>";
    case Maker::iboot: return "\r\niBoot-PDU>";
    case Maker::cyberpower: return "\r\nCyberPower > ";
    }
    return {};
}

void FakeTelnetPdu::serve(QTcpSocket* socket) {
    ++m_connections;
    m_sockets.push_back(socket);
    // The session lives as long as the connection that reads it, whichever of the socket and the fake goes first.
    auto session = std::make_shared<Session>();
    m_sessions.emplace_back(socket, session);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] { read(socket, *session); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        std::erase(m_sockets, socket);
        socket->deleteLater();
    });
    QByteArray greeting;
    if (knobs.negotiate) {
        for (const char c : {iac, doo, echoOption, iac, will, suppressGoAhead}) greeting += c;
    }
    greeting += knobs.banner;
    switch (knobs.login) {
    case Login::userAndPassword: greeting += ask(false); break;
    case Login::passwordOnly:
        session->stage = Session::Stage::password;
        greeting += ask(true);
        break;
    case Login::none:
        session->stage = Session::Stage::loggedIn;
        greeting += prompt();
        break;
    }
    socket->write(greeting);
    if (knobs.keepAliveMs > 0) FakeTerminal::every(socket, knobs.keepAliveMs, knobs.keepAlive);
}

void FakeTelnetPdu::read(QTcpSocket* socket, Session& session) {
    const QByteArray bytes = socket->readAll();
    m_bytes += bytes;
    for (const char c : bytes) {
        if (session.skip > 0) {
            --session.skip;
            continue;
        }
        if (c == iac) {
            session.skip = 2;
            continue;
        }
        const bool wasCR = std::exchange(session.afterCR, c == '\r');
        if (c == '\r' || c == '\n') {
            // CR LF, LF and CR all end a line; the LF after a CR ends nothing more.
            if (c == '\n' && wasCR) continue;
            const QString text = QString::fromUtf8(session.buffer);
            session.buffer.clear();
            line(socket, session, text);
            continue;
        }
        session.buffer += c;
    }
}

void FakeTelnetPdu::line(QTcpSocket* socket, Session& session, const QString& text) {
    using Stage = Session::Stage;
    switch (session.stage) {
    case Stage::user:
        m_userNames << text;
        if (session.userRepeats < knobs.userPromptRepeats) {
            ++session.userRepeats;
            socket->write("\r\n" + ask(false));
            return;
        }
        session.user = text;
        if (knobs.quietAfterUser) {
            session.stage = Stage::quiet;
            return;
        }
        session.stage = Stage::password;
        socket->write(ask(true));
        return;
    case Stage::refusing:
    case Stage::quiet:
        return;  // typed during the fail delay, or to a login gone quiet: dropped, as a login does
    case Stage::password: {
        m_logins << session.user + QLatin1Char('/') + text;
        const bool userOK = knobs.login == Login::passwordOnly || session.user == knobs.user;
        const bool passwordOK = text == knobs.password;
        emit loginTried(knobs.login == Login::passwordOnly ? QString() : session.user, passwordOK, userOK && passwordOK);
        if (userOK && passwordOK) {
            if (!knobs.welcome.isEmpty())
                socket->write(knobs.welcome);
            else
                socket->write(m_maker == Maker::wattbox ? QByteArray("Successfully Logged In!\n") : "\r\nWelcome" + prompt());
            loggedIn(socket, session);
            return;
        }
        if (knobs.delayRefusal) {
            session.stage = Stage::refusing;
            return;
        }
        refusal(socket, session);
        return;
    }
    case Stage::loggedIn:
        if (text.isEmpty()) return;
        if (session.idle) session.idle->start(knobs.idleLogoutMs);
        m_commands << text;
        emit commandReceived();
        if (knobs.silent) return;
        QByteArray out;
        if (knobs.echo) out += text.toUtf8() + "\r\n";
        out += reply(text);
        if (m_maker != Maker::wattbox && knobs.endWithPrompt) out += prompt();
        socket->write(out);
        return;
    }
}

void FakeTelnetPdu::refusal(QTcpSocket* socket, Session& session) {
    const bool passwordOnly = knobs.login == Login::passwordOnly;
    session.stage = passwordOnly ? Session::Stage::password : Session::Stage::user;
    if (knobs.askAgainSilently) {
        socket->write("\r\n" + ask(passwordOnly));
    } else if (m_maker == Maker::wattbox && knobs.wattboxUserAgain) {
        session.stage = Session::Stage::user;
        socket->write("\r\n" + ask(false));
    } else {
        socket->write("\r\nAccess denied\r\n" + (knobs.promptAfterRefusal ? ask(passwordOnly) : QByteArray()));
    }
    if (knobs.hangUpOnRefusal) socket->disconnectFromHost();
}

void FakeTelnetPdu::set(int number, const QString& action) {
    if (number < 1 || number > int(outlets.size())) return;
    const QString a = action.toLower();
    if (a == QLatin1String("on")) outlets[std::size_t(number - 1)].on = true;
    if (a == QLatin1String("off")) outlets[std::size_t(number - 1)].on = false;
    // A power-cycle ends with the outlet on.
    if (a == QLatin1String("reset") || a == QLatin1String("reboot") || a == QLatin1String("cycle"))
        outlets[std::size_t(number - 1)].on = true;
}

QByteArray FakeTelnetPdu::reply(const QString& command) {
    QByteArray out;
    QRegularExpressionMatch m;
    switch (m_maker) {
    case Maker::wattbox:
        if (command == QLatin1String("?Model")) return "?Model=" + model.toUtf8() + "\n";
        if (command == QLatin1String("?OutletName")) {
            out = "?OutletName=";
            for (std::size_t i = 0; i < outlets.size(); ++i) out += (i ? ",{" : "{") + outlets[i].name.toUtf8() + "}";
            return out + "\n";
        }
        if (command == QLatin1String("?OutletStatus")) {
            out = "?OutletStatus=";
            for (std::size_t i = 0; i < outlets.size(); ++i) out += QByteArray(i ? "," : "") + (outlets[i].on ? "1" : "0");
            return out + "\n";
        }
        m = QRegularExpression(QStringLiteral("^!OutletSet=(\\d+),(ON|OFF|RESET)$")).match(command);
        if (m.hasMatch()) {
            set(m.captured(1).toInt(), m.captured(2));
            return "OK\n";
        }
        return "#Error\n";
    case Maker::apc:
        if (command == QLatin1String("olStatus all")) {
            for (std::size_t i = 0; i < outlets.size(); ++i)
                out += " " + QByteArray::number(qulonglong(i + 1)) + ": " + outlets[i].name.toUtf8() + ": " +
                       (outlets[i].on ? "On" : "Off") + "\r\n";
            return "E000: Success\r\n" + out;
        }
        m = QRegularExpression(QStringLiteral("^ol(On|Off|Reboot) (\\d+)$")).match(command);
        if (m.hasMatch()) {
            set(m.captured(2).toInt(), m.captured(1));
            return "E000: Success\r\n";
        }
        return "E101: Command Not Found\r\n";
    case Maker::panamax:
        if (command == QLatin1String("?OUTLETSTAT")) {
            for (std::size_t i = 0; i < outlets.size(); ++i)
                out += "$OUTLET" + QByteArray::number(qulonglong(i + 1)) + " = " + (outlets[i].on ? "ON" : "OFF") + "\r\n";
            return out;
        }
        m = QRegularExpression(QStringLiteral("^!SWITCH (\\d+) (ON|OFF)$")).match(command);
        if (m.hasMatch()) {
            set(m.captured(1).toInt(), m.captured(2));
            return "$OK\r\n";
        }
        return "$ERR\r\n";
    case Maker::iboot:
        if (command == QLatin1String("get outlets")) {
            for (std::size_t i = 0; i < outlets.size(); ++i)
                out += QByteArray::number(qulonglong(i + 1)) + "  " + outlets[i].name.toUtf8() + "  " +
                       (outlets[i].on ? "On" : "Off") + "  0.0  A\r\n";
            return out;
        }
        m = QRegularExpression(QStringLiteral("^set outlet (\\d+) (on|off|cycle)$")).match(command);
        if (m.hasMatch()) {
            set(m.captured(1).toInt(), m.captured(2));
            return "OK\r\n";
        }
        return "Invalid command\r\n";
    case Maker::cyberpower:
        m = QRegularExpression(QStringLiteral("^oltctrl index (\\d+) act (on|off|reboot)$")).match(command);
        if (m.hasMatch()) {
            set(m.captured(1).toInt(), m.captured(2));
            return "Success\r\n";
        }
        return "Invalid command\r\n";
    }
    return out;
}
