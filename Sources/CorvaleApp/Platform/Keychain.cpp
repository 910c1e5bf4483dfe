#include "Platform/Keychain.h"

#include <mutex>

#include "Platform/KeychainQueue.h"
#include "Platform/SecretServiceBackend.h"
#include "Foundation/Text.h"

namespace Keychain {
namespace {

std::mutex& backendLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<KeychainBackend>& backendStorage() {
    static std::shared_ptr<KeychainBackend> storage;
    return storage;
}

// Checked in place: a decoded copy of a password would be one more copy to wipe.
bool isValidUtf8(std::string_view bytes) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t start = i;
        if (Text::decodeUtf8(bytes, i) == 0xFFFD && bytes.substr(start, i - start) != replacement) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<KeychainBackend> backend() {
    std::lock_guard guard(backendLock());
    if (!backendStorage()) backendStorage() = std::make_shared<SecretServiceBackend>();
    return backendStorage();
}

void setBackend(std::shared_ptr<KeychainBackend> newBackend) {
    // Calls queued before the swap go to the keychain they were queued for.
    KeychainQueue::waitUntilIdle();
    std::lock_guard guard(backendLock());
    backendStorage() = std::move(newBackend);
}

KeychainBackend::Presence presence(const std::string& service) { return backend()->presence(service); }

bool exists(const std::string& service) { return presence(service) == KeychainBackend::Presence::found; }

std::optional<Credentials> load(const std::string& service) {
    const auto item = backend()->load(service);
    if (!item || !item->account || !isValidUtf8(item->secret)) return std::nullopt;
    return Credentials{*item->account, item->secret};
}

bool remove(const std::string& service) { return backend()->removeAll(service); }

bool save(const Credentials& credentials) {
    const auto store = backend();
    if (!store->store(currentService, credentials.user, adminLabel, credentials.password)) return false;
    store->removeOthers(currentService, credentials.user);
    store->removeAll(formerService);
    return true;
}

std::optional<Credentials> load() {
    if (auto credentials = load(currentService)) return credentials;
    auto former = load(formerService);
    // Moved only when the current item was written: a failed store keeps the former item.
    if (former) save(*former);
    return former;
}

std::optional<std::string> password(const std::string& service, const std::string& account) {
    return backend()->secret(service, account);
}

bool setPassword(const std::string& service, const std::string& account, const std::string& label,
                 const std::string& secret) {
    return backend()->store(service, account, label, secret);
}

void removePassword(const std::string& service, const std::string& account) { backend()->remove(service, account); }

}  // namespace Keychain
