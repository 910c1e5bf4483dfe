#pragma once
// The one store of device login passwords: one password per device family (the keychain service) and
// device address (the account, exactly as the caller passes it), kept in the keychain with the label
// "Vantrel — " and the address. No cache: every read goes to the keychain.
//
// `get` and `set` block their thread for the keychain's answer (the desktop's keyring may first ask the
// user to unlock it), so the main thread uses `read` and `write`, which run them in order on the
// keychain's thread (KeychainQueue) and answer on the main thread.
#include <QObject>

#include <functional>
#include <optional>
#include <string>

namespace DeviceSecret {

inline constexpr const char* projectors = "app.brenmoor.Vantrel.pjlink";
inline constexpr const char* power = "app.brenmoor.Vantrel.power";
inline constexpr const char* matrix = "app.brenmoor.Vantrel.matrix";
inline constexpr const char* qsys = "app.brenmoor.Vantrel.qsys";

// "Vantrel — " followed by the account.
std::string label(const std::string& account);

// What a read found: the password, or none; `failed` when the keychain could not be asked (out of reach,
// locked and left locked), which is not "none stored" and is not to be remembered as such.
struct Answer {
    std::optional<std::string> password;
    bool failed = false;
};

// The stored password; none when there is none, the keychain failed, or it is not UTF-8 text.
Answer find(const std::string& service, const std::string& account);
std::optional<std::string> get(const std::string& service, const std::string& account);
// Stores a non-empty password (replacing the one before, which stays until the new one is written);
// a missing or empty password removes the stored one. True when the keychain now holds what was asked.
bool set(const std::string& service, const std::string& account, const std::optional<std::string>& password);

// The same off the main thread. Calls run one at a time in the order made, so a read made after a
// write sees it. `done` runs on the main thread, unless `context` is gone by then.
void read(const std::string& service, const std::string& account, QObject* context, std::function<void(Answer)> done);
void write(const std::string& service, const std::string& account, const std::optional<std::string>& password,
           QObject* context, std::function<void(bool kept)> done = {});
// Waits until every call made so far has ended (for tests and for quitting).
void waitForPending();

}  // namespace DeviceSecret
