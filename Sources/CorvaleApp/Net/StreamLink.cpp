#include "Net/StreamLink.h"

#include <QSslSocket>
#include <QTimer>

#include "Net/SilentPeer.h"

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
    m_continuing = false;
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

    // From the moment the TCP connection stands (before any TLS handshake), a peer that falls silent is
    // noticed by the system and reported as an error like any other loss.
    connect(socket, &QSslSocket::connected, this, [socket] { SilentPeer::watch(socket->socketDescriptor()); });

    const auto connected = [this] {
        m_connectTimer->stop();
        setState(State::connected);
    };
    if (options.tls)
        connect(socket, &QSslSocket::encrypted, this, connected);
    else
        connect(socket, &QSslSocket::connected, this, connected);
    // The socket takes no more from the system than one read hands on; a device that sends faster waits in
    // the system's buffers, not in memory.
    socket->setReadBufferSize(readLimit);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        if (!m_continuing) readSome(socket);
    });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError && m_state == State::connected) return;
        const QString text = socket->errorString();
        dropSocket();
        setState(State::failed, text);
    });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        if (m_state != State::connected) return;
        // What the device sent before it closed comes first: at most what the socket's buffer holds.
        while (socket == m_socket && socket->bytesAvailable() > 0) emit received(socket->read(readLimit));
        if (socket != m_socket) return;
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

// One read: at most readLimit bytes. What else waits is read on the next turn of the event loop, so that
// timers, other sockets and the window get their turn between two reads however much a device sends.
void StreamLink::readSome(QSslSocket* socket) {
    const QByteArray bytes = socket->read(readLimit);
    if (!bytes.isEmpty()) emit received(bytes);
    // The client may have closed or reopened the link while it handled the bytes.
    if (socket != m_socket || socket->bytesAvailable() == 0) return;
    m_continuing = true;
    QMetaObject::invokeMethod(this, [this, socket = QPointer<QSslSocket>(socket)] {
        if (!socket || socket != m_socket) return;
        m_continuing = false;
        readSome(socket);
    }, Qt::QueuedConnection);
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
