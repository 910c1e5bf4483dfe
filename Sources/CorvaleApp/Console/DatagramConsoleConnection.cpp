#include "Console/DatagramConsoleConnection.h"

#include <QHostInfo>
#include <QTimer>

#include "Net/DatagramLink.h"

DatagramConsoleConnection::DatagramConsoleConnection(const Target& target, QObject* parent)
    : ConsoleConnection(parent), m_target(target), m_link(new DatagramLink(this)) {}

DatagramConsoleConnection::~DatagramConsoleConnection() { cancel(); }

void DatagramConsoleConnection::start() {
    const QHostAddress literal(m_target.host);
    if (!literal.isNull()) {
        // Ready is reported on the next turn, never from inside start(): the session is still setting up.
        QTimer::singleShot(0, this, [this, literal] { begin(literal); });
        return;
    }
    m_lookup = QHostInfo::lookupHost(m_target.host, this, [this](const QHostInfo& info) {
        m_lookup = -1;
        if (m_done) return;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            fail(info.errorString());
            return;
        }
        begin(DatagramLink::preferredAddress(info.addresses()));
    });
}

void DatagramConsoleConnection::begin(const QHostAddress& address) {
    if (m_done) return;
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    if (!m_link->open(0, v6 ? QHostAddress(QHostAddress::AnyIPv6) : QHostAddress(QHostAddress::AnyIPv4))) {
        fail(m_link->errorText());
        return;
    }
    m_link->setPeer(address, m_target.port, true);
    QObject::connect(m_link, &DatagramLink::received, this, [this](const QByteArray& bytes) {
        if (!m_done && !bytes.isEmpty()) emit received(bytes);
    });
    m_ready = true;
    emit ready();
}

void DatagramConsoleConnection::fail(const QString& description) {
    m_done = true;
    emit unreachable(description);
}

void DatagramConsoleConnection::cancel() {
    m_done = true;
    if (m_lookup >= 0) QHostInfo::abortHostLookup(m_lookup);
    m_lookup = -1;
    m_link->disconnect(this);
    m_link->close();
}

std::optional<QString> DatagramConsoleConnection::write(const QByteArray& bytes, Frame) {
    if (m_done || !m_ready || !m_link->send(bytes)) return QStringLiteral("The datagram could not be sent.");
    return std::nullopt;
}
