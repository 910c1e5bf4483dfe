#pragma once
// The command console's live sessions, one per console device, kept for the rest of the run once made,
// and the saving of device passwords, whose failure is reported once.
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

#include "Console/Console.h"
#include "Console/ConsoleConnection.h"
#include "Console/ConsoleSession.h"
#include "Foundation/Uuid.h"

class ConsoleManager : public QObject {
    Q_OBJECT
public:
    static inline const QString passwordNotSavedText =
        QStringLiteral("Couldn't save the device password: the keyring did not store it. Logins use an empty "
                       "password until it is saved.");

    explicit ConsoleManager(QObject* parent = nullptr) : QObject(parent) {}

    // The session kept for the device, made (idle) on first use.
    ConsoleSession* session(const Uuid& device);
    std::size_t sessionCount() const { return m_sessions.size(); }
    // Where the sessions' connections come from (tests stand scripted links in); none: the real network.
    void setConnectionFactory(ConsoleConnection::Factory factory);

    // Files the password under the device's id and MAC address, off the main thread (the keyring may first
    // want to be unlocked). The first failure of the run is reported (an error in the device's log and
    // passwordNotSaved); later ones are not repeated.
    void savePassword(const std::string& password, const ConsoleDevice& device);

signals:
    void passwordNotSaved(const QString& message);

private:
    std::unordered_map<Uuid, std::unique_ptr<ConsoleSession>> m_sessions;
    ConsoleConnection::Factory m_factory;
    bool m_reportedStoreFailure = false;
};
