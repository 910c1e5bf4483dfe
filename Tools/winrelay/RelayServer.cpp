#include "RelayServer.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Connections taken per turn of the event loop, so that a burst of them does not hold up the reading of
// those already open.
constexpr int acceptBatch = 64;
// Connections the system keeps waiting for us: a burst of them waits rather than being dropped, which
// would make a Mac arriving in the middle of it try again only a second later.
constexpr int listenBacklog = 1024;
// When descriptors run out, the overall ceiling comes down this far below the connections open, leaving
// room for the program's own files and a free descriptor for the next accept; it goes back up only as far as
// keeps this many free.
constexpr int descriptorMargin = 8;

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
    case 429: return "Too Many Requests";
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

// Errors that belong to the one pending connection accept() tried to take (Linux hands some network
// errors of the new connection to accept): the next one may be fine.
bool concernsOneConnection(int error) {
    switch (error) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case ENETUNREACH: return true;
    default: return false;
    }
}

// How many more files the process could open now, counted up to `most` by opening them for a moment: files
// rather than copies of a descriptor, so that a full system table counts as well as the process's own limit.
int freeDescriptors(int most) {
    std::vector<int> opened;
    opened.reserve(static_cast<std::size_t>(std::max(most, 0)));
    while (static_cast<int>(opened.size()) < most) {
        const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) break;
        opened.push_back(descriptor);
    }
    for (const int descriptor : opened) ::close(descriptor);
    return static_cast<int>(opened.size());
}

}  // namespace

struct RelayServer::Connection {
    Connection(QTcpSocket* socket, const QHostAddress& peer, std::chrono::milliseconds requestLimit)
        : socket(socket), peer(peer), timer(new QTimer(socket)), requestDeadline(requestLimit) {}

    // The timer runs out with the whole request's time.
    void runToRequestDeadline() { timer->start(std::max<qint64>(0, requestDeadline.remainingTime())); }

    QTcpSocket* socket;
    QHostAddress peer;
    QTimer* timer;  // the head's time limit, then the whole request's
    QDeadlineTimer requestDeadline;
    HttpRequestReader reader;
    bool headRead = false;
    bool answered = false;
    std::list<Connection*>::iterator reading;  // its place in m_reading until it is answered
};

RelayServer::RelayServer(RelayHandler& handler, RelayState& state, const ConnectionLimits& limits, QObject* parent)
    : QObject(parent), m_handler(handler), m_state(state), m_configured(limits), m_limits(limits),
      m_tcp(new QTcpServer(this)),
      m_udp(new QUdpSocket(this)), m_acceptPause(new QTimer(this)) {
    connect(m_udp, &QUdpSocket::readyRead, this, &RelayServer::readDatagrams);
    m_acceptPause->setSingleShot(true);
    m_acceptPause->setInterval(m_limits.acceptPause);
    connect(m_acceptPause, &QTimer::timeout, this, [this] {
        if (m_accepting) m_accepting->setEnabled(true);
    });
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ++m_counters.loopTurns; });
}

RelayServer::~RelayServer() { releaseSpare(); }

bool RelayServer::listen(const QHostAddress& address, quint16 httpPort, quint16 udpPort, QString& error) {
    m_tcp->setListenBacklogSize(listenBacklog);
    if (!m_tcp->listen(address, httpPort)) {
        error = QStringLiteral("HTTP port %1: %2").arg(httpPort).arg(m_tcp->errorString());
        return false;
    }
    m_tcp->pauseAccepting();
    holdSpare();
    m_accepting = std::make_unique<QSocketNotifier>(m_tcp->socketDescriptor(), QSocketNotifier::Read);
    connect(m_accepting.get(), &QSocketNotifier::activated, this, &RelayServer::acceptPending);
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

void RelayServer::acceptPending() {
    const int listener = static_cast<int>(m_tcp->socketDescriptor());
    for (int i = 0; i < acceptBatch; ++i) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        ++m_counters.acceptCalls;
        const int descriptor =
            ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            m_failing = false;
            admit(descriptor, QHostAddress(reinterpret_cast<const sockaddr*>(&peer)));
            continue;
        }
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) return;
        if (concernsOneConnection(error)) continue;
        acceptFailed(error);
        return;
    }
}

void RelayServer::acceptFailed(int error) {
    ++m_counters.acceptFailures;
    if (error == EMFILE || error == ENFILE) {
        releaseSpare();
        // The ceiling was too high for the descriptors this process really gets: bring it below what is open
        // and make room, so that the connections waiting in the backlog (a Mac's among them) can be taken.
        const int room = std::max(1, m_counters.open - descriptorMargin);
        if (room < m_limits.connections) {
            m_limits.connections = room;
            m_limits.perAddress = std::min(m_limits.perAddress, room);
            if (onEvent) onEvent("connection limit lowered to " + std::to_string(room));
        }
        while (m_counters.open > m_limits.connections && evictOldestReading()) {
        }
    }
    if (!m_failing && onEvent) onEvent(std::string("accept failed: ") + std::strerror(error));
    m_failing = true;
    m_accepting->setEnabled(false);
    m_acceptPause->start();
    holdSpare();
}

