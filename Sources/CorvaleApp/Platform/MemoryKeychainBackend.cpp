#include "Platform/MemoryKeychainBackend.h"

#include <algorithm>

bool MemoryKeychainBackend::exists(const std::string& service) {
    std::lock_guard guard(lock_);
    return std::any_of(items_.begin(), items_.end(), [&](const StoredItem& i) { return i.service == service; });
}

std::optional<KeychainBackend::Item> MemoryKeychainBackend::load(const std::string& service) {
    std::lock_guard guard(lock_);
    for (const auto& i : items_) {
        if (i.service != service) continue;
        ++secretReads_;
        return Item{i.account, i.secret};
    }
    return std::nullopt;
}

void MemoryKeychainBackend::removeAll(const std::string& service) {
    std::lock_guard guard(lock_);
    std::erase_if(items_, [&](const StoredItem& i) { return i.service == service; });
}

void MemoryKeychainBackend::removeOthers(const std::string& service, const std::string& account) {
    std::lock_guard guard(lock_);
    std::erase_if(items_, [&](const StoredItem& i) { return i.service == service && i.account != account; });
}

bool MemoryKeychainBackend::store(const std::string& service, const std::string& account, const std::string& label,
                                  const std::string& secret) {
    std::lock_guard guard(lock_);
    if (storesFail_) return false;
    for (auto& i : items_) {
        if (i.service == service && i.account == account) {
            i.label = label;
            i.secret = secret;
            return true;
        }
    }
    items_.push_back({service, account, label, secret});
    return true;
}

std::optional<std::string> MemoryKeychainBackend::secret(const std::string& service, const std::string& account) {
    std::lock_guard guard(lock_);
    for (const auto& i : items_) {
        if (i.service == service && i.account == account) {
            ++secretReads_;
            return i.secret;
        }
    }
    return std::nullopt;
}

void MemoryKeychainBackend::remove(const std::string& service, const std::string& account) {
    std::lock_guard guard(lock_);
    std::erase_if(items_, [&](const StoredItem& i) { return i.service == service && i.account == account; });
}

std::vector<MemoryKeychainBackend::StoredItem> MemoryKeychainBackend::items() const {
    std::lock_guard guard(lock_);
    return items_;
}

void MemoryKeychainBackend::insert(StoredItem item) {
    std::lock_guard guard(lock_);
    items_.push_back(std::move(item));
}

void MemoryKeychainBackend::setStoresFail(bool fail) {
    std::lock_guard guard(lock_);
    storesFail_ = fail;
}

int MemoryKeychainBackend::secretReads() const {
    std::lock_guard guard(lock_);
    return secretReads_;
}
