#include "Tesira/FakeTesira.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
constexpr char iac = char(0xFF), will = char(0xFB), doo = char(0xFD), sb = char(0xFA), se = char(0xF0);
constexpr char echoOption = 1, suppressGoAhead = 3;

QByteArray number(double value) { return QByteArray::number(value, 'f', 6); }
QByteArray ok(const QByteArray& fields = {}) { return fields.isEmpty() ? QByteArray("+OK") : "+OK " + fields; }
QByteArray value(const QByteArray& text) { return ok("\"value\":" + text); }
}  // namespace

struct FakeTesira::Session {
    QByteArray buffer;
    // Bytes of a negotiation sequence still to drop; -1 inside a subnegotiation (up to IAC SE).
    int skip = 0;
    bool afterIAC = false;
};

FakeTesira::FakeTesira(const QString& address, QObject* parent) : QObject(parent), m_address(address) {
    m_server = new QTcpServer(this);
    if (m_server->listen(m_address, 0)) m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) serve(socket);
    });
}

FakeTesira::~FakeTesira() { closeConnections(); }

FakeTesira::Block* FakeTesira::block(const QString& alias) {
    for (Block& b : blocks)
        if (b.alias == alias) return &b;
    return nullptr;
}

void FakeTesira::closeConnections() {
    m_held.clear();
    const auto sockets = std::exchange(m_sockets, {});
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void FakeTesira::hangUp() {
    for (QTcpSocket* socket : std::vector<QTcpSocket*>(m_sockets)) socket->disconnectFromHost();
}

void FakeTesira::sendRaw(const QByteArray& bytes) {
    for (QTcpSocket* socket : m_sockets) {
        socket->write(bytes);
        socket->flush();
    }
}

void FakeTesira::release() {
    auto held = std::exchange(m_held, {});
    for (auto& [socket, bytes] : held)
        if (std::find(m_sockets.begin(), m_sockets.end(), socket) != m_sockets.end()) write(socket, bytes);
}

void FakeTesira::serve(QTcpSocket* socket) {
    ++m_connections;
    m_sockets.push_back(socket);
    // Replies go out when written, as a server's single reply lines do.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto session = std::make_shared<Session>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] { read(socket, *session); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        std::erase(m_sockets, socket);
        std::erase_if(m_held, [socket](const auto& entry) { return entry.first == socket; });
        socket->deleteLater();
    });
    QByteArray greeting;
    if (knobs.negotiate)
        for (const char c : {iac, doo, echoOption, iac, will, suppressGoAhead}) greeting += c;
    if (knobs.welcome) greeting += knobs.welcomeLine + knobs.lineEnd;
    if (!greeting.isEmpty()) socket->write(greeting);
}

void FakeTesira::read(QTcpSocket* socket, Session& session) {
    const QByteArray bytes = socket->readAll();
    m_bytes += bytes;
    for (const char c : bytes) {
        if (session.skip == -1) {  // inside a subnegotiation
            if (session.afterIAC && c == se) session.skip = 0;
            session.afterIAC = c == iac && !session.afterIAC;
            continue;
        }
        if (session.skip > 0) {
            --session.skip;
            continue;
        }
        if (session.afterIAC) {
            session.afterIAC = false;
            if (c == iac) {
                session.buffer += c;
            } else if (c == sb) {
                session.skip = -1;
            } else if (quint8(c) >= quint8(will)) {
                session.skip = 1;  // the option byte
            }
            continue;
        }
        if (c == iac) {
            session.afterIAC = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (session.buffer.isEmpty()) continue;  // the LF of a CR LF, or an empty line
            const QString text = QString::fromUtf8(std::exchange(session.buffer, {}));
            line(socket, text);
            continue;
        }
        session.buffer += c;
    }
}

