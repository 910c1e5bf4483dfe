#include "Platform/Keychain.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <atomic>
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

std::mutex& handlerLock() {
    static std::mutex lock;
    return lock;
}

MainThreadHandler& handlerStorage() {
    static MainThreadHandler storage;
    return storage;
}

std::atomic<bool>& loggedOnce() {
    static std::atomic<bool> logged{false};
    return logged;
}

void logFirstCall(const char* call) {
    if (!loggedOnce().exchange(true))
        qWarning("Keychain::%s was called on the main thread, where a keyring that waits for its own window "
                 "freezes every window; the call should go through the keychain's thread.", call);
}

// Reports a call made on the application's main thread (see setMainThreadHandler).
void checkThread(const char* call) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    MainThreadHandler handler;
    {
        std::lock_guard guard(handlerLock());
        handler = handlerStorage();
    }
    if (handler)
        handler(call);
    else
        logFirstCall(call);
}

}  // namespace

void setMainThreadHandler(MainThreadHandler handler) {
    std::lock_guard guard(handlerLock());
    if (!handler) loggedOnce() = false;
    handlerStorage() = std::move(handler);
}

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

KeychainBackend::Presence presence(const std::string& service) {
    checkThread("presence");
    return backend()->presence(service);
}

bool exists(const std::string& service) { return presence(service) == KeychainBackend::Presence::found; }

std::optional<Credentials> load(const std::string& service) {
    checkThread("load");
    const auto item = backend()->load(service);
    if (!item || !item->account || !isValidUtf8(item->secret)) return std::nullopt;
    return Credentials{*item->account, item->secret};
}

bool remove(const std::string& service) {
    checkThread("remove");
    return backend()->removeAll(service);
}

bool save(const Credentials& credentials) {
    checkThread("save");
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

KeychainBackend::Secret lookup(const std::string& service, const std::string& account) {
    checkThread("lookup");
    return backend()->secret(service, account);
}

std::optional<std::string> password(const std::string& service, const std::string& account) {
    checkThread("password");
    auto secret = backend()->secret(service, account);
    if (!secret.found()) return std::nullopt;
    return std::move(secret.value);
}

bool setPassword(const std::string& service, const std::string& account, const std::string& label,
                 const std::string& secret) {
    checkThread("setPassword");
    return backend()->store(service, account, label, secret);
}

bool removePassword(const std::string& service, const std::string& account) {
    checkThread("removePassword");
    return backend()->remove(service, account);
}

}  // namespace Keychain
