#pragma once
// The saved administrator password, and generic passwords of other device families, in the user's
// keychain. A small synchronous facade over a replaceable backend (the Secret Service by default). Its
// calls may wait for the keyring's own windows, so the application makes them on the keychain's thread
// (KeychainQueue), never on the main thread.
// A failed read of a secret is no item; whether an item exists and whether a removal worked tell a
// keychain error apart from "no item".
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Interfaces/Credentials.h"
#include "Platform/KeychainBackend.h"

namespace Keychain {

inline constexpr const char* currentService = "app.brenmoor.Vantrel.admin";
inline constexpr const char* formerService = "net.halvick.Corvale.admin";  // the former product's item, moved once
inline constexpr const char* adminLabel = "Vantrel (administrator password)";

// Whether the service has an item; its secret is not read.
KeychainBackend::Presence presence(const std::string& service);
// The service has an item (a keychain error is not an item).
bool exists(const std::string& service);
// The first item of the service, when it carries an account and its secret is valid UTF-8.
std::optional<Credentials> load(const std::string& service);
// Removes every item of the service, whatever its account. False when the keychain failed.
bool remove(const std::string& service);

// Stores the credentials under the current service, then removes every other administrator item
// (other accounts, and the former service's). The new item is written before anything is removed, so a
// failed store keeps the password saved before. True when stored.
bool save(const Credentials& credentials);
// The current service's credentials, else the former service's, moved to the current service.
std::optional<Credentials> load();

// One account's generic password, for device families that keep several; `unknown` when the keychain
// could not be asked, which is not "none stored".
KeychainBackend::Secret lookup(const std::string& service, const std::string& account);
// The same, found or none (a failed read is none).
std::optional<std::string> password(const std::string& service, const std::string& account);
// Stores or replaces the account's item. False when nothing was stored.
bool setPassword(const std::string& service, const std::string& account, const std::string& label,
                 const std::string& secret);
// False when the keychain failed; a missing item is no failure.
bool removePassword(const std::string& service, const std::string& account);

// Every call above may wait for the keyring's own windows, so none belongs on the main thread. One made
// there is still carried out, and reported to this handler with the call's name: by default the first is
// logged; the test programs turn each into a failure of the test that made it. An empty handler brings
// back the default, which then logs the next call again.
using MainThreadHandler = std::function<void(const char* call)>;
void setMainThreadHandler(MainThreadHandler handler);

// The backend in use; a null backend brings back the Secret Service. A swap waits for the calls queued on
// the keychain's thread (KeychainQueue), which go to the backend they were queued for.
std::shared_ptr<KeychainBackend> backend();
void setBackend(std::shared_ptr<KeychainBackend> backend);

}  // namespace Keychain
