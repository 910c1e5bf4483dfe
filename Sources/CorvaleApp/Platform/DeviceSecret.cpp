#include "Platform/DeviceSecret.h"

#include "Foundation/Text.h"
#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"

namespace DeviceSecret {

std::string label(const std::string& account) { return "Vantrel \u2014 " + account; }

Answer find(const std::string& service, const std::string& account) {
    auto secret = Keychain::lookup(service, account);
    if (secret.presence == KeychainBackend::Presence::unknown) return Answer{std::nullopt, true};
    if (!secret.found() || Text::validUtf8(secret.value) != secret.value) return Answer{};
    return Answer{std::move(secret.value), false};
}

std::optional<std::string> get(const std::string& service, const std::string& account) {
    return find(service, account).password;
}

bool set(const std::string& service, const std::string& account, const std::optional<std::string>& password) {
    // The new item is written over the old one, so a failed write keeps the password saved before.
    if (password && !password->empty()) return Keychain::setPassword(service, account, label(account), *password);
    return Keychain::removePassword(service, account);
}

void read(const std::string& service, const std::string& account, QObject* context, std::function<void(Answer)> done) {
    KeychainQueue::call(context, [service, account] { return find(service, account); },
                        [done = std::move(done)](Answer answer) {
                            if (done) done(std::move(answer));
                        });
}

void write(const std::string& service, const std::string& account, const std::optional<std::string>& password,
           QObject* context, std::function<void(bool kept)> done) {
    KeychainQueue::call(context, [service, account, password] { return set(service, account, password); },
                        [done = std::move(done)](bool kept) {
                            if (done) done(kept);
                        });
}

void waitForPending() { KeychainQueue::waitUntilIdle(); }

}  // namespace DeviceSecret
