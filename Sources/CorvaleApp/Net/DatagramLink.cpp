#include "Net/DatagramLink.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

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
    m_socket = socket;
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] {
        while (socket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket->receiveDatagram();
            if (!datagram.isValid()) break;
            if (m_onlyFromPeer && (!datagram.senderAddress().isEqual(m_peer) || datagram.senderPort() != m_peerPort))
                continue;
            emit received(datagram.data(), datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
        }
    });
    return true;
}

void DatagramLink::close() {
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
    if (m_peer.isNull() || m_peerPort == 0) return false;
    return sendTo(bytes, m_peer, m_peerPort);
}

bool DatagramLink::sendTo(const QByteArray& bytes, const QHostAddress& address, quint16 port) {
    if (!m_socket) return false;
    return m_socket->writeDatagram(bytes, address, port) == bytes.size();
}
