#include "Console/ConsoleManager.h"

#include "Console/ConsoleSecrets.h"

ConsoleSession* ConsoleManager::session(const Uuid& device) {
    auto& slot = m_sessions[device];
    if (!slot) {
        slot = std::make_unique<ConsoleSession>();
        if (m_factory) slot->setConnectionFactory(m_factory);
    }
    return slot.get();
}

void ConsoleManager::setConnectionFactory(ConsoleConnection::Factory factory) {
    m_factory = std::move(factory);
    for (auto& [id, session] : m_sessions) session->setConnectionFactory(m_factory);
}

bool ConsoleManager::savePassword(const std::string& password, const ConsoleDevice& device) {
    if (ConsoleSecrets::savePassword(password, device)) return true;
    // Passwords are saved on every keystroke: one report says it, a report per keystroke would bury the log.
    if (!m_reportedStoreFailure) {
        m_reportedStoreFailure = true;
        session(device.id)->append(ConsoleSession::LogEntry::Kind::error, {}, passwordNotSavedText);
        emit passwordNotSaved(passwordNotSavedText);
    }
    return false;
}
