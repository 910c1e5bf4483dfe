#include "Console/ConsoleManager.h"

ConsoleSession::ConsoleSession(QObject* parent) : QObject(parent) {}

ConsoleSession::~ConsoleSession() {
    if (m_connection) m_connection->cancel();
}

void ConsoleSession::setState(State state) {
    if (m_state == state) return;
    m_state = std::move(state);
    emit stateChanged();
}

void ConsoleSession::append(LogEntry::Kind kind, std::vector<std::uint8_t> bytes, std::optional<QString> note) {
    m_log.push_back(LogEntry{Uuid::random(), QDateTime::currentDateTime(), kind, std::move(bytes), std::move(note)});
    if (m_log.size() > logLimit) m_log.erase(m_log.begin(), m_log.end() - logLimit);
    emit logChanged();
}

void ConsoleSession::adopt(std::unique_ptr<ConsoleConnection> connection, std::chrono::milliseconds keepalive) {
    if (m_connection) {
        m_connection->cancel();
        teardown();
    }
    m_connection = std::move(connection);
    if (keepalive.count() > 0) {
        m_keepalive.setInterval(keepalive);
        m_keepalive.start();
    }
    setState({State::Kind::connected, {}});
}

void ConsoleSession::disconnect(bool silent) {
    if (!m_connection) return;
    if (!silent) append(LogEntry::Kind::info, {}, QStringLiteral("Disconnected."));
    setState({State::Kind::disconnected, {}});
    m_connection->cancel();
    teardown();
}

void ConsoleSession::teardown() {
    m_connection.reset();
    m_keepalive.stop();
}

ConsoleSession* ConsoleManager::session(const Uuid& device) {
    auto& slot = m_sessions[device];
    if (!slot) slot = std::make_unique<ConsoleSession>();
    return slot.get();
}
