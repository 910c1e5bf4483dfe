#pragma once
// The logins of one family of switches in the keychain: one generic password an account, "mac:<MAC>" once
// the switch's MAC is known, else "host:<host>", whose data is the JSON {"user": …, "password": …}. Each
// account is read from the keychain once and then served from memory (a poll asks on every request). A
// login the keychain would not keep still serves this run, and the user hears of it once.
#include <map>
#include <optional>
#include <string>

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

    // Set at the first login the keychain would not keep.
    const std::optional<std::string>& problem() const { return m_problem; }

private:
    std::string m_service;
    std::string m_labelPrefix;
    std::map<std::string, std::optional<Login>> m_cache;  // by account
    std::optional<std::string> m_problem;
};
