#pragma once
// The relay program's sockets: the UDP discovery port and the HTTP port. Each connection carries one
// request and is closed after the reply. The rules are RelayHandler's; how many connections are held and
// for how long is ConnectionLimits'.
#include <QHostAddress>
#include <QHash>
#include <QObject>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "ConnectionLimits.h"
#include "RelayHandler.h"

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

class RelayServer : public QObject {
    Q_OBJECT

public:
    // What the HTTP side has done since the start, for whoever watches the program.
    struct Counters {
        int open = 0;                       // connections open now
        std::uint64_t accepted = 0;         // connections taken from the listening socket
        std::uint64_t refused = 0;          // closed at once, past a ceiling
        std::uint64_t evicted = 0;          // closed to make room for a newer one
        std::uint64_t timedOut = 0;         // closed because the request did not arrive in time
        std::uint64_t acceptCalls = 0;      // accept calls, those that found nothing included
        std::uint64_t acceptFailures = 0;   // accept calls that failed
        std::uint64_t loopTurns = 0;        // times the event loop went to wait
    };

    RelayServer(RelayHandler& handler, RelayState& state, const ConnectionLimits& limits, QObject* parent = nullptr);
    ~RelayServer() override;

    // Binds both ports (0 picks a free one); false with a reason when either cannot be bound.
    bool listen(const QHostAddress& address, quint16 httpPort, quint16 udpPort, QString& error);
    quint16 httpPort() const;
    quint16 udpPort() const;
    const Counters& counters() const { return m_counters; }

    std::function<void(const std::string&)> onEvent;  // one line for whoever runs the program

private:
    struct Connection;

    void acceptPending();
    void acceptFailed(int error);
    // Brings the ceilings back toward the configured ones as far as the descriptors free now allow, `held`
    // counting the connections open and the one taken but not yet admitted.
    void raiseCeilings(int held);
    void holdSpare();
    void releaseSpare();
    void admit(int descriptor, const QHostAddress& peer);
    void readRequest(Connection* connection);
    // The request is in (or could not be read): the connection is no longer one that may make room.
    void finishReading(Connection* connection);
    void close(Connection* connection);
    // Closes the connection that has waited longest for its request; false when every connection has sent one.
    bool evictOldestReading();
    void readDatagrams();
    void serve(QTcpSocket* socket, const RelayHandler::Response& response);

    RelayHandler& m_handler;
    RelayState& m_state;
    const ConnectionLimits m_configured;
    ConnectionLimits m_limits;  // the configured ceilings, or lower ones while descriptors are short
    QTcpServer* m_tcp = nullptr;
    QUdpSocket* m_udp = nullptr;
    // Accepting is ours rather than QTcpServer's, so that a failing accept pauses instead of being called
    // again on every turn of the event loop. A member rather than a child, so it goes before m_tcp closes
    // the descriptor it watches.
    std::unique_ptr<QSocketNotifier> m_accepting;
    QTimer* m_acceptPause = nullptr;
    // Two descriptors kept back for the moment the table is full, and given up first then: the work of
    // making room has descriptors to spare (a sanitizer build's type checks, for one, open a pipe).
    int m_spare[2] = {-1, -1};
    bool m_failing = false;  // the last accept failed (its line is said once per run of failures)
    Counters m_counters;
    QHash<QHostAddress, int> m_perAddress;
    std::list<Connection*> m_reading;  // connections still sending their request, oldest first
};
