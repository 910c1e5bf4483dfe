#include "RelayServer.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

namespace {

// A connection that sends nothing useful for this long is dropped.
constexpr int idleLimitMs = 30'000;

QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray encode(const RelayHandler::Response& r) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " " + reason(r.status) + "\r\n";
    out += "Content-Type: " + QByteArray::fromStdString(r.contentType) + "\r\n";
    out += "Content-Length: " + QByteArray::number(qsizetype(r.body.size())) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& [name, value] : r.headers)
        out += QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
    out += "\r\n";
    out += QByteArray::fromStdString(r.body);
    return out;
}

}  // namespace

RelayServer::RelayServer(RelayHandler& handler, RelayState& state, QObject* parent)
    : QObject(parent), m_handler(handler), m_state(state), m_tcp(new QTcpServer(this)), m_udp(new QUdpSocket(this)) {
    connect(m_tcp, &QTcpServer::newConnection, this, &RelayServer::accept);
    connect(m_udp, &QUdpSocket::readyRead, this, &RelayServer::readDatagrams);
}

bool RelayServer::listen(const QHostAddress& address, quint16 httpPort, quint16 udpPort, QString& error) {
    if (!m_tcp->listen(address, httpPort)) {
        error = QStringLiteral("HTTP port %1: %2").arg(httpPort).arg(m_tcp->errorString());
        return false;
    }
    if (!m_udp->bind(address, udpPort)) {
        error = QStringLiteral("UDP port %1: %2").arg(udpPort).arg(m_udp->errorString());
        return false;
    }
    m_handler.setHttpPort(m_tcp->serverPort());
    return true;
}

quint16 RelayServer::httpPort() const { return m_tcp->serverPort(); }
quint16 RelayServer::udpPort() const { return m_udp->localPort(); }

void RelayServer::readDatagrams() {
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        const QByteArray data = datagram.data();
        for (const std::string& reply : m_handler.discoveryReplies(std::string_view(data.constData(), data.size())))
            m_udp->writeDatagram(QByteArray::fromStdString(reply), datagram.senderAddress(), datagram.senderPort());
    }
}

void RelayServer::accept() {
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        auto reader = std::make_shared<HttpRequestReader>();
        auto answered = std::make_shared<bool>(false);
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QTcpSocket::abort);
        idle->start(idleLimitMs);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader, answered, idle] {
            if (*answered) {
                socket->readAll();
                return;
            }
            const QByteArray bytes = socket->readAll();
            reader->consume(std::string_view(bytes.constData(), bytes.size()));
            if (reader->failed()) {
                *answered = true;
                serve(socket, m_handler.unreadable(reader->failureStatus()));
            } else if (reader->ready()) {
                *answered = true;
                idle->stop();
                const RelayHandler::Context context{socket->localAddress().toString().toStdString(),
                                                    RelayHandler::Clock::now()};
                serve(socket, m_handler.handle(reader->take(), context));
            }
        });
    }
}

void RelayServer::serve(QTcpSocket* socket, const RelayHandler::Response& response) {
    const QByteArray bytes = encode(response);
    QPointer<QTcpSocket> target(socket);
    const auto send = [target, bytes] {
        if (!target) return;
        target->write(bytes);
        target->disconnectFromHost();
    };
    if (m_state.faults.delayMs > 0)
        QTimer::singleShot(m_state.faults.delayMs, socket, send);
    else
        send();
    if (response.later) {
        const RelayHandler::PendingApply pending = *response.later;
        QTimer::singleShot(m_state.asyncDelayMs, this, [this, pending] { m_handler.finishApply(pending); });
    }
}
