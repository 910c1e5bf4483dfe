#pragma once
// The console device passwords known this run, by keychain account (the device's id, and "mac:" and its
// MAC): what the user typed, or what the keychain gave. A typed password is used from the moment it is
// typed, whether or not the keychain keeps it, and a password read once is not read again; a read that
// failed, or found nothing, is not remembered, so the next login asks the keychain again. The console
// manager keeps one for the whole run, shared by its sessions and the device details. Main thread only;
// the keychain is read on its own thread (KeychainQueue).
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Console/Console.h"

class ConsolePasswords : public std::enable_shared_from_this<ConsolePasswords> {
public:
    ConsolePasswords() = default;
    ConsolePasswords(const ConsolePasswords&) = delete;
    ConsolePasswords& operator=(const ConsolePasswords&) = delete;
    ~ConsolePasswords();

    // What the user gave for the device, filed as the keychain files it: under its id and, when it has a
    // MAC, under that MAC. An empty password stands for none.
    void remember(const std::string& password, const ConsoleDevice& device);
    // The device's password as a login takes it: under its id, else under its MAC, else the empty text.
    // Answers at once when this run knows it, otherwise once the keychain has answered (on the main
    // thread, while `context` lives).
    void fetch(const ConsoleDevice& device, QObject* context, std::function<void(std::string)> done);

private:
    std::map<std::string, std::string> m_known;  // account to password; empty: the user gave none
};
