#include "Platform/MemoryKeychainBackend.h"

#include <algorithm>

KeychainBackend::Presence MemoryKeychainBackend::presence(const std::string& service) {
    std::lock_guard guard(m_lock);
    if (m_unreachable) return Presence::unknown;
    return std::any_of(m_items.begin(), m_items.end(), [&](const StoredItem& i) { return i.service == service; })
               ? Presence::found
               : Presence::notFound;
}

std::optional<KeychainBackend::Item> MemoryKeychainBackend::load(const std::string& service) {
    std::lock_guard guard(m_lock);
    for (const auto& i : m_items) {
        if (i.service != service) continue;
        ++m_secretReads;
        return Item{i.account, i.secret};
    }
    return std::nullopt;
}

bool MemoryKeychainBackend::removeAll(const std::string& service) {
    std::lock_guard guard(m_lock);
    if (m_unreachable) return false;
    std::erase_if(m_items, [&](const StoredItem& i) { return i.service == service; });
    return true;
}

void MemoryKeychainBackend::removeOthers(const std::string& service, const std::string& account) {
    std::lock_guard guard(m_lock);
    std::erase_if(m_items, [&](const StoredItem& i) { return i.service == service && i.account != account; });
}

bool MemoryKeychainBackend::store(const std::string& service, const std::string& account, const std::string& label,
                                  const std::string& secret) {
    std::lock_guard guard(m_lock);
    if (m_storesFail || m_unreachable) return false;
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

std::optional<std::string> MemoryKeychainBackend::secret(const std::string& service, const std::string& account) {
    std::lock_guard guard(m_lock);
    for (const auto& i : m_items) {
        if (i.service == service && i.account == account) {
            ++m_secretReads;
            return i.secret;
        }
    }
    return std::nullopt;
}

void MemoryKeychainBackend::remove(const std::string& service, const std::string& account) {
    std::lock_guard guard(m_lock);
    std::erase_if(m_items, [&](const StoredItem& i) { return i.service == service && i.account == account; });
}

std::vector<MemoryKeychainBackend::StoredItem> MemoryKeychainBackend::items() const {
    std::lock_guard guard(m_lock);
    return m_items;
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
