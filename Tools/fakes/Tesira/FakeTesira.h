#pragma once
// A fake Biamp Tesira server on a loopback address, written from Biamp's published description of the
// Tesira Text Protocol: on each connection it proposes Telnet options (IAC DO ECHO, IAC WILL
// SUPPRESS-GO-AHEAD) and records what the client answers, sends the welcome line, then answers each command
// line with "+OK" and its fields or "-ERR" and an error text:
//   SESSION get aliases                  +OK "list":["Level1" "Mute 2" "DEVICE"]
//   "Level1" get numChannels             +OK "value":2
//   "Level1" get level 1                 +OK "value":-10.000000
//   "Level1" set level 1 -12.5           +OK
//   "Mute 2" get mute 1                  +OK "value":false
//   DEVICE recallPreset 1001             +OK, or -ERR for a preset it does not have
// Instance tags are taken quoted or bare. Knobs: no negotiation, no welcome, echoed command lines, a
// publish line before each reply, replies cut in two writes, replies held until the test lets them go,
// a delay before each reply, silence, and closing the connections.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QTcpServer;
class QTcpSocket;

class FakeTesira : public QObject {
    Q_OBJECT
public:
    struct Block {
        QString alias;
        int channels = 1;
        bool level = true;
        bool mute = true;
        double minLevel = -100.0;
        double maxLevel = 12.0;
        std::map<int, double> levels;  // channels without an entry read -10 dB
        std::map<int, bool> mutes;     // channels without an entry read false
        // The value field of the numChannels reply as written; none: the channel count.
        std::optional<QByteArray> numChannelsValue;
        // The value fields of the minLevel and maxLevel replies as written; none: the numbers.
        std::optional<QByteArray> minLevelValue;
        std::optional<QByteArray> maxLevelValue;
    };

    struct Knobs {
        bool negotiate = true;
        bool welcome = true;
        QByteArray welcomeLine = "Welcome to the Tesira Text Protocol Server...";
        QByteArray lineEnd = "\r\n";
        bool echo = false;      // repeats each command line before its reply, as a Telnet echo would
        bool publish = false;   // a subscription update before each reply
        bool split = false;     // each reply in two writes, cut in its middle
        bool silent = false;    // reads every line, answers none
        int delayMs = 0;        // before each reply, in order
        // Replies to the lines it accepts are held (with every reply after them, in order) until release().
        std::function<bool(const QString& line)> hold;
        // Lines that get no reply at all.
        std::function<bool(const QString& line)> ignore;
        bool aliasesRefused = false;
    };

    explicit FakeTesira(const QString& address = QStringLiteral("127.0.0.1"), QObject* parent = nullptr);
    ~FakeTesira() override;

    quint16 port() const { return m_port; }
    QString address() const { return m_address.toString(); }
    // "address:port", as typed into the client.
    QString host() const { return address() + QLatin1Char(':') + QString::number(port()); }
    int connections() const { return m_connections; }
    // Command lines received, without their line ends, in order.
    const QStringList& commands() const { return m_commands; }
    // Every byte received, negotiation answers included.
    const QByteArray& bytes() const { return m_bytes; }
    int held() const { return int(m_held.size()); }

    // Sends the held replies, in order.
    void release();
    // Writes raw bytes to every open connection.
    void sendRaw(const QByteArray& bytes);
    // Drops every connection at once.
    void closeConnections();
    // Ends every connection after what was written has gone out.
    void hangUp();

    Block* block(const QString& alias);

    Knobs knobs;
    std::vector<Block> blocks{{QStringLiteral("Level1"), 2, true, true, -100.0, 12.0, {}, {}, {}, {}, {}},
                              {QStringLiteral("Mute 2"), 1, false, true, -100.0, 12.0, {}, {}, {}, {}, {}}};
    // Instance tags that are no level or mute block (answered with errors), listed after the blocks.
    QStringList otherAliases{QStringLiteral("DEVICE")};
    std::set<long long> presets{1001};

signals:
    void commandReceived(const QString& line);

private:
    struct Session;
    void serve(QTcpSocket* socket);
    void read(QTcpSocket* socket, Session& session);
    void line(QTcpSocket* socket, const QString& text);
    QByteArray reply(const QString& command);
    void write(QTcpSocket* socket, const QByteArray& bytes);

    QHostAddress m_address;
    quint16 m_port = 0;
    QTcpServer* m_server = nullptr;
    std::vector<QTcpSocket*> m_sockets;
    int m_connections = 0;
    QStringList m_commands;
    QByteArray m_bytes;
    std::deque<std::pair<QTcpSocket*, QByteArray>> m_held;
};
