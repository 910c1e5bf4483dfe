#pragma once
// A console link over Qt WebSockets: whole messages in, text or binary messages out; pings are answered by
// the socket itself.
#include <QAbstractSocket>
#include <QTimer>
#include <QWebSocket>

#include "Console/ConsoleConnection.h"

class WebSocketConsoleConnection : public ConsoleConnection {
    Q_OBJECT
public:
    explicit WebSocketConsoleConnection(const Target& target, QObject* parent = nullptr);
    ~WebSocketConsoleConnection() override;

    void start() override;
    void cancel() override;
    std::optional<QString> write(const QByteArray& bytes, Frame frame) override;

private:
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();

    Target m_target;
    QWebSocket m_socket;
    QTimer m_connectLimit;
    bool m_ready = false;
    bool m_done = false;
};
