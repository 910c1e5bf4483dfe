#pragma once
// The keychain on the desktop's Secret Service (gnome-keyring, KWallet …) through libsecret. Items carry
// the attributes "service" and "account"; secrets are stored as text/plain bytes. Calls are synchronous and
// may wait for the keyring's own windows for as long as they are up: they run on the keychain's thread
// (KeychainQueue). A keyring left locked reads as `unknown`, never as "no item". A keyring that restarts
// while Vantrel runs is reached again at the next call.
#include "Platform/KeychainBackend.h"

class SecretServiceBackend : public KeychainBackend {
public:
    // Whether a Secret Service answers on the session bus.
    static bool reachable();
    // How many times this process has opened a connection to the Secret Service: one is kept for every
    // call, and replaced only when a call finds it dead (the keyring ended and another one started).
    static int connectionsOpened();

    Presence presence(const std::string& service) override;
    std::optional<Item> load(const std::string& service) override;
    bool removeAll(const std::string& service) override;
    void removeOthers(const std::string& service, const std::string& account) override;
    bool store(const std::string& service, const std::string& account, const std::string& label,
               const std::string& secret) override;
    Secret secret(const std::string& service, const std::string& account) override;
    bool remove(const std::string& service, const std::string& account) override;
};
