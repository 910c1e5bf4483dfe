#pragma once
// A keychain held in memory, for tests: it can hold items another program might have left (no account,
// secrets that are not UTF-8), refuse to store, be out of reach, and count how often a secret was read.
#include <mutex>
#include <vector>

#include "Platform/KeychainBackend.h"

class MemoryKeychainBackend : public KeychainBackend {
public:
    struct StoredItem {
        std::string service;
        std::optional<std::string> account;
        std::string label;
        std::string secret;
        bool operator==(const StoredItem&) const = default;
    };

    Presence presence(const std::string& service) override;
    std::optional<Item> load(const std::string& service) override;
    bool removeAll(const std::string& service) override;
    void removeOthers(const std::string& service, const std::string& account) override;
    bool store(const std::string& service, const std::string& account, const std::string& label,
               const std::string& secret) override;
    std::optional<std::string> secret(const std::string& service, const std::string& account) override;
    void remove(const std::string& service, const std::string& account) override;

    std::vector<StoredItem> items() const;
    void insert(StoredItem item);
    void setStoresFail(bool fail);
    // As a keychain that cannot be reached: lookups answer `unknown`, removals and stores fail.
    void setUnreachable(bool unreachable);
    int secretReads() const;

private:
    mutable std::mutex m_lock;
    std::vector<StoredItem> m_items;
    bool m_storesFail = false;
    bool m_unreachable = false;
    int m_secretReads = 0;
};
