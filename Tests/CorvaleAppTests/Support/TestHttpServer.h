#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the application's web clients: it answers each request from
// a handler (or never, to test time-outs) and records what it received. Given a TLS configuration (a
// certificate and its key) it serves HTTPS instead.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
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
    };
    // None: keep the connection open and never answer.
    using Handler = std::function<std::optional<Response>(const Request&)>;

    explicit TestHttpServer(Handler handler, QObject* parent = nullptr)
        : TestHttpServer(std::move(handler), std::nullopt, parent) {}

    TestHttpServer(Handler handler, std::optional<QSslConfiguration> tls, QObject* parent = nullptr)
        : QObject(parent), handler_(std::move(handler)), tls_(tls.has_value()) {
        if (tls) {
            auto* secure = new QSslServer(this);
            secure->setSslConfiguration(*tls);
            server_ = secure;
        } else {
            server_ = new QTcpServer(this);
        }
        server_->listen(QHostAddress::LocalHost, 0);
        // A TLS connection is pending only once its handshake is done, which may come after newConnection.
        const auto accept = [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                if (socket->bytesAvailable() > 0) read(socket);
            }
        };
        connect(server_, &QTcpServer::newConnection, this, accept);
        connect(server_, &QTcpServer::pendingConnectionAvailable, this, accept);
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(server_->serverPort()).arg(path));
    }
    quint16 port() const { return server_->serverPort(); }
    const QList<Request>& requests() const { return requests_; }

signals:
    void received();

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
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
        buffers_.remove(socket);
        requests_.append(request);
        emit received();
        const std::optional<Response> response = handler_(request);
        if (!response) return;  // silent
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response->status) + " Status\r\n";
        out += "Content-Length: " + QByteArray::number(response->body.size()) + "\r\nConnection: close\r\n";
        for (const auto& [name, value] : response->headers) out += name + ": " + value + "\r\n";
        out += "\r\n" + response->body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    Handler handler_;
    bool tls_ = false;
    QTcpServer* server_ = nullptr;
    QMap<QTcpSocket*, QByteArray> buffers_;
    QList<Request> requests_;
};
