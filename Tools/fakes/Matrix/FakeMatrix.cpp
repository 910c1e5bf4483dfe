#include "FakeMatrix.h"

#include "FakeTerminal.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

constexpr char iac = char(0xFF), will = char(0xFB), doo = char(0xFD), esc = char(0x1B);
constexpr char echoOption = 1, suppressGoAhead = 3;

QByteArray num(int n) { return QByteArray::number(n); }

// The whole text matched, or an empty match.
QRegularExpressionMatch whole(const char* pattern, const QByteArray& text) {
    return QRegularExpression(QStringLiteral("^") + QLatin1String(pattern) + QStringLiteral("$"))
        .match(QString::fromLatin1(text));
}

}  // namespace

struct FakeMatrix::Session {
    enum class Stage { user, password, refusing, loggedIn } stage = Stage::loggedIn;
    QByteArray buffer;
    QByteArray user;
    int skip = 0;  // bytes of a negotiation sequence still to drop
    bool afterCR = false;
};

FakeMatrix::FakeMatrix(Maker maker, const QString& address, QObject* parent)
    : QObject(parent), m_maker(maker), m_address(address) {
    m_server = new QTcpServer(this);
    if (m_server->listen(m_address, 0)) m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) serve(socket);
    });
}

FakeMatrix::~FakeMatrix() { closeConnections(); }

void FakeMatrix::closeConnections() {
    const auto sockets = m_sockets;
    m_sockets.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

void FakeMatrix::clearRecords() {
    m_commands.clear();
    m_logins.clear();
    m_userNames.clear();
    m_bytes.clear();
}

void FakeMatrix::refuse() {
    for (auto& [socket, session] : m_sessions)
        if (socket && session->stage == Session::Stage::refusing) refusal(socket, *session);
}

QByteArray FakeMatrix::ask(bool password) const {
    return QByteArray(password ? "Password: " : "Username: ") + knobs.promptTail;
}

void FakeMatrix::push(const QByteArray& bytes) {
    for (QTcpSocket* socket : m_sockets) socket->write(bytes);
}

void FakeMatrix::logOut() {
    const bool passwordOnly = knobs.login == Login::passwordOnly;
    for (auto& [socket, session] : m_sessions) {
        if (!socket || session->stage != Session::Stage::loggedIn) continue;
        session->stage = passwordOnly ? Session::Stage::password : Session::Stage::user;
        socket->write(knobs.lineEnd + "Session timed out." + knobs.lineEnd + ask(passwordOnly));
    }
}

void FakeMatrix::serve(QTcpSocket* socket) {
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
    if (knobs.negotiate && isTelnet()) {
        for (const char c : {iac, doo, echoOption, iac, will, suppressGoAhead}) greeting += c;
    }
    greeting += knobs.banner;
    switch (knobs.login) {
    case Login::userAndPassword:
        session->stage = Session::Stage::user;
        greeting += ask(false);
        break;
    case Login::passwordOnly:
        session->stage = Session::Stage::password;
        greeting += ask(true);
        break;
    case Login::none: break;
    }
    socket->write(greeting);
    if (knobs.keepAliveMs > 0) FakeTerminal::every(socket, knobs.keepAliveMs, knobs.keepAlive);
}

void FakeMatrix::read(QTcpSocket* socket, Session& session) {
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
        const bool loggedIn = session.stage == Session::Stage::loggedIn;
        if (c == '\r' || c == '\n') {
            // CR LF, LF and CR all end a line; the LF after a CR ends nothing more.
            if (c == '\n' && wasCR) continue;
            const QByteArray text = std::exchange(session.buffer, QByteArray());
            if (!loggedIn)
                loginLine(socket, session, text);
            else if (!text.isEmpty())
                command(socket, text);
            continue;
        }
        session.buffer += c;
        // SIS commands without a line end: "I", and those ending in "!", "." or ",".
        if (loggedIn && m_maker == Maker::extron && !session.buffer.startsWith(esc) &&
            (session.buffer == "I" || c == '!' || c == '.' || c == ','))
            command(socket, std::exchange(session.buffer, QByteArray()));
    }
}

