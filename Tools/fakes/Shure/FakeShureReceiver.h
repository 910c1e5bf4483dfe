#pragma once
// A Shure wireless receiver on TCP, written from Shure's published command strings: it answers
// "< GET … >" and "< SET … >" commands the way ULX-D (ULXD4, ULXD4D, ULXD4Q), QLX-D (QLXD4), SLX-D
// (SLXD4, SLXD4D) and Axient Digital (AD4D, AD4Q) receivers do, reports network settings per interface,
// echoes meter rates and sends meter samples at the set rate. Any other model (MXA910 …) answers its
// model and refuses the rest. Knobs bring the faults a client must survive; every command is logged.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class QTcpServer;
class QTcpSocket;
class QTimer;

class FakeShureReceiver : public QObject {
    Q_OBJECT
public:
    enum class Dialect { ulxd, qlxd, slxd, axient, other };
    enum class NetworkMode { switched, redundant, split };

    struct Knobs {
        int splitAt = 0;            // > 0: every reply is written as its first splitAt bytes, then the rest
        bool holdRest = false;      // with splitAt: the rest waits for releaseHeld()
        QByteArray stray;           // written before every reply
        bool silent = false;        // accepts and logs, never answers
        bool closeOnAccept = false; // closes each connection as soon as it is accepted
        int unclosedBytes = 0;      // > 0: a "<" and this many bytes without ">" on every new connection
        bool refuseModel = false;   // "< GET MODEL >" gets "< REP ERR >"
    };

    struct Interface {
        bool dhcp = false;
        QString ip, mask, gateway;  // dotted, as the user would write them
        QString mac;
    };

    struct Channel {
        QString name;
        int gain = 30;  // raw, 0 to 60 (dB + 18)
        bool muted = false;
        int frequencyKHz = 518125;
        std::optional<int> meterRate = 0;  // the receiver's own rate; none: never reported
        int rf = 90;     // raw RF level as the family reports it
        int audio = 35;  // raw audio level as the family reports it
    };

    explicit FakeShureReceiver(const QString& model = QStringLiteral("ULXD4Q"), QObject* parent = nullptr);
    ~FakeShureReceiver() override;

    static Dialect dialectOf(const QString& model);

    bool listen(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")), quint16 port = 0);
    QString host() const;
    quint16 port() const;

    QString model() const { return m_model; }
    Dialect dialect() const { return m_dialect; }
    Knobs& knobs() { return m_knobs; }
    QMap<int, Channel>& channels() { return m_channels; }
    std::map<QString, Interface>& interfaces() { return m_interfaces; }
    void setNetworkMode(NetworkMode mode);

    // Every command received, in order, written "< BODY >" with the body trimmed.
    QStringList commands() const { return m_commands; }
    void clearCommands() { m_commands.clear(); }
    int accepted() const { return m_accepted; }
    int openConnections() const;

    // Writes to every open connection as it is (no knobs).
    void sendToAll(const QByteArray& bytes);
    // Writes what holdRest kept back.
    void releaseHeld();
    // Drops every connection (a receiver that restarts).
    void closeConnections();

signals:
    void commandReceived(const QString& command);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const QString& body);
    QByteArray allReplies() const;
    QByteArray channelReplies(int channel) const;
    QByteArray netReply(const QString& code) const;
    QByteArray sample(int channel) const;
    void reply(QTcpSocket* socket, const QByteArray& bytes);
    void setMeterRate(int channel, int ms);
    bool hasNetSettings() const;
    bool hasMute() const;

    QString m_model;
    Dialect m_dialect;
    Knobs m_knobs;
    QMap<int, Channel> m_channels;
    std::map<QString, Interface> m_interfaces;
    QTcpServer* m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_sockets;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
    QMap<int, QTimer*> m_meters;
    QStringList m_commands;
    int m_accepted = 0;
};
