#pragma once
// A console link over UDP, on the shared datagram link: one datagram per write, and only datagrams from
// the device are taken. A host name is looked up first.
#include <QHostAddress>

#include "Console/ConsoleConnection.h"

class DatagramLink;
class QHostInfo;

class DatagramConsoleConnection : public ConsoleConnection {
    Q_OBJECT
public:
    explicit DatagramConsoleConnection(const Target& target, QObject* parent = nullptr);
    ~DatagramConsoleConnection() override;

    void start() override;
    void cancel() override;
    std::optional<QString> write(const QByteArray& bytes, Frame frame) override;

private:
    void begin(const QHostAddress& address);
    void fail(const QString& description);

    Target m_target;
    DatagramLink* m_link = nullptr;
    int m_lookup = -1;
    bool m_ready = false;
    bool m_done = false;
};
