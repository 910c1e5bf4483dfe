#pragma once
// The skeleton of a device client's UDP traffic: one socket, bound when opened, that hands every
// datagram to the client's `handleDatagram` seam through `received`, a bounded number per turn of the event
// loop, and sends to a peer. The client decodes with the core; this type knows nothing of any protocol.
//
// In connected mode the socket is connected to one device: only that device's datagrams arrive, and a
// failure the socket reports (a refusal from the device's host included) is passed on through `failed`.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;

class DatagramLink : public QObject {
    Q_OBJECT
public:
    // The most one turn of the event loop hands to the client: this many datagrams, or this many bytes (but
    // always one datagram); those still waiting follow on the next turn.
    static constexpr int datagramsPerTurn = 32;
    static constexpr qsizetype bytesPerTurn = 65536;

    explicit DatagramLink(QObject* parent = nullptr);
    ~DatagramLink() override;

    // Binds a socket (port 0: any free port; `address` null: every address). False, with the
    // system's description in errorText(), when the port can't be had.
    bool open(quint16 localPort = 0, const QHostAddress& address = QHostAddress::AnyIPv4);
    void close();
    bool isOpen() const { return m_socket != nullptr; }
    quint16 localPort() const;
    QString errorText() const { return m_errorText; }

    // The peer that send(bytes) goes to, and from which alone datagrams are accepted when
    // `onlyFromPeer` is set.
    void setPeer(const QHostAddress& address, quint16 port, bool onlyFromPeer = false);
    bool send(const QByteArray& bytes);
    bool sendTo(const QByteArray& bytes, const QHostAddress& address, quint16 port);

    // Connected mode: looks the host up (an address is taken as it is), then connects a new socket to
    // it, ending any earlier socket or lookup. `ready` or `failed` follows, never from within this call;
    // send() works from `ready` on.
    void connectTo(const QString& host, quint16 port);
    bool isConnected() const;
    // Datagrams wait to be handed on at the next turn: more came at once than one turn takes.
    bool hasWaiting() const { return m_waiting; }
    // Of a host's addresses, the first IPv4 one, else the first.
    static QHostAddress preferredAddress(const QList<QHostAddress>& addresses);

signals:
    void received(const QByteArray& bytes, const QHostAddress& sender, quint16 senderPort);
    void ready();
    // The lookup failed, the socket could not be connected, or the socket reported an error; the
    // system's description. The socket stays as it is.
    void failed(const QString& description);

private:
    void attach(QUdpSocket* socket);
    void readSome(QUdpSocket* socket);
    void connectSocket(const QHostAddress& address, quint16 port);
    // Reads and clears the error a connected socket holds; true, after `failed`, when there was one.
    bool takeSocketError(QUdpSocket* socket);

    QUdpSocket* m_socket = nullptr;
    int m_lookup = -1;
    quint64 m_generation = 0;  // a connect still waiting for its turn runs only while it is the latest
    QString m_errorText;
    QHostAddress m_peer;
    quint16 m_peerPort = 0;
    bool m_onlyFromPeer = false;
    bool m_waiting = false;  // the last read left datagrams for the next turn
};
