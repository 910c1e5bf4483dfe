#pragma once
// The logins of one family of switches in the keychain: one generic password an account, "mac:<MAC>" once
// the switch's MAC is known, else "host:<host>", whose data is the JSON {"user": …, "password": …}. Each
// account is read from the keychain once and then served from memory (a poll asks on every request). A
// login the keychain would not keep still serves this run, and the user hears of it once.
// The queued calls (`fetch`, `saveQueued`, `forgetQueued`) run on the keychain's thread and answer on the
// main thread; memory answers at once, and a store or removal changes memory before the keychain.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QObject;

class SwitchLogins {
public:
    struct Login {
        std::string user;
        std::string password;
        bool operator==(const Login&) const = default;
    };

    // Items carry the label `labelPrefix` + the switch's name (or host).
    SwitchLogins(std::string service, std::string labelPrefix);

    static std::string account(const std::optional<std::string>& mac, const std::string& host);

    // The login under one account; data that is no login counts as none.
    std::optional<Login> read(const std::string& account);
    // Deletes the account's item, then, with a login, adds it anew.
    void store(const std::optional<Login>& login, const std::string& account, const std::string& label);

    // A switch's login: the one under its MAC, else the one under its host.
    std::optional<Login> find(const std::optional<std::string>& mac, const std::string& host);
    // Saves under the switch's account; once its MAC is known, the item under its host goes.
    void save(const Login& login, const std::optional<std::string>& mac, const std::string& host, const std::string& label);
    // Deletes the items of the switch's account and of its host.
    void forget(const std::optional<std::string>& mac, const std::string& host);

    // From memory alone: a switch's login, none, or nothing when an account it depends on was not read yet.
    std::optional<std::optional<Login>> known(const std::optional<std::string>& mac, const std::string& host) const;
    // Reads the accounts not in memory yet on the keychain's thread, then calls `done` on the main thread
    // (unless `context` is gone). An account stored or forgotten meanwhile keeps the newer value.
    void fetch(QObject* context, std::vector<std::string> accounts, std::function<void()> done);
    // `fetch` for one switch (its MAC and host accounts), `done` receiving its login.
    void findQueued(QObject* context, const std::optional<std::string>& mac, const std::string& host,
                    std::function<void(std::optional<Login>)> done);
    // As save() and forget(), with the keychain's part queued. `problemChanged` runs when a store failed.
    void saveQueued(QObject* context, const Login& login, const std::optional<std::string>& mac, const std::string& host,
                    const std::string& label, std::function<void()> problemChanged);
    void forgetQueued(const std::optional<std::string>& mac, const std::string& host);

    // Set at the first login the keychain would not keep.
    const std::optional<std::string>& problem() const { return m_problem; }

private:
    static std::optional<Login> decode(std::string secret);
    void storeQueued(QObject* context, const std::optional<Login>& login, const std::string& account,
                     const std::string& label, std::function<void()> problemChanged);

    std::string m_service;
    std::string m_labelPrefix;
    std::map<std::string, std::optional<Login>> m_cache;  // by account
    std::optional<std::string> m_problem;
};