void FakeMatrix::loginLine(QTcpSocket* socket, Session& session, const QByteArray& text) {
    using Stage = Session::Stage;
    if (session.stage == Stage::refusing) return;  // typed during the fail delay: dropped, as a login does
    if (session.stage == Stage::user) {
        m_userNames << QString::fromUtf8(text);
        session.user = text;
        session.stage = Stage::password;
        socket->write(ask(true));
        return;
    }
    m_logins << QString::fromUtf8(session.user + '/' + text);
    const bool userOK = knobs.login == Login::passwordOnly || session.user == knobs.user.toUtf8();
    if (userOK && text == knobs.password.toUtf8()) {
        session.stage = Stage::loggedIn;
        socket->write(knobs.welcome.isEmpty() ? knobs.lineEnd + "Welcome" + knobs.lineEnd : knobs.welcome);
        if (knobs.floodAfterLogin > 0) FakeTerminal::flood(socket, knobs.floodAfterLogin);
        return;
    }
    if (knobs.delayRefusal || knobs.refusalDelayMs > 0) {
        session.stage = Stage::refusing;
        if (knobs.refusalDelayMs > 0) {
            QTimer::singleShot(knobs.refusalDelayMs, socket, [this, socket, &session] {
                if (session.stage == Stage::refusing) refusal(socket, session);
            });
        }
        return;
    }
    refusal(socket, session);
}

void FakeMatrix::refusal(QTcpSocket* socket, Session& session) {
    using Stage = Session::Stage;
    if (!knobs.promptAgain) {
        // Without a prompt; the next line is still taken as a new login.
        session.stage = knobs.login == Login::passwordOnly ? Stage::password : Stage::user;
        socket->write(knobs.lineEnd + knobs.rejection + knobs.lineEnd);
        if (knobs.closeOnRefusal) socket->disconnectFromHost();
        return;
    }
    session.stage = knobs.login == Login::passwordOnly ? Stage::password : Stage::user;
    socket->write(knobs.lineEnd + knobs.rejection + knobs.lineEnd + ask(knobs.login == Login::passwordOnly));
}

void FakeMatrix::command(QTcpSocket* socket, const QByteArray& text) {
    m_commands << text;
    emit commandReceived();
    if (knobs.silent) return;
    QByteArray out;
    for (const QByteArray& line : reply(text)) out += line + knobs.lineEnd;
    if (!out.isEmpty()) socket->write(out);
}

QList<QByteArray> FakeMatrix::reply(const QByteArray& command) {
    switch (m_maker) {
    case Maker::avpro: return avpro(command);
    case Maker::atlona: return atlona(command);
    case Maker::extron: return extron(command);
    case Maker::kramer: return kramer(command);
    case Maker::lightware: return lightware(command);
    }
    return {};
}

QList<QByteArray> FakeMatrix::avpro(const QByteArray& command) {
    if (command == "GET STA") {
        QList<QByteArray> lines;
        for (int o = 1; o <= outputs; ++o) lines << "OUT" + num(o) + " VS IN" + num(routes[o]);
        return lines;
    }
    if (const auto m = whole("SET OUT(\\d+) VS IN(\\d+)", command); m.hasMatch()) {
        if (knobs.refuse) return {"Command Error"};
        routes[m.captured(1).toInt()] = m.captured(2).toInt();
        return {"OUT" + m.captured(1).toLatin1() + " VS IN" + m.captured(2).toLatin1()};
    }
    return {"Command Error"};
}

QList<QByteArray> FakeMatrix::atlona(const QByteArray& command) {
    if (command == "Status") {
        QByteArray line;
        for (int o = 1; o <= outputs; ++o) line += (o > 1 ? "," : "") + ("x" + num(routes[o]) + "AVx" + num(o));
        return {line};
    }
    if (const auto m = whole("x(\\d+)AVx(\\d+)", command); m.hasMatch()) {
        if (knobs.refuse) return {command + ",Command FAILED"};
        routes[m.captured(2).toInt()] = m.captured(1).toInt();
        return {command};
    }
    if (const auto m = whole("(Recall|Save)(\\d+)", command); m.hasMatch()) {
        if (knobs.refuse) return {"Command FAILED"};
        const int n = m.captured(2).toInt();
        if (m.captured(1) == QLatin1String("Save"))
            presets[n] = routes;
        else if (presets.count(n))
            routes = presets[n];
        return {command};
    }
    return {"Command FAILED"};
}

