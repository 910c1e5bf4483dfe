#pragma once
// A console link over Qt WebSockets: whole messages in, text or binary messages out; pings are answered by
// the socket itself. Both directions are bounded: a longer message (or frame) from the device ends the
// connection undelivered, and so does a device that stops reading while unsent bytes (the pongs to its
// pings among them) pile up past a limit. Messages are handed on a bounded number per turn of the event
// loop, the rest on the next turns in the order they came; while many wait, the socket stops reading. The
// end of the link is told after the last of them.
#include <QAbstractSocket>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <deque>
#include <functional>

#include "Console/ConsoleConnection.h"

class WebSocketConsoleConnection : public ConsoleConnection {
    Q_OBJECT
public:
    // Far above any real OBS message, a screenshot included.
    static constexpr quint64 messageLimit = 8 * 1024 * 1024;
    static constexpr qint64 unsentLimit = 4 * 1024 * 1024;
    // The socket's receive buffer, which bounds what one read brings (the system doubles it): a read of tiny
    // messages is many thousand of them, each parsed before anything else runs. Still ample for a show
    // network's round trips.
    static constexpr int receiveBufferSize = 64 * 1024;
    // The most one turn of the event loop hands on: this many messages, or this many bytes (but always one
    // message).
    static constexpr int messagesPerTurn = 64;
    static constexpr qsizetype bytesPerTurn = 65536;
    // Past this many bytes waiting to be handed on (each message counted with its upkeep), the socket
    // stops reading until they have been.
    static constexpr qsizetype waitingLimit = 1024 * 1024;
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
    void take(const QByteArray& message);
    bool fitsThisTurn(const QByteArray& message) const;
    // What a waiting message counts against waitingLimit.
    static qsizetype upkeep(const QByteArray& message);
    void handOn(const QByteArray& message);
    // A new turn's worth: what waits, up to the limits of a turn; the end once nothing waits.
    void nextTurn();
    // Takes nothing more from the socket and reports the end through `report` once nothing waits.
    void finish(std::function<void()> report);
    void setReading(bool reading);

    Target m_target;
    QWebSocket m_socket;
    QPointer<QAbstractSocket> m_tcp;  // the socket underneath, which the WebSocket makes as its child
    QTimer m_connectLimit;
    bool m_ready = false;
    bool m_done = false;
    std::deque<QByteArray> m_waiting;  // received, not yet handed on
    qsizetype m_waitingBytes = 0;
    int m_turnMessages = 0;            // handed on since the turn began
    qsizetype m_turnBytes = 0;
    bool m_turnQueued = false;         // nextTurn() is queued
    std::function<void()> m_end;       // the end of the link, told once nothing waits
    bool m_reading = true;
};
