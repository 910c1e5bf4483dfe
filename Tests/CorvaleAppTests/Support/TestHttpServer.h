#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the application's web clients: it answers each request from
// a handler (or never, to test time-outs) and records what it received. Given a TLS configuration (a
// certificate and its key) it serves HTTPS instead. A reply may stream its body piece by piece, as fast as
// the client takes it, for as long as the pieces go on.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };
    struct Response {
        Response(int status = 200, QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {})
            : status(status), body(std::move(body)), headers(std::move(headers)) {}
        int status;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Instead of `body`: the body's next piece, given the body bytes sent before it, sent chunked
        // whenever little is left to write; an empty one ends the body.
        std::function<QByteArray(qint64 sent)> next = {};
    };
    // None: keep the connection open and never answer.
    using Handler = std::function<std::optional<Response>(const Request&)>;

    explicit TestHttpServer(Handler handler, QObject* parent = nullptr)
        : TestHttpServer(std::move(handler), std::nullopt, parent) {}

    TestHttpServer(Handler handler, std::optional<QSslConfiguration> tls, QObject* parent = nullptr)
        : QObject(parent), m_handler(std::move(handler)), m_tls(tls.has_value()) {
        if (tls) {
            auto* secure = new QSslServer(this);
            secure->setSslConfiguration(*tls);
            m_server = secure;
        } else {
            m_server = new QTcpServer(this);
        }
        m_server->listen(QHostAddress::LocalHost, 0);
        // A TLS connection is pending only once its handshake is done, which may come after newConnection.
        const auto accept = [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, &TestHttpServer::closed);
                if (socket->bytesAvailable() > 0) read(socket);
            }
        };
        connect(m_server, &QTcpServer::newConnection, this, accept);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, accept);
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(m_server->serverPort()).arg(path));
    }
    quint16 port() const { return m_server->serverPort(); }
    const QList<Request>& requests() const { return m_requests; }
    // The most body bytes one streamed reply has sent so far.
    qint64 mostStreamed() const { return m_mostStreamed; }

signals:
    void received();
    // A connection was closed (by either side).
    void closed();

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < end + 4 + length) return;
        request.body = buffer.mid(end + 4, length);
        m_buffers.remove(socket);
        m_requests.append(request);
        emit received();
        const std::optional<Response> response = m_handler(request);
        if (!response) return;  // silent
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response->status) + " Status\r\n";
        out += response->next ? QByteArray("Transfer-Encoding: chunked")
                              : "Content-Length: " + QByteArray::number(response->body.size());
        out += "\r\nConnection: close\r\n";
        for (const auto& [name, value] : response->headers) out += name + ": " + value + "\r\n";
        out += "\r\n" + (response->next ? QByteArray() : response->body);
        socket->write(out);
        if (response->next) return stream(socket, response->next);
        socket->disconnectFromHost();
    }

    void stream(QTcpSocket* socket, std::function<QByteArray(qint64)> next) {
        auto sent = std::make_shared<qint64>(0);
        // A TLS socket encrypts what it is given at once: what waits is then its encrypted bytes.
        auto* secure = qobject_cast<QSslSocket*>(socket);
        const auto waiting = [socket, secure] { return socket->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0); };
        const auto topUp = [this, socket, next = std::move(next), sent, waiting] {
            while (*sent >= 0 && waiting() < 256 * 1024) {
                const QByteArray piece = next(*sent);
                if (piece.isEmpty()) {
                    *sent = -1;
                    socket->write("0\r\n\r\n");
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
                *sent += piece.size();
                m_mostStreamed = std::max(m_mostStreamed, *sent);
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
        if (secure) connect(secure, &QSslSocket::encryptedBytesWritten, socket, topUp);
        topUp();
    }

    Handler m_handler;
    bool m_tls = false;
    QTcpServer* m_server = nullptr;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    qint64 m_mostStreamed = 0;
};
