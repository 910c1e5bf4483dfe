#include "Console/ConsoleManager.h"

#include "Console/ConsoleSecrets.h"
#include "Platform/KeychainQueue.h"

ConsoleSession* ConsoleManager::session(const Uuid& device) {
    auto& slot = m_sessions[device];
    if (!slot) {
        slot = std::make_unique<ConsoleSession>();
        slot->setPasswords(m_passwords);
        if (m_factory) slot->setConnectionFactory(m_factory);
    }
    return slot.get();
}

void ConsoleManager::setConnectionFactory(ConsoleConnection::Factory factory) {
    m_factory = std::move(factory);
    for (auto& [id, session] : m_sessions) session->setConnectionFactory(m_factory);
}

void ConsoleManager::savePassword(const std::string& password, const ConsoleDevice& device, bool typed) {
    // Used at once, whatever the keychain then does with it.
    m_passwords->remember(password, device);
    const Uuid id = device.id;
    KeychainQueue::call(this, [password, device] { return ConsoleSecrets::savePassword(password, device); },
                        [this, id, typed](bool stored) {
                            // Passwords are saved on every keystroke: one report says it, a report per
                            // keystroke would bury the log.
                            if (stored || !typed || m_reportedStoreFailure) return;
                            m_reportedStoreFailure = true;
                            session(id)->append(ConsoleSession::LogEntry::Kind::error, {}, passwordNotSavedText);
                            emit passwordNotSaved(passwordNotSavedText);
                        });
}
