#pragma once
// The skeleton of the Shure fakes: a TCP server on a loopback address that cuts the "< … >" commands a
// client writes out of the stream, logs each with the time it came, and writes the device's answer,
// with knobs for the faults a client must survive (replies split across writes, stray text, silence,
// closing). A device plugs in its answers through respond().
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>

class QTcpServer;
class QTcpSocket;

class FakeShureServer : public QObject {
    Q_OBJECT
public:
    struct Knobs {
        // > 0: a reply is written as its first splitAt bytes, then the rest (with whatever was answered
        // meanwhile, so that the order stays) on the next turn of the event loop.
        int splitAt = 0;
        bool holdRest = false;       // with splitAt: the rest waits for releaseHeld()
        QByteArray stray;            // written before every reply
        bool silent = false;         // accepts and logs, never answers
        bool closeOnAccept = false;  // closes each connection as soon as it is accepted
        int unclosedBytes = 0;       // > 0: a "<" and this many bytes without ">" on every new connection
        int closeAfter = 0;          // > 0: a connection is closed once it has sent this many commands
    };

    struct LoggedCommand {
        qint64 atMS = 0;  // since the fake was made
        QString command;  // "< BODY >", the body trimmed
    };

    ~FakeShureServer() override;

    bool listen(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")), quint16 port = 0);
    QString host() const;
    quint16 port() const;

    // Every command received, in order, written "< BODY >" with the body trimmed; with times in log().
    QStringList commands() const;
    const QList<LoggedCommand>& log() const { return m_log; }
    void clearCommands() { m_log.clear(); }
    int accepted() const { return m_accepted; }
    int openConnections() const;

    // Writes to every open connection as it is (no knobs), with a line end.
    void sendToAll(const QByteArray& bytes);
    // Writes what holdRest kept back.
    void releaseHeld();
    // Drops every connection (a device that restarts).
    void closeConnections();

signals:
    void commandReceived(const QString& command);

protected:
    explicit FakeShureServer(QObject* parent = nullptr);

    virtual const Knobs& serverKnobs() const = 0;
    // The answer to one command, its body without brackets and trimmed; empty: no answer.
    virtual QByteArray respond(const QString& body) = 0;

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void reply(QTcpSocket* socket, const QByteArray& bytes);
    void writeDeferred(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    QList<QPointer<QTcpSocket>> m_sockets;
    std::map<QTcpSocket*, QByteArray> m_buffers;
    std::map<QTcpSocket*, int> m_counts;
    // What waits behind a split reply, per connection.
    std::map<QTcpSocket*, QByteArray> m_deferred;
    QList<LoggedCommand> m_log;
    QElapsedTimer m_started;
    int m_accepted = 0;
};
