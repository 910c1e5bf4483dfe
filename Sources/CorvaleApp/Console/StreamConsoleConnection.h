#pragma once
// A console link over TCP (the TCP and Telnet transports), on the shared stream link. Received data is
// handed on as the link reads it: chunks of at most 65536 bytes, one per turn of the event loop.
#include "Console/ConsoleConnection.h"

class StreamLink;

class StreamConsoleConnection : public ConsoleConnection {
    Q_OBJECT
public:
    explicit StreamConsoleConnection(const Target& target, QObject* parent = nullptr);
    ~StreamConsoleConnection() override;

    void start() override;
    void cancel() override;
    std::optional<QString> write(const QByteArray& bytes, Frame frame) override;

private:
    Target m_target;
    StreamLink* m_link = nullptr;
    bool m_ready = false;
    bool m_done = false;  // cancelled, or ended: nothing more is reported
};
