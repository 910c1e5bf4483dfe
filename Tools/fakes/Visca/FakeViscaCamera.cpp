#include "FakeViscaCamera.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace {

constexpr int headerSize = 8;

quint16 read16(const QByteArray& bytes, int at) {
    return static_cast<quint16>((static_cast<quint8>(bytes[at]) << 8) | static_cast<quint8>(bytes[at + 1]));
}

quint32 read32(const QByteArray& bytes, int at) {
    return (quint32(read16(bytes, at)) << 16) | read16(bytes, at + 2);
}

QByteArray header(quint16 type, int length, quint32 sequence) {
    QByteArray bytes;
    bytes.append(char(type >> 8)).append(char(type & 0xFF));
    bytes.append(char((length >> 8) & 0xFF)).append(char(length & 0xFF));
    for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char((sequence >> shift) & 0xFF));
    return bytes;
}

QByteArray word(quint16 value) {
    return QByteArray().append(char(value >> 8)).append(char(value & 0xFF));
}

}  // namespace

FakeViscaCamera::FakeViscaCamera(QObject* parent) : QObject(parent) {}

FakeViscaCamera::~FakeViscaCamera() = default;

bool FakeViscaCamera::listen(const QHostAddress& address, quint16 port) {
    close();
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(address, port)) {
        delete m_socket;
        m_socket = nullptr;
        return false;
    }
    m_address = address;
    m_port = m_socket->localPort();
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeViscaCamera::readPending);
    return true;
}

bool FakeViscaCamera::serveAboutPage(const QByteArray& body) {
    if (!m_web) m_web = std::make_unique<FakeHttp::Server>(FakeHttp::Server::Options{m_address, 0, std::nullopt});
    m_web->route("GET", "/about", [body](const FakeHttp::Request&) { return FakeHttp::Response::json(body); });
    return m_web->listen();
}

void FakeViscaCamera::close() {
    delete m_socket;
    m_socket = nullptr;
}

void FakeViscaCamera::readPending() {
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        const QByteArray bytes = datagram.data();
        if (bytes.size() < headerSize) continue;
        Received got{read16(bytes, 0), read32(bytes, 4), bytes.mid(headerSize)};
        m_received.append(got);
        emit datagramReceived();
        if (!silent) answer(datagram.senderAddress(), quint16(datagram.senderPort()), got.type, got.sequence, got.message);
    }
}

void FakeViscaCamera::answer(const QHostAddress& to, quint16 port, quint16 type, quint32 sequence,
                             const QByteArray& message) {
    if (type == 0x0200) {  // control command: the sequence reset is acknowledged with 01
        reply(to, port, 0x0201, sequence, QByteArray(1, char(0x01)));
        return;
    }
    const auto ack = QByteArray::fromHex("9041FF");
    const auto done = QByteArray::fromHex("9051FF");
    if (type == 0x0100) {
        if (nextError) {
            reply(to, port, 0x0111, sequence, QByteArray::fromHex("9061") + char(*nextError) + char(0xFF));
            nextError.reset();
            return;
        }
        if (message.startsWith(QByteArray::fromHex("81010400"))) power = message.size() > 4 && quint8(message[4]) == 0x02;
        if (message.startsWith(QByteArray::fromHex("81010438"))) autoFocus = message.size() > 4 && quint8(message[4]) == 0x02;
        reply(to, port, 0x0111, sequence, ack);
        reply(to, port, 0x0111, sequence, done);
        return;
    }
    if (type == 0x0110) {
        QByteArray data;
        if (message == QByteArray::fromHex("81090400FF"))
            data = QByteArray(1, char(power ? 0x02 : 0x03));
        else if (message == QByteArray::fromHex("81090438FF"))
            data = QByteArray(1, char(autoFocus ? 0x02 : 0x03));
        else if (message == QByteArray::fromHex("81090002FF"))
            data = word(vendor) + word(model) + word(rom) + char(0x02);
        else if (message == QByteArray::fromHex("81097E010AFF"))
            data = QByteArray(1, char(0x03));
        else {
            reply(to, port, 0x0111, sequence, QByteArray::fromHex("906102FF"));  // syntax error
            return;
        }
        reply(to, port, 0x0111, sequence, QByteArray::fromHex("9050") + data + char(0xFF));
    }
}

void FakeViscaCamera::reply(const QHostAddress& to, quint16 port, quint16 type, quint32 sequence,
                            const QByteArray& payload) {
    const QByteArray datagram = header(type, int(payload.size()), sequence) + payload;
    if (latency <= 0) {
        if (m_socket) m_socket->writeDatagram(datagram, to, port);
        return;
    }
    QTimer::singleShot(latency, this, [this, datagram, to, port] {
        if (m_socket) m_socket->writeDatagram(datagram, to, port);
    });
}
