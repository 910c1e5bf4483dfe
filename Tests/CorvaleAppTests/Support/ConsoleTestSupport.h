#pragma once
// What the console tests share: a fixture with its own user defaults and an in-memory keychain, loopback
// peers that play a device (TCP, UDP, WebSocket), devices, and the session log written out as lines.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>
#include <string>
#include <vector>

#include "Console/Console.h"
#include "Console/ConsolePayload.h"
#include "Console/ConsoleSession.h"
#include "Platform/Defaults.h"
#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"
#include "Support/KeychainSupport.h"
#include "Platform/MemoryKeychainBackend.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Defaults::setFolder(dir.path());
        KeychainQueue::waitUntilIdle();  // an earlier test's calls go to its own keychain
        Keychain::setBackend(keychain);
    }
    void TearDown() override {
        keychain->release();
        KeychainQueue::waitUntilIdle();
        Keychain::setBackend(nullptr);
    }

    // Short login polls, so that the waits that run out do so quickly; the poll counts are the real ones.
    static ConsoleSession::Timing quick() {
        ConsoleSession::Timing timing;
        timing.poll = std::chrono::milliseconds(5);
        return timing;
    }

    QTemporaryDir dir;
    std::shared_ptr<MemoryKeychainBackend> keychain = std::make_shared<MemoryKeychainBackend>();
};

inline ConsoleDevice consoleDevice(ConsoleDevice::Transport transport, const std::string& host, std::int64_t port) {
    ConsoleDevice device;
    device.id = Uuid::random();
    device.name = "Device";
    device.host = host;
    device.port = port;
    device.transport = transport;
    return device;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// One line per log entry: the kind, then the note for info and error entries, or the bytes as the log
// shows them (escaped text) and the note in brackets for sent and received ones.
inline std::vector<std::string> logLines(const ConsoleSession& session) {
    std::vector<std::string> out;
    for (const auto& entry : session.log()) {
        const std::string note = entry.note.value_or(QString()).toStdString();
        switch (entry.kind) {
        case ConsoleSession::LogEntry::Kind::info: out.push_back("info " + note); break;
        case ConsoleSession::LogEntry::Kind::error: out.push_back("error " + note); break;
        case ConsoleSession::LogEntry::Kind::sent:
        case ConsoleSession::LogEntry::Kind::received: {
            std::string line = entry.kind == ConsoleSession::LogEntry::Kind::sent ? "sent " : "received ";
            line += ConsolePayload::display(entry.bytes);
            if (entry.note) line += " [" + note + "]";
            out.push_back(line);
            break;
        }
        }
    }
    return out;
}

// Waits for an event; the time given only ends a test that would otherwise hang, so it is long enough for a
// machine under heavy load (an 8 MB WebSocket message through a loaded loopback took over 5 s).
inline bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 60000); }

// A TCP device on 127.0.0.1: it keeps what it received from its latest client and answers through a script.
class TcpPeer : public QObject {
public:
    using Script = std::function<void(TcpPeer& peer, const QByteArray& received)>;

    explicit TcpPeer(QByteArray greeting = {}, Script script = {}) : m_greeting(std::move(greeting)), m_script(std::move(script)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                m_socket = socket;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray bytes = socket->readAll();
                    if (socket != m_socket) return;
                    m_received += bytes;
                    if (m_script) m_script(*this, bytes);
                });
                if (!m_greeting.isEmpty()) socket->write(m_greeting);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    const QByteArray& received() const { return m_received; }
    int connections() const { return m_connections; }
    void write(const QByteArray& bytes) {
        if (m_socket) m_socket->write(bytes);
    }
    void close() {
        if (m_socket) m_socket->disconnectFromHost();
    }
    void clear() { m_received.clear(); }

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_greeting;
    Script m_script;
    QByteArray m_received;
    int m_connections = 0;
};
