#include "Power/PowerManager.h"

#include <algorithm>

#include "Platform/Defaults.h"
#include "Platform/DeviceSecret.h"

PowerManager::PowerManager(QObject* parent) : PowerManager(PowerClient::Options{}, parent) {}

PowerManager::PowerManager(PowerClient::Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    load();
}

void PowerManager::load() {
    const QVariant stored = Defaults::value(key);
    if (!stored.isValid()) return;
    QByteArray data;
    if (stored.typeId() == QMetaType::QByteArray)
        data = stored.toByteArray();
    else if (stored.typeId() == QMetaType::QString)
        data = stored.toString().toUtf8();
    const auto configs = Power::decodeConfigs(std::string_view(data.constData(), std::size_t(data.size())));
    if (!configs) {
        // The next save replaces the list; what could not be read is kept aside first, not lost.
        Defaults::set(unreadableKey, stored);
        return;
    }
    for (const auto& config : *configs) m_clients.push_back(new PowerClient(config, m_options, this));
}

void PowerManager::save() {
    std::vector<Power::Config> configs;
    configs.reserve(m_clients.size());
    for (const auto* client : m_clients) configs.push_back(client->config());
    // The defaults file is JSON and keeps no raw bytes: the list is kept as its UTF-8 text.
    Defaults::set(key, QString::fromStdString(Power::encodeConfigs(configs)));
}

PowerClient* PowerManager::add(const std::string& host, Power::Brand brand) {
    for (auto* client : m_clients)
        if (client->config().host == host) return client;
    auto* client = new PowerClient(Power::Config{host, brand, std::string(Power::defaultUser(brand)), false}, m_options, this);
    m_clients.push_back(client);
    save();
    emit clientsChanged();
    return client;
}

void PowerManager::remove(PowerClient* client) {
    if (!client) return;
    client->stop();
    DeviceSecret::write(DeviceSecret::power, client->config().host, std::nullopt, this);
    client->forgetCertificate();
    const auto end = std::remove(m_clients.begin(), m_clients.end(), client);
    const bool listed = end != m_clients.end();
    m_clients.erase(end, m_clients.end());
    save();
    if (listed) {
        emit clientsChanged();
        client->deleteLater();
    }
}
