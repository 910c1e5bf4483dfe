#include "Platform/MemoryKeychainBackend.h"

#include <algorithm>

#include <QCoreApplication>
#include <QThread>

bool MemoryKeychainBackend::enter(std::unique_lock<std::mutex>& guard, bool isStore) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // Counted, and never held: a held call on the main thread would freeze the test instead of failing it.
        ++m_mainThreadCalls;
        return true;
    }
    if (m_holding == Holding::stores && !isStore) return true;
    const unsigned cancels = m_cancels;
    ++m_waiting;
    m_released.wait(guard, [&] { return m_holding == Holding::none || m_cancels != cancels; });
    --m_waiting;
    return m_cancels == cancels;
}

void MemoryKeychainBackend::hold(bool storesOnly) {
    std::lock_guard guard(m_lock);
    m_holding = storesOnly ? Holding::stores : Holding::all;
}

void MemoryKeychainBackend::release() {
    {
        std::lock_guard guard(m_lock);
        m_holding = Holding::none;
    }
    m_released.notify_all();
}

void MemoryKeychainBackend::cancelWaits() {
    {
        std::lock_guard guard(m_lock);
        ++m_cancels;
    }
    m_released.notify_all();
}

int MemoryKeychainBackend::waitingCalls() const {
    std::lock_guard guard(m_lock);
    return m_waiting;
}

int MemoryKeychainBackend::mainThreadCalls() const {
    std::lock_guard guard(m_lock);
    return m_mainThreadCalls;
}

KeychainBackend::Presence MemoryKeychainBackend::presence(const std::string& service) {
    std::unique_lock guard(m_lock);
    if (!enter(guard) || m_unreachable) return Presence::unknown;
    return std::any_of(m_items.begin(), m_items.end(), [&](const StoredItem& i) { return i.service == service; })
               ? Presence::found
               : Presence::notFound;
}

std::optional<KeychainBackend::Item> MemoryKeychainBackend::load(const std::string& service) {
    std::unique_lock guard(m_lock);
    ++m_secretReads;
    if (!enter(guard) || m_unreachable) return std::nullopt;
    for (const auto& i : m_items)
        if (i.service == service) return Item{i.account, i.secret};
    return std::nullopt;
}

bool MemoryKeychainBackend::removeAll(const std::string& service) {
    std::unique_lock guard(m_lock);
    if (!enter(guard) || m_unreachable) return false;
    std::erase_if(m_items, [&](const StoredItem& i) { return i.service == service; });
    return true;
}

void MemoryKeychainBackend::removeOthers(const std::string& service, const std::string& account) {
    std::unique_lock guard(m_lock);
    if (!enter(guard) || m_unreachable) return;
    std::erase_if(m_items, [&](const StoredItem& i) { return i.service == service && i.account != account; });
}

bool MemoryKeychainBackend::store(const std::string& service, const std::string& account, const std::string& label,
                                  const std::string& secret) {
    std::unique_lock guard(m_lock);
    if (!enter(guard, true) || m_storesFail || m_unreachable) return false;
    for (auto& i : m_items) {
        if (i.service == service && i.account == account) {
            i.label = label;
            i.secret = secret;
            return true;
        }
    }
    m_items.push_back({service, account, label, secret});
    return true;
}

KeychainBackend::Secret MemoryKeychainBackend::secret(const std::string& service, const std::string& account) {
    std::unique_lock guard(m_lock);
    ++m_secretReads;
    if (!enter(guard) || m_unreachable) return Secret{Presence::unknown};
    for (const auto& i : m_items)
        if (i.service == service && i.account == account) return Secret{Presence::found, i.secret};
    return Secret{Presence::notFound};
}

bool MemoryKeychainBackend::remove(const std::string& service, const std::string& account) {
    std::unique_lock guard(m_lock);
    if (!enter(guard) || m_unreachable) return false;
    std::erase_if(m_items, [&](const StoredItem& i) { return i.service == service && i.account == account; });
    return true;
}

std::vector<MemoryKeychainBackend::StoredItem> MemoryKeychainBackend::items() const {
    std::lock_guard guard(m_lock);
    return m_items;
}

std::optional<std::string> MemoryKeychainBackend::stored(const std::string& service, const std::string& account) const {
    std::lock_guard guard(m_lock);
    for (const auto& i : m_items)
        if (i.service == service && i.account == account) return i.secret;
    return std::nullopt;
}

void MemoryKeychainBackend::insert(StoredItem item) {
    std::lock_guard guard(m_lock);
    m_items.push_back(std::move(item));
}

void MemoryKeychainBackend::setUnreachable(bool unreachable) {
    std::lock_guard guard(m_lock);
    m_unreachable = unreachable;
}

void MemoryKeychainBackend::setStoresFail(bool fail) {
    std::lock_guard guard(m_lock);
    m_storesFail = fail;
}

int MemoryKeychainBackend::secretReads() const {
    std::lock_guard guard(m_lock);
    return m_secretReads;
}
