#include "Net/DatagramLink.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <sys/socket.h>

DatagramLink::DatagramLink(QObject* parent) : QObject(parent) {}

DatagramLink::~DatagramLink() { close(); }

bool DatagramLink::open(quint16 localPort, const QHostAddress& address) {
    close();
    auto* socket = new QUdpSocket(this);
    if (!socket->bind(address, localPort)) {
        m_errorText = socket->errorString();
        delete socket;
        return false;
    }
    m_errorText.clear();
    attach(socket);
    return true;
}

void DatagramLink::attach(QUdpSocket* socket) {
    m_socket = socket;
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] { readSome(socket); });
}

// One turn's datagrams: at most datagramsPerTurn, and no more than bytesPerTurn unless a single datagram is
// larger, so that timers, other sockets and the window get their turn however fast a device sends. Those
// still waiting stay in the socket, in the order they came, and its next notice, on the next turn of the
// event loop, reads on. (A read queued for the next turn instead could come after the socket had already
// noticed the same datagrams: that notice, finding nothing, would leave the socket waiting for a read
// before it noticed anything again.)
void DatagramLink::readSome(QUdpSocket* socket) {
    // A connected socket wakes without a datagram when the peer's host refused one (an ICMP
    // "port unreachable"). The error is pending on the socket until something reads it, and the
    // datagram check below would read and drop it, so it is taken first.
    if (socket->state() == QAbstractSocket::ConnectedState && takeSocketError(socket)) return;
    m_waiting = false;
    int count = 0;
    qsizetype bytes = 0;
    while (socket == m_socket && socket->hasPendingDatagrams()) {
        if (count == datagramsPerTurn || (count > 0 && bytes + socket->pendingDatagramSize() > bytesPerTurn)) {
            m_waiting = true;
            return;
        }
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid()) break;
        ++count;
        bytes += datagram.data().size();
        if (m_onlyFromPeer && (!datagram.senderAddress().isEqual(m_peer) || datagram.senderPort() != m_peerPort))
            continue;
        emit received(datagram.data(), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
    }
}

void DatagramLink::close() {
    ++m_generation;
    m_waiting = false;
    if (m_lookup >= 0) QHostInfo::abortHostLookup(m_lookup);
    m_lookup = -1;
    if (!m_socket) return;
    m_socket->disconnect(this);
    m_socket->close();
    m_socket->deleteLater();
    m_socket = nullptr;
}

quint16 DatagramLink::localPort() const { return m_socket ? m_socket->localPort() : 0; }

void DatagramLink::setPeer(const QHostAddress& address, quint16 port, bool onlyFromPeer) {
    m_peer = address;
    m_peerPort = port;
    m_onlyFromPeer = onlyFromPeer;
}

bool DatagramLink::send(const QByteArray& bytes) {
    if (isConnected()) return m_socket->write(bytes) == bytes.size();
    if (m_peer.isNull() || m_peerPort == 0) return false;
    return sendTo(bytes, m_peer, m_peerPort);
}

bool DatagramLink::sendTo(const QByteArray& bytes, const QHostAddress& address, quint16 port) {
    if (!m_socket) return false;
    return m_socket->writeDatagram(bytes, address, port) == bytes.size();
}

void DatagramLink::connectTo(const QString& host, quint16 port) {
    close();
    setPeer(QHostAddress(), 0);
    const QHostAddress literal(host);
    if (!literal.isNull()) {
        // Reported on the next turn, never from inside this call: the caller is still setting up.
        QTimer::singleShot(0, this, [this, literal, port, generation = ++m_generation] {
            if (generation == m_generation) connectSocket(literal, port);
        });
        return;
    }
    m_lookup = QHostInfo::lookupHost(host, this, [this, port](const QHostInfo& info) {
        m_lookup = -1;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            m_errorText = info.errorString();
            emit failed(m_errorText);
            return;
        }
        connectSocket(preferredAddress(info.addresses()), port);
    });
}

void DatagramLink::connectSocket(const QHostAddress& address, quint16 port) {
    auto* socket = new QUdpSocket(this);
    connect(socket, &QUdpSocket::errorOccurred, this, [this, socket] {
        if (socket != m_socket) return;
        m_errorText = socket->errorString();
        emit failed(m_errorText);
    });
    socket->connectToHost(address, port);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        m_errorText = socket->errorString();
        delete socket;
        emit failed(m_errorText);
        return;
    }
    m_errorText.clear();
    setPeer(address, port);
    attach(socket);
    emit ready();
}

bool DatagramLink::takeSocketError(QUdpSocket* socket) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
        error == 0)
        return false;
    m_errorText = qt_error_string(error);
    emit failed(m_errorText);
    return true;
}

bool DatagramLink::isConnected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

QHostAddress DatagramLink::preferredAddress(const QList<QHostAddress>& addresses) {
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol) return address;
    return addresses.isEmpty() ? QHostAddress() : addresses.front();
}
