#include "LEDWalls/LEDWallManager.h"

#include <algorithm>

#include "Platform/Defaults.h"

LEDWallManager::LEDWallManager(QObject* parent) : LEDWallManager(LEDWallClient::Options{}, parent) {}

LEDWallManager::LEDWallManager(LEDWallClient::Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    load();
}

void LEDWallManager::load() {
    const QVariant stored = Defaults::value(key);
    if (!stored.isValid()) return;
    QByteArray data;
    if (stored.typeId() == QMetaType::QByteArray)
        data = stored.toByteArray();
    else if (stored.typeId() == QMetaType::QString)
        data = stored.toString().toUtf8();
    const auto configs = LEDWall::decodeConfigs(std::string_view(data.constData(), std::size_t(data.size())));
    if (!configs) {
        // The next save replaces the list; what could not be read is kept aside first, not lost.
        Defaults::set(unreadableKey, stored);
        return;
    }
    for (const auto& config : *configs) m_clients.push_back(new LEDWallClient(config, m_options, this));
}

void LEDWallManager::save() {
    std::vector<LEDWall::Config> configs;
    configs.reserve(m_clients.size());
    for (const auto* client : m_clients) configs.push_back(client->config());
    // The defaults file is JSON and keeps no raw bytes: the list is kept as its UTF-8 text.
    Defaults::set(key, QString::fromStdString(LEDWall::encodeConfigs(configs)));
}

LEDWallClient* LEDWallManager::add(const std::string& host, LEDWall::Brand brand) {
    for (auto* client : m_clients)
        if (client->config().host == host) return client;
    auto* client = new LEDWallClient(LEDWall::Config{host, brand, 8}, m_options, this);
    m_clients.push_back(client);
    save();
    emit clientsChanged();
    return client;
}

void LEDWallManager::remove(LEDWallClient* client) {
    if (!client) return;
    client->stop();
    const auto end = std::remove(m_clients.begin(), m_clients.end(), client);
    const bool listed = end != m_clients.end();
    m_clients.erase(end, m_clients.end());
    save();
    if (listed) {
        emit clientsChanged();
        client->deleteLater();
    }
}
