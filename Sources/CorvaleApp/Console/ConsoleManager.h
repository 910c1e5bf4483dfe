#pragma once
// The command console's live sessions, one per console device, kept for the rest of the run once made.
// A session keeps its state and log; opening real connections comes later, through ConsoleConnection.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Foundation/Uuid.h"

// One open link to a device, as the session sees it.
class ConsoleConnection {
public:
    virtual ~ConsoleConnection() = default;
    virtual void cancel() = 0;
};

class ConsoleSession : public QObject {
    Q_OBJECT
public:
    struct State {
        enum class Kind { disconnected, connecting, connected, failed };
        Kind kind = Kind::disconnected;
        QString message;  // what the window shows for a failure
        bool operator==(const State&) const = default;
    };

    struct LogEntry {
        enum class Kind { sent, received, info, error };
        Uuid id;
        QDateTime time;
        Kind kind = Kind::info;
        std::vector<std::uint8_t> bytes;
        std::optional<QString> note;
    };

    static constexpr std::size_t logLimit = 2000;

    explicit ConsoleSession(QObject* parent = nullptr);
    ~ConsoleSession() override;

    const State& state() const { return m_state; }
    const std::vector<LogEntry>& log() const { return m_log; }
    bool hasConnection() const { return m_connection != nullptr; }
    bool keepaliveRunning() const { return m_keepalive.isActive(); }

    // Ends the current connection: unless silent, logs "Disconnected."; the state becomes disconnected.
    // Without a connection it does nothing, whatever the state.
    void disconnect(bool silent);

    // Adds one log entry, keeping the newest logLimit entries.
    void append(LogEntry::Kind kind, std::vector<std::uint8_t> bytes = {}, std::optional<QString> note = {});

    // Takes over a connection that has become ready, with its keep-alive period (none when zero).
    void adopt(std::unique_ptr<ConsoleConnection> connection, std::chrono::milliseconds keepalive = {});

signals:
    void stateChanged();
    void logChanged();

private:
    void setState(State state);
    void teardown();

    State m_state;
    std::vector<LogEntry> m_log;
    std::unique_ptr<ConsoleConnection> m_connection;
    QTimer m_keepalive;
};

class ConsoleManager : public QObject {
    Q_OBJECT
public:
    explicit ConsoleManager(QObject* parent = nullptr) : QObject(parent) {}

    // The session kept for the device, made (idle) on first use.
    ConsoleSession* session(const Uuid& device);
    std::size_t sessionCount() const { return m_sessions.size(); }

private:
    std::unordered_map<Uuid, std::unique_ptr<ConsoleSession>> m_sessions;
};
