#include "Switches/SwitchService.h"

SwitchService::SwitchService(const char* keychainService, std::string keychainLabel, QObject* parent)
    : QObject(parent), m_logins(keychainService, std::move(keychainLabel)) {
    m_logins.setChanged([this] { emit changed(); });
}

HttpClient::Request SwitchService::jsonRequest(const QUrl& url, const std::string& method, const std::optional<std::string>& body,
                                               std::chrono::milliseconds idleTimeout) {
    HttpClient::Request request;
    request.url = url;
    request.method = QByteArray::fromStdString(method);
    request.headers = {{"Accept", "application/json"}};
    if (body) {
        request.body = QByteArray::fromStdString(*body);
        request.headers.append(HttpClient::Header{"Content-Type", "application/json"});
    }
    request.idleTimeout = idleTimeout;
    request.maxBodyBytes = 32 * 1024 * 1024;
    request.redirects = HttpClient::Redirects::none;
    return request;
}

std::optional<SwitchService::State> SwitchService::state(const Uuid& id) const {
    const auto found = m_state.find(id);
    if (found == m_state.end()) return std::nullopt;
    return found->second;
}

void SwitchService::setState(const Uuid& id, State state) {
    m_state[id] = std::move(state);
    emit changed();
}

void SwitchService::setLastAction(std::string text) {
    m_lastAction = std::move(text);
    m_loginProblemFor.reset();
    emit changed();
}
