#include "FakeProjector.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

struct FakeProjector::Connection {
    QTcpSocket* socket = nullptr;
    QTimer* idle = nullptr;
    QByteArray buffer;
    bool authenticated = false;
    int answers = 0;
};

FakeProjector::FakeProjector(const QString& address, quint16 port, QObject* parent)
    : QObject(parent), m_address(address), m_port(port) {
    listen();
}

FakeProjector::~FakeProjector() { closeConnections(); }

bool FakeProjector::listening() const { return m_server && m_server->isListening(); }

bool FakeProjector::listen() {
    if (listening()) return true;
    delete m_server;
    m_server = new QTcpServer(this);
    if (!m_server->listen(m_address, m_port)) return false;
    m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) serve(socket);
    });
    return true;
}

void FakeProjector::refuse() {
    if (m_server) m_server->close();
    closeConnections();
}

void FakeProjector::closeConnections() {
    for (QTcpSocket* socket : std::exchange(m_sockets, {})) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void FakeProjector::serve(QTcpSocket* socket) {
    ++m_connections;
    emit accepted();
    if (knobs.acceptAndClose) {
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    m_sockets.push_back(socket);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    connection->authenticated = knobs.password.isEmpty();
    if (knobs.idleClose.count() > 0) {
        connection->idle = new QTimer(socket);
        connection->idle->setSingleShot(true);
        connection->idle->setInterval(knobs.idleClose);
        connect(connection->idle, &QTimer::timeout, socket, [socket] { socket->disconnectFromHost(); });
        connection->idle->start();
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, connection] {
        const QByteArray bytes = connection->socket->readAll();
        m_received.push_back({bytes, std::chrono::steady_clock::now()});
        connection->buffer += bytes;
        if (connection->idle) connection->idle->start();
        take(*connection);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        std::erase(m_sockets, socket);
        socket->deleteLater();
    });
    if (knobs.greetErra) {
        socket->write("PJLINK ERRA\r");
        socket->disconnectFromHost();
        return;
    }
    socket->write(knobs.password.isEmpty() ? QByteArray("PJLINK 0\r") : "PJLINK 1 " + knobs.random.toUtf8() + "\r");
    if (knobs.greetAndClose) socket->disconnectFromHost();
}

void FakeProjector::take(Connection& connection) {
    while (true) {
        const qsizetype end = connection.buffer.indexOf('\r');
        if (end < 0) return;
        QByteArray line = connection.buffer.left(end);
        connection.buffer.remove(0, end + 1);
        if (!connection.authenticated) {
            // The first command of a secured connection carries MD5(random + password) in front.
            const QByteArray digest =
                QCryptographicHash::hash((knobs.random + knobs.password).toUtf8(), QCryptographicHash::Md5).toHex();
            if (!line.startsWith(digest)) {
                connection.socket->write("PJLINK ERRA\r");
                connection.socket->disconnectFromHost();
                return;
            }
            line.remove(0, digest.size());
            connection.authenticated = true;
        }
        if (!line.startsWith("%1")) {
            reply(connection.socket, "%1" + line.mid(2, 4) + "=ERR1" + knobs.lineEnd);
            continue;
        }
        const QString body = QString::fromUtf8(line.mid(2));
        m_commands << body;
        if (onCommand) onCommand(body);
        emit commandReceived();
        if (knobs.silent || connection.socket->state() != QAbstractSocket::ConnectedState) continue;
        reply(connection.socket, knobs.err3AndClose ? "%1" + line.mid(2, 4) + "=ERR3" + knobs.lineEnd : answer(body));
        ++connection.answers;
        if (knobs.err3AndClose || (knobs.answersPerConnection > 0 && connection.answers >= knobs.answersPerConnection)) {
            connection.socket->disconnectFromHost();
            return;
        }
    }
}

void FakeProjector::reply(QTcpSocket* socket, const QByteArray& bytes) {
    if (!knobs.splitReplies || bytes.size() < 2) {
        socket->write(bytes);
        return;
    }
    const qsizetype half = bytes.size() / 2;
    socket->write(bytes.left(half));
    socket->flush();
    QPointer<QTcpSocket> later(socket);
    QTimer::singleShot(knobs.splitDelay, this, [later, rest = bytes.mid(half)] {
        if (later) later->write(rest);
    });
}

QByteArray FakeProjector::answer(const QString& body) {
    const QString command = body.left(4).toUpper();
    const QString parameter = body.mid(5);
    const bool query = parameter == QLatin1String("?");
    const bool standby = power != 1;
    QString value;
    if (command == QLatin1String("POWR")) {
        if (query) {
            value = QString::number(power);
        } else if (parameter == QLatin1String("1") || parameter == QLatin1String("0")) {
            power = parameter.toInt();
            value = QStringLiteral("OK");
        } else {
            value = QStringLiteral("ERR2");
        }
    } else if (command == QLatin1String("INPT")) {
        if (standby && knobs.standbyErr3) value = QStringLiteral("ERR3");
        else if (query) value = input;
        else if (!inputs.contains(parameter)) value = QStringLiteral("ERR2");
        else {
            input = parameter;
            value = QStringLiteral("OK");
        }
    } else if (command == QLatin1String("AVMT")) {
        if (standby && knobs.standbyErr3) {
            value = QStringLiteral("ERR3");
        } else if (query) {
            value = videoMuted && audioMuted ? QStringLiteral("31")
                    : videoMuted             ? QStringLiteral("11")
                    : audioMuted             ? QStringLiteral("21")
                                             : QStringLiteral("30");
        } else if (parameter.size() == 2 && QStringLiteral("123").contains(parameter[0]) &&
                   (parameter[1] == QLatin1Char('0') || parameter[1] == QLatin1Char('1'))) {
            const bool on = parameter[1] == QLatin1Char('1');
            if (parameter[0] != QLatin1Char('2')) videoMuted = on;
            if (parameter[0] != QLatin1Char('1')) audioMuted = on;
            value = QStringLiteral("OK");
        } else {
            value = QStringLiteral("ERR2");
        }
    } else if (command == QLatin1String("LAMP") && query) {
        value = standby && knobs.standbyErr3 ? QStringLiteral("ERR3") : lamps;
    } else if (command == QLatin1String("ERST") && query) {
        value = errors;
    } else if (command == QLatin1String("NAME") && query) {
        value = name;
    } else if (command == QLatin1String("INF1") && query) {
        value = manufacturer;
    } else if (command == QLatin1String("INF2") && query) {
        value = product;
    } else if (command == QLatin1String("INFO") && query) {
        value = otherInformation;
    } else if (command == QLatin1String("CLSS") && query) {
        value = QStringLiteral("1");
    } else if (command == QLatin1String("INST") && query) {
        value = inputs.join(QLatin1Char(' '));
    } else {
        value = QStringLiteral("ERR1");
    }
    return "%1" + command.toUtf8() + "=" + value.toUtf8() + knobs.lineEnd;
}
