#pragma once
// Where the keychain keeps generic passwords: items named by a service and an account, with a label and a
// secret. Implementations: the desktop's Secret Service, and an in-memory store for tests. Every call may
// wait for the user (a keyring to unlock), so none is made on the main thread (KeychainQueue).
#include <optional>
#include <string>
#include <utility>

#include "Interfaces/Credentials.h"

class KeychainBackend {
public:
    struct Item {
        std::optional<std::string> account;  // absent when the item carries none
        std::string secret;                  // raw bytes, not checked

        ~Item() { Keychain::wipeSecret(secret); }
    };

    // Whether a service has an item. `unknown`: the keychain could not be asked (not running, locked out),
    // which must never pass for "no item".
    enum class Presence { found, notFound, unknown };

    // One account's secret, with whether there is one: `unknown` when the keychain could not be asked (out
    // of reach, locked and not unlocked, its window dismissed), which must never pass for "no item".
    struct Secret {
        Presence presence = Presence::notFound;
        std::string value;  // raw bytes of a found item, not checked

        Secret() = default;
        Secret(Presence p, std::string v = {}) : presence(p), value(std::move(v)) {}
        Secret(Secret&&) = default;
        Secret& operator=(Secret&& other) {
            Keychain::wipeSecret(value);
            presence = other.presence;
            value = std::move(other.value);
            return *this;
        }
        ~Secret() { Keychain::wipeSecret(value); }
        bool found() const { return presence == Presence::found; }
    };

    virtual ~KeychainBackend() = default;

    // Whether the service has an item. No secret is read.
    virtual Presence presence(const std::string& service) = 0;
    // The first item of the service, with its secret. Failures read as no item.
    virtual std::optional<Item> load(const std::string& service) = 0;
    // Removes every item of the service, whatever its account. False when the keychain failed.
    virtual bool removeAll(const std::string& service) = 0;
    // Removes every item of the service except those of `account`.
    virtual void removeOthers(const std::string& service, const std::string& account) = 0;
    // Adds an item, or replaces the label and secret of the service's item for this account.
    // False when nothing was stored.
    virtual bool store(const std::string& service, const std::string& account, const std::string& label,
                       const std::string& secret) = 0;
    // The secret of one account's item.
    virtual Secret secret(const std::string& service, const std::string& account) = 0;
    // Removes one account's item. False when the keychain failed; a missing item is no failure.
    virtual bool remove(const std::string& service, const std::string& account) = 0;
};
