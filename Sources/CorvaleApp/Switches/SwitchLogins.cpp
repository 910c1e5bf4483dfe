#include "Switches/SwitchLogins.h"

#include <nlohmann/json.hpp>

#include "Platform/Keychain.h"

SwitchLogins::SwitchLogins(std::string service, std::string labelPrefix)
    : m_service(std::move(service)), m_labelPrefix(std::move(labelPrefix)) {}

std::string SwitchLogins::account(const std::optional<std::string>& mac, const std::string& host) {
    return mac ? "mac:" + *mac : "host:" + host;
}

std::optional<SwitchLogins::Login> SwitchLogins::read(const std::string& account) {
    if (const auto cached = m_cache.find(account); cached != m_cache.end()) return cached->second;
    std::optional<Login> login;
    if (auto secret = Keychain::password(m_service, account)) {
        const auto json = nlohmann::json::parse(*secret, nullptr, false);
        Keychain::wipeSecret(*secret);
        if (json.is_object() && json.contains("user") && json["user"].is_string() && json.contains("password") &&
            json["password"].is_string())
            login = Login{json["user"].get<std::string>(), json["password"].get<std::string>()};
    }
    m_cache[account] = login;
    return login;
}

void SwitchLogins::store(const std::optional<Login>& login, const std::string& account, const std::string& label) {
    Keychain::removePassword(m_service, account);
    m_cache[account] = login;
    if (!login) return;
    std::string data = nlohmann::json{{"user", login->user}, {"password", login->password}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    const bool stored = Keychain::setPassword(m_service, account, m_labelPrefix + label, data);
    Keychain::wipeSecret(data);
    if (!stored && !m_problem)
        m_problem = "The login couldn\u2019t be saved in the Keychain, so it is kept only until Vantrel quits.";
}

std::optional<SwitchLogins::Login> SwitchLogins::find(const std::optional<std::string>& mac, const std::string& host) {
    if (mac)
        if (auto found = read("mac:" + *mac)) return found;
    return read("host:" + host);
}

void SwitchLogins::save(const Login& login, const std::optional<std::string>& mac, const std::string& host,
                        const std::string& label) {
    store(login, account(mac, host), label);
    if (mac) store(std::nullopt, "host:" + host, {});
}

void SwitchLogins::forget(const std::optional<std::string>& mac, const std::string& host) {
    store(std::nullopt, account(mac, host), {});
    store(std::nullopt, "host:" + host, {});
}