QList<QByteArray> FakeMatrix::extron(const QByteArray& command) {
    if (command == "I") return {"V" + num(inputs) + "X" + num(outputs) + " A" + num(inputs) + "X" + num(outputs)};
    if (command == QByteArray(1, esc) + "0*1*1VC") {
        QByteArray line;
        for (int o = 1; o <= outputs; ++o) line += num(routes[o]) + " ";
        return {line + "Vid"};
    }
    if (const auto m = whole("\\x1B(\\d+)N([IO])", command); m.hasMatch()) {
        const int n = m.captured(1).toInt();
        const bool input = m.captured(2) == QLatin1String("I");
        if (n < 1 || n > (input ? inputs : outputs)) return {"E01"};
        const auto& names = input ? inputNames : outputNames;
        const auto found = names.find(n);
        return {found != names.end() ? found->second.toUtf8() : (input ? "Input " : "Output ") + num(n)};
    }
    if (const auto m = whole("(\\d+)\\*(\\d+)!", command); m.hasMatch()) {
        const int in = m.captured(1).toInt(), out = m.captured(2).toInt();
        if (knobs.refuse || in < 1 || in > inputs || out < 1 || out > outputs) return {"E13"};
        routes[out] = in;
        return {"Out" + num(out) + " In" + num(in) + " All"};
    }
    if (const auto m = whole("(\\d+)([.,])", command); m.hasMatch()) {
        if (knobs.refuse) return {"E13"};
        const int n = m.captured(1).toInt();
        const QByteArray padded = QByteArray::number(n).rightJustified(2, '0');
        if (m.captured(2) == QLatin1String(",")) {
            presets[n] = routes;
            return {"Spr" + padded};
        }
        if (presets.count(n)) routes = presets[n];
        return {"Rpr" + padded};
    }
    return {"E10"};
}

QList<QByteArray> FakeMatrix::kramer(const QByteArray& command) {
    if (command == "#INFO-IO?") return {"~01@INFO-IO IN " + num(inputs) + ",OUT " + num(outputs)};
    if (const auto m = whole("#VID\\? (\\d+)", command); m.hasMatch()) {
        const int out = m.captured(1).toInt();
        if (out < 1 || out > outputs) return {"~01@VID ERR 003"};
        return {"~01@VID " + num(routes[out]) + ">" + num(out) + " OK"};
    }
    if (const auto m = whole("#ROUTE 1,(\\d+),(\\d+)", command); m.hasMatch()) {
        const int out = m.captured(1).toInt(), in = m.captured(2).toInt();
        if (knobs.refuse || out < 1 || out > outputs || in < 0 || in > inputs) return {"~01@ROUTE ERR 003"};
        routes[out] = in;
        return {"~01@ROUTE 1," + num(out) + "," + num(in) + " OK"};
    }
    if (const auto m = whole("#PRST-(RCL|STO) (\\d+)", command); m.hasMatch()) {
        const QByteArray verb = m.captured(1).toLatin1();
        const int n = m.captured(2).toInt();
        if (knobs.refuse) return {"~01@PRST-" + verb + " ERR 004"};
        if (verb == "STO")
            presets[n] = routes;
        else if (presets.count(n))
            routes = presets[n];
        return {"~01@PRST-" + verb + " " + num(n) + " OK"};
    }
    return {"~01@ERR 002"};
}

QList<QByteArray> FakeMatrix::lightware(const QByteArray& command) {
    static const QByteArray status = "/MEDIA/XP/VIDEO.DestinationConnectionStatus";
    if (!knobs.lightwareV1) {
        if (command == "GET " + status) {
            QByteArray value;
            for (int o = 1; o <= outputs; ++o) value += "I" + num(routes[o]) + ";";
            return {"pr " + status + "=" + value};
        }
        if (const auto m = whole("CALL /MEDIA/XP/VIDEO:switch\\(I(\\d+):O(\\d+)\\)", command); m.hasMatch()) {
            if (knobs.refuse) return {"mE /MEDIA/XP/VIDEO:switch %E004 Invalid value"};
            routes[m.captured(2).toInt()] = m.captured(1).toInt();
            return {"mO /MEDIA/XP/VIDEO:switch="};
        }
        return {"pE " + command.mid(command.indexOf(' ') + 1) + " %E001 Syntax error"};
    }
    // The V1 tree; questions in the current tree go unanswered.
    if (command == "GET /V1/MEDIA/VIDEO/XP") {
        QList<QByteArray> lines;
        for (int i = 1; i <= inputs; ++i) lines << "n- /V1/MEDIA/VIDEO/XP/I" + num(i);
        for (int o = 1; o <= outputs; ++o) lines << "n- /V1/MEDIA/VIDEO/XP/O" + num(o);
        return lines;
    }
    if (const auto m = whole("GET /V1/MEDIA/VIDEO/XP/O(\\d+)\\.ConnectedSource", command); m.hasMatch()) {
        const int out = m.captured(1).toInt();
        return {"pr /V1/MEDIA/VIDEO/XP/O" + num(out) + ".ConnectedSource=I" + num(routes[out])};
    }
    if (const auto m = whole("CALL /V1/MEDIA/VIDEO/XP:switch\\(I(\\d+):O(\\d+)\\)", command); m.hasMatch()) {
        if (knobs.refuse) return {"mE /V1/MEDIA/VIDEO/XP:switch %E004 Invalid value"};
        routes[m.captured(2).toInt()] = m.captured(1).toInt();
        return {"mO /V1/MEDIA/VIDEO/XP:switch="};
    }
    return {};
}
