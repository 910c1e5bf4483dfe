#pragma once
// The relay program's sockets: the UDP discovery port and the HTTP port. Each connection carries one
// request and is closed after the reply. The rules are RelayHandler's.
#include <QHostAddress>
#include <QObject>

#include "RelayHandler.h"

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

class RelayServer : public QObject {
    Q_OBJECT

public:
    RelayServer(RelayHandler& handler, RelayState& state, QObject* parent = nullptr);

    // Binds both ports (0 picks a free one); false with a reason when either cannot be bound.
    bool listen(const QHostAddress& address, quint16 httpPort, quint16 udpPort, QString& error);
    quint16 httpPort() const;
    quint16 udpPort() const;

private:
    void accept();
    void readDatagrams();
    void serve(QTcpSocket* socket, const RelayHandler::Response& response);

    RelayHandler& m_handler;
    RelayState& m_state;
    QTcpServer* m_tcp = nullptr;
    QUdpSocket* m_udp = nullptr;
};
