#pragma once
// A fake PJLink class 1 projector on a loopback address, written from the published PJLink protocol: it greets
// each connection ("PJLINK 0", "PJLINK 1 <random>" when it has a password, or "PJLINK ERRA"), checks the
// MD5 prefix of the first command when it has a password, and answers one reply line per command from a
// small projector state that the commands change: every class 1 command, "CLSS ?" with its class (1). Knobs: refusal of the password, ERR3 for inputs, mutes
// and lamps while in standby, a close of idle connections, connections closed at once, before or just
// after the greeting (a projector busy with another controller), connections closed after a few answers
// or after an ERR3 to every command (some projectors and port forwarders), silence, replies split across
// two writes.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

class FakeProjector : public QObject {
    Q_OBJECT
public:
    struct Knobs {
        QString password;                  // non-empty: greets "PJLINK 1 <random>" and checks the prefix
        QString random = QStringLiteral("498e4a67");
        bool greetErra = false;            // greets "PJLINK ERRA" and closes
        bool acceptAndClose = false;       // closes every connection at once, before the greeting
        bool greetAndClose = false;        // greets every connection, then closes it at once
        int answersPerConnection = 0;      // closes a connection after this many answers; 0: never
        bool err3AndClose = false;         // answers every command ERR3 (changing nothing), then closes
        std::chrono::milliseconds idleClose{0};  // closes a connection quiet this long; 0: never
        bool silent = false;               // greets, then never answers
        bool standbyErr3 = true;           // INPT, AVMT and LAMP answer ERR3 while in standby
        bool splitReplies = false;         // each reply in two writes, the second `splitDelay` later
        std::chrono::milliseconds splitDelay{30};
        QByteArray lineEnd = "\r";
    };

    // What a client sent on one connection, message by message as read.
    struct Received {
        QByteArray bytes;
        std::chrono::steady_clock::time_point at;
    };

    FakeProjector(const QString& address = QStringLiteral("127.0.0.1"), quint16 port = 0, QObject* parent = nullptr);
    ~FakeProjector() override;

    bool listening() const;
    quint16 port() const { return m_port; }
    QString address() const { return m_address.toString(); }
    void refuse();
    bool listen();
    void closeConnections();
    int connections() const { return m_connections; }

    Knobs knobs;
    int power = 0;  // 0 standby, 1 on, 2 cooling, 3 warming
    QString input = QStringLiteral("31");
    QStringList inputs{QStringLiteral("11"), QStringLiteral("31"), QStringLiteral("32")};
    bool videoMuted = false;
    bool audioMuted = false;
    QString errors = QStringLiteral("000000");
    QString lamps = QStringLiteral("1200 1");
    QString name = QStringLiteral("Hall A");
    QString manufacturer = QStringLiteral("Alpha");
    QString product = QStringLiteral("PX-100");
    QString otherInformation = QStringLiteral("Firmware 2.10");  // the "INFO ?" answer, at most 32 characters

    // Every command line received (without its prefix), in order, across connections.
    const QStringList& commands() const { return m_commands; }
    // Every chunk of bytes read, in order.
    const std::vector<Received>& received() const { return m_received; }
    std::function<void(const QString& command)> onCommand;

signals:
    void commandReceived();
    void accepted();

private:
    struct Connection;
    void serve(QTcpSocket* socket);
    void take(Connection& connection);
    QByteArray answer(const QString& body);
    void reply(QTcpSocket* socket, const QByteArray& bytes);

    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpServer* m_server = nullptr;
    std::vector<QTcpSocket*> m_sockets;
    QStringList m_commands;
    std::vector<Received> m_received;
    int m_connections = 0;
};
