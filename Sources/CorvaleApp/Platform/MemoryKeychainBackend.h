#pragma once
// A keychain held in memory, for tests: it can hold items another program might have left (no account,
// secrets that are not UTF-8), refuse to store, be out of reach, and count how often a secret was read.
// Like a keyring whose own window waits for the user, it can hold every call until the test releases it,
// and it counts the calls made on the main thread (there should be none).
#include <condition_variable>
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
    Secret secret(const std::string& service, const std::string& account) override;
    bool remove(const std::string& service, const std::string& account) override;

    std::vector<StoredItem> items() const;
    // What an account's item holds, looked at by the test itself: not counted, never held.
    std::optional<std::string> stored(const std::string& service, const std::string& account) const;
    void insert(StoredItem item);
    void setStoresFail(bool fail);
    // As a keychain that cannot be reached (or a locked one whose window was dismissed): lookups and reads
    // answer `unknown`, removals and stores fail.
    void setUnreachable(bool unreachable);
    // Reads of a secret asked for, whatever they found (failed ones too).
    int secretReads() const;

    // From now on every call (or every store) waits until release(), or until cancelWaits(), which lets
    // it fail as a dismissed keyring window does. Calls on the main thread are never held.
    void hold(bool storesOnly = false);
    void release();
    void cancelWaits();
    // Calls waiting now.
    int waitingCalls() const;
    // Calls made on the application's main thread.
    int mainThreadCalls() const;

private:
    // Counts the call and waits while calls are held; false when the wait was cancelled.
    bool enter(std::unique_lock<std::mutex>& guard, bool isStore = false);
    enum class Holding { none, all, stores };

    mutable std::mutex m_lock;
    std::condition_variable m_released;
    Holding m_holding = Holding::none;
    int m_waiting = 0;
    int m_mainThreadCalls = 0;
    unsigned m_cancels = 0;
    std::vector<StoredItem> m_items;
    bool m_storesFail = false;
    bool m_unreachable = false;
    int m_secretReads = 0;
};
