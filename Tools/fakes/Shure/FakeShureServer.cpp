#include "Shure/FakeShureServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

FakeShureServer::FakeShureServer(QObject* parent) : QObject(parent) { m_started.start(); }

FakeShureServer::~FakeShureServer() {
    for (const auto& socket : m_sockets)
        if (socket) socket->abort();
}

bool FakeShureServer::listen(const QHostAddress& address, quint16 port) {
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &FakeShureServer::accept);
    }
    return m_server->listen(address, port);
}

QString FakeShureServer::host() const { return m_server ? m_server->serverAddress().toString() : QString(); }
quint16 FakeShureServer::port() const { return m_server ? m_server->serverPort() : 0; }

QStringList FakeShureServer::commands() const {
    QStringList out;
    for (const LoggedCommand& entry : m_log) out << entry.command;
    return out;
}

int FakeShureServer::openConnections() const {
    int open = 0;
    for (const auto& socket : m_sockets)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) ++open;
    return open;
}

void FakeShureServer::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_accepted;
        if (serverKnobs().closeOnAccept) {
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.erase(socket);
            m_counts.erase(socket);
            m_deferred.erase(socket);
            m_sockets.removeAll(socket);
            socket->deleteLater();
        });
        if (serverKnobs().unclosedBytes > 0) socket->write("<" + QByteArray(serverKnobs().unclosedBytes, 'x'));
    }
}

void FakeShureServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype open = buffer.indexOf('<');
        const qsizetype close = open < 0 ? -1 : buffer.indexOf('>', open);
        if (close < 0) break;
        const QString body = QString::fromUtf8(buffer.mid(open + 1, close - open - 1)).trimmed();
        buffer.remove(0, close + 1);
        const QString command = "< " + body + " >";
        m_log.append({m_started.elapsed(), command});
        emit commandReceived(command);
        if (!serverKnobs().silent)
            if (const QByteArray answer = respond(body); !answer.isEmpty()) reply(socket, answer);
        const int limit = serverKnobs().closeAfter;
        if (limit > 0 && ++m_counts[socket] >= limit) {
            // The answer leaves first; the buffer goes with the connection.
            socket->disconnectFromHost();
            return;
        }
    }
}

void FakeShureServer::reply(QTcpSocket* socket, const QByteArray& bytes) {
    const Knobs& knobs = serverKnobs();
    const QByteArray out = knobs.stray + bytes + "\r\n";
    if (const auto waiting = m_deferred.find(socket); waiting != m_deferred.end()) {
        waiting->second += out;
        return;
    }
    if (knobs.splitAt <= 0 || out.size() <= knobs.splitAt) {
        socket->write(out);
        return;
    }
    socket->write(out.left(knobs.splitAt));
    socket->flush();
    m_deferred[socket] = out.mid(knobs.splitAt);
    if (knobs.holdRest) return;
    QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(0, this, [this, target] {
        if (target) writeDeferred(target);
    });
}

void FakeShureServer::writeDeferred(QTcpSocket* socket) {
    const auto waiting = m_deferred.find(socket);
    if (waiting == m_deferred.end()) return;
    const QByteArray bytes = std::move(waiting->second);
    m_deferred.erase(waiting);
    socket->write(bytes);
}

void FakeShureServer::sendToAll(const QByteArray& bytes) {
    for (const auto& socket : m_sockets)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) socket->write(bytes + "\r\n");
}

void FakeShureServer::releaseHeld() {
    for (const auto& socket : m_sockets)
        if (socket) writeDeferred(socket);
}

void FakeShureServer::closeConnections() {
    for (const auto& socket : std::exchange(m_sockets, {}))
        if (socket) socket->abort();
    m_buffers.clear();
    m_counts.clear();
    m_deferred.clear();
}
