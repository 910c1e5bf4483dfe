#include "Net/StreamLink.h"

#include <QSslSocket>
#include <QTimer>

StreamLink::StreamLink(QObject* parent) : QObject(parent) {
    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, [this] {
        dropSocket();
        setState(State::failed, timedOutText);
    });
}

StreamLink::~StreamLink() { dropSocket(); }

void StreamLink::dropSocket() {
    m_connectTimer->stop();
    if (!m_socket) return;
    QSslSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void StreamLink::setState(State state, const QString& error) {
    m_errorText = error;
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
}

void StreamLink::open(const QString& host, quint16 port, Options options) {
    dropSocket();
    m_host = host;
    m_port = port;
    m_socket = new QSslSocket(this);
    QSslSocket* socket = m_socket;
    // Small command frames go out at once.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    const auto connected = [this] {
        m_connectTimer->stop();
        setState(State::connected);
    };
    if (options.tls)
        connect(socket, &QSslSocket::encrypted, this, connected);
    else
        connect(socket, &QSslSocket::connected, this, connected);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        const QByteArray bytes = socket->readAll();
        if (!bytes.isEmpty()) emit received(bytes);
    });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError && m_state == State::connected) return;
        const QString text = socket->errorString();
        dropSocket();
        setState(State::failed, text);
    });
    connect(socket, &QSslSocket::disconnected, this, [this] {
        if (m_state != State::connected) return;
        dropSocket();
        setState(State::closed);
    });
    if (options.tls) {
        auto accept = options.acceptTLSErrors;
        connect(socket, &QSslSocket::sslErrors, this, [socket, accept](const QList<QSslError>& errors) {
            if (accept && accept(errors, socket->peerCertificate())) socket->ignoreSslErrors(errors);
        });
    }

    setState(State::connecting);
    m_connectTimer->start(options.connectTimeout);
    if (options.tls)
        socket->connectToHostEncrypted(host, port);
    else
        socket->connectToHost(host, port);
}

void StreamLink::close() {
    const bool wasOpen = m_socket != nullptr;
    dropSocket();
    if (wasOpen || m_state == State::connected || m_state == State::connecting) setState(State::closed);
}

bool StreamLink::send(const QByteArray& bytes) {
    if (!m_socket || m_state != State::connected) return false;
    return m_socket->write(bytes) == bytes.size();
}
