#include "Switches/SwitchLogins.h"

#include <nlohmann/json.hpp>

#include "Platform/DevicePassword.h"
#include "Platform/Keychain.h"
#include "Platform/KeychainQueue.h"

SwitchLogins::SwitchLogins(std::string service, std::string labelPrefix)
    : m_service(std::move(service)), m_labelPrefix(std::move(labelPrefix)) {}

std::string SwitchLogins::account(const std::optional<std::string>& mac, const std::string& host) {
    return mac ? "mac:" + *mac : "host:" + host;
}

std::optional<SwitchLogins::Login> SwitchLogins::decode(std::string secret) {
    std::optional<Login> login;
    const auto json = nlohmann::json::parse(secret, nullptr, false);
    Keychain::wipeSecret(secret);
    if (json.is_object() && json.contains("user") && json["user"].is_string() && json.contains("password") &&
        json["password"].is_string())
        login = Login{json["user"].get<std::string>(), json["password"].get<std::string>()};
    return login;
}

const SwitchLogins::Entry* SwitchLogins::entryOf(const std::optional<std::string>& mac, const std::string& host) const {
    if (mac) {
        const auto byMAC = m_cache.find("mac:" + *mac);
        if (byMAC == m_cache.end()) return nullptr;
        if (byMAC->second.login) return &byMAC->second;
    }
    const auto byHost = m_cache.find("host:" + host);
    return byHost == m_cache.end() ? nullptr : &byHost->second;
}

std::optional<std::optional<SwitchLogins::Login>> SwitchLogins::known(const std::optional<std::string>& mac,
                                                                      const std::string& host) const {
    const Entry* entry = entryOf(mac, host);
    if (!entry) return std::nullopt;
    return entry->login;
}

bool SwitchLogins::kept(const std::optional<std::string>& mac, const std::string& host) const {
    const Entry* entry = entryOf(mac, host);
    return entry && entry->login && entry->kept;
}

void SwitchLogins::fetch(QObject* context, std::vector<std::string> accounts, Unread unread, std::function<void()> done) {
    std::erase_if(accounts, [&](const std::string& account) {
        const auto entry = m_cache.find(account);
        return entry != m_cache.end() && !(entry->second.unread && unread == Unread::readAgain);
    });
    if (accounts.empty()) {
        if (done) done();
        return;
    }
    struct Read {
        std::string account;
        std::optional<Login> login;
        bool failed = false;
    };
    KeychainQueue::call(
        context,
        [service = m_service, accounts] {
            std::vector<Read> reads;
            for (const auto& account : accounts) {
                auto secret = Keychain::lookup(service, account);
                if (secret.presence == KeychainBackend::Presence::unknown)
                    reads.push_back({account, std::nullopt, true});
                else
                    reads.push_back({account, secret.found() ? decode(std::move(secret.value)) : std::nullopt, false});
            }
            return reads;
        },
        [this, done](std::vector<Read> reads) {
            for (auto& read : reads) {
                const auto [entry, added] = m_cache.try_emplace(read.account);
                // A store or removal made while the read was queued wins.
                if (!added && !entry->second.unread) continue;
                entry->second.login = std::move(read.login);
                entry->second.kept = true;
                entry->second.unread = read.failed;
            }
            if (done) done();
        });
}

void SwitchLogins::findQueued(QObject* context, const std::optional<std::string>& mac, const std::string& host,
                              std::function<void(std::optional<Login>)> done, Unread unread) {
    const auto unreadAccount = [this](const std::string& account) {
        const auto entry = m_cache.find(account);
        return entry != m_cache.end() && entry->second.unread;
    };
    const Entry* answering = entryOf(mac, host);
    const bool readAgain = unread == Unread::readAgain && answering &&
                           (answering->unread || (mac && unreadAccount("mac:" + *mac)));
    if (answering && !readAgain) return done(answering->login);
    std::vector<std::string> accounts{"host:" + host};
    if (mac) accounts.insert(accounts.begin(), "mac:" + *mac);
    fetch(context, std::move(accounts), unread, [this, mac, host, done] {
        if (m_changed) m_changed();
        done(known(mac, host).value_or(std::nullopt));
    });
}

bool SwitchLogins::forgetFailedReads() {
    return std::erase_if(m_cache, [](const auto& entry) { return entry.second.unread; }) > 0;
}

void SwitchLogins::hostLoginForMAC(QObject* context, const std::string& host, const std::string& mac,
                                   std::function<void(std::optional<Login>)> done) {
    fetch(context, {"host:" + host, "mac:" + mac}, Unread::readAgain, [this, host, mac, done] {
        const auto hostEntry = m_cache.find("host:" + host);
        const auto macEntry = m_cache.find("mac:" + mac);
        // A MAC item that could not be read may well exist: nothing is stored over it.
        const bool macFree = macEntry != m_cache.end() && !macEntry->second.unread && !macEntry->second.login;
        done(macFree && hostEntry != m_cache.end() ? hostEntry->second.login : std::nullopt);
    });
}

void SwitchLogins::saveQueued(QObject* context, const Login& login, const std::optional<std::string>& mac,
                              const std::string& host, const std::string& label, std::function<void(bool firstRefusal)> answered) {
    const std::string account = SwitchLogins::account(mac, host);
    Entry& entry = m_cache[account];
    entry.login = login;
    entry.kept = false;
    entry.unread = false;
    const unsigned version = ++entry.version;
    // Once the MAC is known the item under the address goes, but only after the one under the MAC is kept:
    // a refused store leaves the login saved before where the next launch finds it.
    std::optional<std::string> former;
    unsigned formerVersion = 0;
    if (mac) {
        former = "host:" + host;
        if (const auto found = m_cache.find(*former); found != m_cache.end()) formerVersion = found->second.version;
    }
    std::string data = nlohmann::json{{"user", login.user}, {"password", login.password}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    struct Stored {
        bool kept = false;
        bool formerRemoved = false;
    };
    KeychainQueue::call(
        context,
        [service = m_service, account, former, label = m_labelPrefix + label, data = std::move(data)]() mutable {
            Stored stored;
            // Stored over the item of the same account, never after removing it: a refused store keeps it.
            stored.kept = Keychain::setPassword(service, account, label, data);
            Keychain::wipeSecret(data);
            if (stored.kept && former) stored.formerRemoved = Keychain::removePassword(service, *former);
            return stored;
        },
        [this, account, version, former, formerVersion, answered](Stored stored) {
            // A later store or removal of the account decides what the keychain holds.
            if (const auto entry = m_cache.find(account); entry != m_cache.end() && entry->second.version == version)
                entry->second.kept = stored.kept;
            if (stored.formerRemoved)
                if (const auto entry = m_cache.find(*former); entry != m_cache.end() && entry->second.version == formerVersion) {
                    entry->second.login.reset();
                    entry->second.kept = true;
                    entry->second.unread = false;
                }
            const bool firstRefusal = !stored.kept && !m_problem;
            if (firstRefusal) m_problem = DevicePassword::loginNotKeptText.toStdString();
            if (answered) answered(firstRefusal);
            if (m_changed) m_changed();
        });
}

void SwitchLogins::removeQueued(const std::string& account) {
    Entry& entry = m_cache[account];
    entry.login.reset();
    entry.kept = true;  // counts as done: nothing is shown for an absent login
    entry.unread = false;
    ++entry.version;
    KeychainQueue::post([service = m_service, account] { Keychain::removePassword(service, account); });
}

void SwitchLogins::forgetQueued(const std::optional<std::string>& mac, const std::string& host) {
    removeQueued(account(mac, host));
    if (mac) removeQueued("host:" + host);
}