void RelayServer::raiseCeilings(int held) {
    if (m_limits.connections >= m_configured.connections) return;
    holdSpare();
    // A ceiling of c needs c - held more descriptors besides the margin: counting up to what the configured
    // ceiling needs is enough.
    const int unused = freeDescriptors(m_configured.connections - held + descriptorMargin);
    const int ceiling = std::min(m_configured.connections, held + unused - descriptorMargin);
    if (ceiling <= m_limits.connections) return;
    m_limits.connections = ceiling;
    m_limits.perAddress = std::min(m_configured.perAddress, ceiling);
    if (onEvent) onEvent("connection limit raised to " + std::to_string(ceiling));
}

void RelayServer::holdSpare() {
    if (m_spare[0] < 0 && ::pipe2(m_spare, O_CLOEXEC) != 0) m_spare[0] = m_spare[1] = -1;
}

void RelayServer::releaseSpare() {
    for (int& descriptor : m_spare) {
        if (descriptor >= 0) ::close(descriptor);
        descriptor = -1;
    }
}

void RelayServer::admit(int descriptor, const QHostAddress& peer) {
    ++m_counters.accepted;
    // Ceilings that a shortage of descriptors brought down come back once descriptors are free again, at the
    // latest when they would turn a connection away: this one could be taken, so the shortage may be over.
    if (m_perAddress.value(peer) >= m_limits.perAddress || m_counters.open >= m_limits.connections)
        raiseCeilings(m_counters.open + 1);
    // A peer at its own ceiling loses its newest connection; at the overall ceiling the connection that has
    // waited longest for its request makes room, so a flood cannot keep a Mac, which sends its request at
    // once, from being heard.
    if (m_perAddress.value(peer) >= m_limits.perAddress ||
        (m_counters.open >= m_limits.connections && !evictOldestReading())) {
        ::close(descriptor);
        ++m_counters.refused;
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        ++m_counters.refused;
        return;
    }
    auto* connection = new Connection(socket, peer, m_limits.request);
    connection->reading = m_reading.insert(m_reading.end(), connection);
    ++m_perAddress[peer];
    ++m_counters.open;
    connection->timer->setSingleShot(true);
    connection->timer->start(m_limits.head);
    connect(connection->timer, &QTimer::timeout, this, [this, connection] {
        ++m_counters.timedOut;
        close(connection);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, connection] { close(connection); });
    connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readRequest(connection); });
}

void RelayServer::readRequest(Connection* connection) {
    QTcpSocket* socket = connection->socket;
    const QByteArray bytes = socket->readAll();
    // One request per connection: whatever follows it is dropped.
    if (connection->answered) return;
    HttpRequestReader& reader = connection->reader;
    reader.consume(std::string_view(bytes.constData(), bytes.size()));
    if (reader.failed()) {
        finishReading(connection);
        // The refusal is sent, and whatever else the peer sends is dropped, until the request's time is up.
        connection->runToRequestDeadline();
        serve(socket, m_handler.unreadable(reader.failureStatus()));
    } else if (reader.ready()) {
        finishReading(connection);
        const RelayHandler::Context context{socket->localAddress().toString().toStdString(), RelayHandler::Clock::now(),
                                            RelayHandler::Monotonic::now()};
        serve(socket, m_handler.handle(reader.take(), context));
    } else if (!connection->headRead && !reader.readingHead()) {
        // The head is in; the body has what is left of the whole request's time.
        connection->headRead = true;
        connection->runToRequestDeadline();
    }
}

void RelayServer::finishReading(Connection* connection) {
    connection->answered = true;
    connection->timer->stop();
    m_reading.erase(connection->reading);
}

bool RelayServer::evictOldestReading() {
    if (m_reading.empty()) return false;
    ++m_counters.evicted;
    close(m_reading.front());
    return true;
}

void RelayServer::close(Connection* connection) {
    if (!connection->answered) m_reading.erase(connection->reading);
    if (--m_perAddress[connection->peer] <= 0) m_perAddress.remove(connection->peer);
    --m_counters.open;
    QTcpSocket* socket = connection->socket;
    connection->timer->stop();
    delete connection;
    // Nothing of this socket reaches us any more; aborting frees its descriptor now rather than when the
    // object goes.
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
    socket->deleteLater();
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
