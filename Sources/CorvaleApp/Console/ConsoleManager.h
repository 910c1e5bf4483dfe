#pragma once
// The command console's live sessions, one per console device, kept for the rest of the run once made,
// and the device passwords: the ones known this run, which the sessions log in with, and their saving,
// whose failure is reported once.
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

#include "Console/Console.h"
#include "Console/ConsoleConnection.h"
#include "Console/ConsolePasswords.h"
#include "Console/ConsoleSession.h"
#include "Foundation/Uuid.h"
#include "Platform/DevicePassword.h"

class ConsoleManager : public QObject {
    Q_OBJECT
public:
    static inline const QString passwordNotSavedText = DevicePassword::passwordNotKeptText;

    explicit ConsoleManager(QObject* parent = nullptr) : QObject(parent) {}

    // The session kept for the device, made (idle) on first use.
    ConsoleSession* session(const Uuid& device);
    std::size_t sessionCount() const { return m_sessions.size(); }
    // Where the sessions' connections come from (tests stand scripted links in); none: the real network.
    void setConnectionFactory(ConsoleConnection::Factory factory);

    // The passwords known this run, shared by the sessions and the device details.
    const std::shared_ptr<ConsolePasswords>& passwords() const { return m_passwords; }

    // Logins use the password from now on, and it is filed under the device's id and MAC address, off
    // the main thread (the keyring may first want to be unlocked). The first failure of the run to keep one
    // the user typed is reported (an error in the device's log and passwordNotSaved); later ones are not
    // repeated. One filed again as it came from the keychain (`typed` false) stays where it came from.
    void savePassword(const std::string& password, const ConsoleDevice& device, bool typed = true);

signals:
    void passwordNotSaved(const QString& message);

private:
    std::unordered_map<Uuid, std::unique_ptr<ConsoleSession>> m_sessions;
    ConsoleConnection::Factory m_factory;
    std::shared_ptr<ConsolePasswords> m_passwords = std::make_shared<ConsolePasswords>();
    bool m_reportedStoreFailure = false;
};
