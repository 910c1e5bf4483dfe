#pragma once
// A fake professional display on a loopback address, written from the makers' published control
// documents: Samsung MDC (binary frames with a sum checksum), Sharp NEC external control (ASCII-hex
// messages with a BCC), Philips SICP (size-prefixed frames with an XOR checksum) and LG's text commands
// (with Telnet negotiation on connect). It keeps a power, input, volume and mute state that commands
// change and queries report, records every frame it was sent, and has knobs for the faults real displays
// show: refused connections, replies split across two writes, refusals, garbage, silence.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakeDisplay : public QObject {
    Q_OBJECT
public:
    enum class Dialect { samsung, nec, philips, lg };

    struct Knobs {
        bool splitReplies = false;     // each reply in two writes, the second `splitDelay` later
        std::chrono::milliseconds splitDelay{30};
        bool refuseCommands = false;   // MDC NAK, NEC result 01, SICP NACK, LG NG
        bool notAvailable = false;     // SICP NAV
        QByteArray garbage;            // sent in front of every reply
        bool telnetNegotiation = true; // LG: DO ECHO and WILL SUPPRESS-GO-AHEAD on connect
        bool silent = false;           // reads, never answers
    };

    struct Received {
        QByteArray frame;
        std::chrono::steady_clock::time_point at;
    };

    // Listens on `address`, port `port` (0: an ephemeral one).
    FakeDisplay(Dialect dialect, const QString& address = QStringLiteral("127.0.0.1"), quint16 port = 0,
                QObject* parent = nullptr);
    ~FakeDisplay() override;

    static Dialect dialectNamed(const QString& name, bool* ok = nullptr);

    bool listening() const;
    quint16 port() const { return m_port; }
    QString address() const { return m_address.toString(); }
    // Stops accepting (new connections are refused) and closes the open ones; listen() takes up again on
    // the same port.
    void refuse();
    bool listen();
    void closeConnections();
    int connections() const { return m_connections; }
    int openConnections() const { return int(m_sockets.size()); }

    Knobs knobs;
    bool power = false;
    int input = 0x21;
    int volume = 20;
    bool muted = false;

    const std::vector<Received>& received() const { return m_received; }
    // Called with each frame as it arrives (after it is recorded).
    std::function<void(const QByteArray& frame)> onFrame;

signals:
    void frameReceived();
    void accepted();

private:
    void serve(QTcpSocket* socket);
    void take(QTcpSocket* socket, QByteArray& buffer);
    QByteArray answer(const QByteArray& frame);
    QByteArray answerMDC(const QByteArray& frame);
    QByteArray answerNEC(const QByteArray& frame);
    QByteArray answerSICP(const QByteArray& frame);
    QByteArray answerLG(const QByteArray& frame);
    void reply(QTcpSocket* socket, const QByteArray& bytes);

    Dialect m_dialect;
    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpServer* m_server = nullptr;
    std::vector<QTcpSocket*> m_sockets;
    std::vector<Received> m_received;
    int m_connections = 0;
};
