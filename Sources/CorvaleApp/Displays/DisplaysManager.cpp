#include "Displays/DisplaysManager.h"

#include <algorithm>

#include "Platform/Defaults.h"
#include "Platform/Shell.h"
#include "Scanner/SubnetScan.h"

DisplaysManager::DisplaysManager(QObject* parent) : DisplaysManager(Options{}, parent) {}

DisplaysManager::DisplaysManager(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    if (!m_options.readARP)
        m_options.readARP = [] { return SubnetScan::parseARP(Shell::run("/usr/sbin/arp", {"-an"})); };
    load();
}

DisplayClient* DisplaysManager::make(Displays::Config config) {
    auto* client = new DisplayClient(std::move(config), m_options.client, this);
    return client;
}

void DisplaysManager::load() {
    const QVariant stored = Defaults::value(key);
    QByteArray data;
    if (stored.typeId() == QMetaType::QString)
        data = stored.toString().toUtf8();
    else if (stored.typeId() == QMetaType::QByteArray)
        data = stored.toByteArray();
    else if (!stored.isValid())
        return;
    const auto configs = Displays::decodeConfigs(std::string_view(data.constData(), std::size_t(data.size())));
    if (!configs) {
        // The next save replaces the list; what could not be read is kept aside first, not lost.
        Defaults::set(unreadableKey, stored);
        return;
    }
    for (const auto& config : *configs) m_clients.push_back(make(config));
}

void DisplaysManager::save() {
    std::vector<Displays::Config> configs;
    configs.reserve(m_clients.size());
    for (const auto* client : m_clients) configs.push_back(client->config());
    Defaults::set(key, QString::fromStdString(Displays::encodeConfigs(configs)));
}

DisplayClient* DisplaysManager::add(const std::string& host, Displays::Brand brand,
                                    const std::optional<std::string>& mac) {
    for (auto* client : m_clients)
        if (client->config().host == host) return client;
    Displays::Config config;
    config.host = host;
    config.brand = brand;
    config.displayID = 1;
    config.mac = mac;
    if (!config.mac) {
        const auto table = m_options.readARP();
        if (const auto found = table.find(host); found != table.end()) config.mac = found->second;
    }
    auto* client = make(std::move(config));
    m_clients.push_back(client);
    save();
    emit clientsChanged();
    return client;
}

void DisplaysManager::remove(DisplayClient* client) {
    if (!client) return;
    client->stop();
    const auto kept = std::remove(m_clients.begin(), m_clients.end(), client);
    const bool listed = kept != m_clients.end();
    m_clients.erase(kept, m_clients.end());
    save();
    emit clientsChanged();
    if (listed) client->deleteLater();
}