void FakeTesira::line(QTcpSocket* socket, const QString& text) {
    m_commands << text;
    emit commandReceived(text);
    if (knobs.silent || (knobs.ignore && knobs.ignore(text))) return;
    QByteArray out;
    if (knobs.echo) out += text.toUtf8() + knobs.lineEnd;
    if (knobs.publish) out += "! \"publishToken\":\"MyLevel\" \"value\":-20.000000" + knobs.lineEnd;
    out += reply(text) + knobs.lineEnd;
    if (!m_held.empty() || (knobs.hold && knobs.hold(text))) {
        m_held.emplace_back(socket, out);
        return;
    }
    if (knobs.delayMs > 0) {
        QTimer::singleShot(knobs.delayMs, Qt::PreciseTimer, socket, [this, socket, out] { write(socket, out); });
        return;
    }
    write(socket, out);
}

void FakeTesira::write(QTcpSocket* socket, const QByteArray& bytes) {
    if (!knobs.split || bytes.size() < 2) {
        socket->write(bytes);
        return;
    }
    const qsizetype half = bytes.size() / 2;
    socket->write(bytes.left(half));
    socket->flush();
    const QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(0, socket, [guard, rest = bytes.mid(half)] {
        if (guard) guard->write(rest);
    });
}

QByteArray FakeTesira::reply(const QString& command) {
    if (command == QLatin1String("SESSION get aliases")) {
        if (knobs.aliasesRefused) return "-ERR Permission denied";
        QByteArray list;
        QStringList all;
        for (const Block& b : blocks) all << b.alias;
        all << otherAliases;
        for (const QString& alias : all) list += (list.isEmpty() ? "\"" : " \"") + alias.toUtf8() + "\"";
        return ok("\"list\":[" + list + "]");
    }
    static const QRegularExpression preset(QStringLiteral("^DEVICE recallPreset (-?\\d+)$"));
    if (const auto m = preset.match(command); m.hasMatch()) {
        if (presets.count(m.captured(1).toLongLong())) return ok();
        return "-ERR Preset " + m.captured(1).toUtf8() + " not found";
    }
    // A tag quoted (spaces allowed) or bare, then get or set, the attribute, an index and a value.
    static const QRegularExpression shape(
        QStringLiteral("^(?:\"([^\"]*)\"|(\\S+)) (get|set) (\\w+)(?: (-?\\d+))?(?: (\\S+))?$"));
    const auto m = shape.match(command);
    if (!m.hasMatch()) return "-ERR Invalid command";
    const QString alias = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    const bool isSet = m.captured(3) == QLatin1String("set");
    const QString attribute = m.captured(4);
    const bool hasIndex = !m.captured(5).isEmpty();
    const int index = m.captured(5).toInt();
    const QString argument = m.captured(6);
    Block* b = block(alias);
    if (!b) return "-ERR address not found: {\"deviceId\":0 \"classCode\":0 \"instanceNum\":0}";
    const bool inRange = hasIndex && index >= 1 && index <= b->channels;

    if (!isSet && attribute == QLatin1String("numChannels") && !hasIndex)
        return value(b->numChannelsValue ? *b->numChannelsValue : QByteArray::number(b->channels));
    if (attribute == QLatin1String("level") && b->level && inRange) {
        if (!isSet) return value(number(b->levels.count(index) ? b->levels[index] : -10.0));
        bool readable = false;
        const double dB = argument.toDouble(&readable);
        if (!readable) return "-ERR Invalid value";
        b->levels[index] = dB;
        return ok();
    }
    if (attribute == QLatin1String("mute") && b->mute && inRange) {
        if (!isSet) return value(b->mutes.count(index) && b->mutes[index] ? "true" : "false");
        if (argument != QLatin1String("true") && argument != QLatin1String("false")) return "-ERR Invalid value";
        b->mutes[index] = argument == QLatin1String("true");
        return ok();
    }
    if (!isSet && attribute == QLatin1String("minLevel") && b->level && inRange)
        return value(b->minLevelValue ? *b->minLevelValue : number(b->minLevel));
    if (!isSet && attribute == QLatin1String("maxLevel") && b->level && inRange)
        return value(b->maxLevelValue ? *b->maxLevelValue : number(b->maxLevel));
    return "-ERR address not found: {\"deviceId\":0 \"classCode\":0 \"instanceNum\":0}";
}
