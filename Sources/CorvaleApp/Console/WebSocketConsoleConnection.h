#pragma once
// A console link over Qt WebSockets: whole messages in, text or binary messages out; pings are answered by
// the socket itself. Both directions are bounded: a longer message (or frame) from the device ends the
// connection undelivered, and so does a device that stops reading while unsent bytes (the pongs to its
// pings among them) pile up past a limit.
#include <QAbstractSocket>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include "Console/ConsoleConnection.h"

class WebSocketConsoleConnection : public ConsoleConnection {
    Q_OBJECT
public:
    // Far above any real OBS message, a screenshot included.
    static constexpr quint64 messageLimit = 8 * 1024 * 1024;
    static constexpr qint64 unsentLimit = 4 * 1024 * 1024;
    // The socket's receive buffer: ample for a show network's round trips.
    static constexpr int receiveBufferSize = 256 * 1024;
    static inline const QString stoppedReadingText =
        QStringLiteral("The device stopped reading \u2014 more than 4 MB waited to be sent.");

    explicit WebSocketConsoleConnection(const Target& target, QObject* parent = nullptr);
    ~WebSocketConsoleConnection() override;

    void start() override;
    void cancel() override;
    std::optional<QString> write(const QByteArray& bytes, Frame frame) override;

    // The bytes that wait to be sent: at most a read's worth of pongs past unsentLimit.
    qint64 bytesToWrite() const { return m_socket.bytesToWrite(); }

private:
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();
    // Ends the link once more than unsentLimit waits to be sent.
    void endIfNotReading();

    Target m_target;
    QWebSocket m_socket;
    QPointer<QAbstractSocket> m_tcp;  // the socket underneath, which the WebSocket makes as its child
    QTimer m_connectLimit;
    bool m_ready = false;
    bool m_done = false;
};
