#pragma once
// One live link of a console session to its device: a TCP stream, UDP datagrams or a WebSocket. The
// session starts it, writes on it and hears from it only through these signals, so tests can stand a
// scripted link in its place. A link reports nothing after cancel().
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "Console/Console.h"

class ConsoleConnection : public QObject {
    Q_OBJECT
public:
    // Where to connect: host and port for TCP, Telnet and UDP, the URL for a WebSocket.
    struct Target {
        ConsoleDevice::Transport transport = ConsoleDevice::Transport::tcp;
        QString host;
        quint16 port = 0;
        QUrl url;
        // A connect that has not succeeded by then counts as one that could not reach the device.
        std::chrono::milliseconds connectLimit{10'000};
    };

    // How bytes go on a WebSocket; other links send bytes as they are.
    enum class Frame { text, binary };

    using Factory = std::function<std::unique_ptr<ConsoleConnection>(const Target&)>;
    // The links of the real network: Qt's TCP and UDP sockets and Qt WebSockets.
    static std::unique_ptr<ConsoleConnection> open(const Target& target);

    using QObject::QObject;

    virtual void start() = 0;
    // Closes the link; it reports nothing afterwards.
    virtual void cancel() = 0;
    // Hands bytes to the link; the system's description when it could not take them.
    virtual std::optional<QString> write(const QByteArray& bytes, Frame frame) = 0;

signals:
    void ready();
    // The device could not be reached (refused, unknown host, no route, the connect time limit).
    void unreachable(const QString& description);
    // The link failed once it was up.
    void failed(const QString& description);
    // One chunk of a stream (at most 65536 bytes), one datagram, or one WebSocket message; never empty.
    void received(const QByteArray& chunk);
    void receiveError(const QString& description);
    // The peer finished sending on a TCP stream.
    void closedByPeer();
};

// Deletes a link on the next event-loop turn, since it may be dropped from inside one of its own signals.
struct ConsoleConnectionDeleter {
    void operator()(ConsoleConnection* connection) const {
        if (connection) connection->deleteLater();
    }
};
