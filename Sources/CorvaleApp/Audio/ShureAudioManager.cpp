#include "Audio/ShureAudioManager.h"

#include "Audio/ShureAudio.h"
#include "Foundation/Text.h"
#include "Platform/Defaults.h"

ShureAudioManager::ShureAudioManager(QObject* parent) : ShureAudioManager(Options{}, parent) {}

ShureAudioManager::ShureAudioManager(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    if (!m_options.clock) m_options.clock = ShureClock::system();
    // The saved texts are used as they are: no trimming, duplicates kept.
    for (const QString& host : Defaults::stringList(key).value_or(QStringList())) m_clients.append(makeClient(host));
}

ShureAudioClient* ShureAudioManager::makeClient(const QString& host) {
    ShureAudioClient::Options options;
    options.port = m_options.port;
    options.connectTimeout = m_options.connectTimeout;
    options.clock = m_options.clock;
    return new ShureAudioClient(host, std::move(options), this);
}

ShureAudioClient* ShureAudioManager::add(const QString& host) {
    const QString trimmed = QString::fromStdString(Text::trimmed(host.toStdString()));
    for (ShureAudioClient* client : m_clients)
        if (client->host() == trimmed) return client;
    ShureAudioClient* client = makeClient(trimmed);
    m_clients.append(client);
    save();
    emit clientsChanged();
    return client;
}

void ShureAudioManager::remove(ShureAudioClient* client) {
    if (!client) return;
    client->stop();
    const bool listed = m_clients.removeAll(client) > 0;
    save();
    if (listed) {
        client->deleteLater();
        emit clientsChanged();
    }
}

void ShureAudioManager::save() const {
    QStringList hosts;
    for (const ShureAudioClient* client : m_clients) hosts.append(client->host());
    Defaults::set(key, hosts);
}

void ShureAudioManager::search() {
    m_searching = true;
    emit searchingChanged();
    ShureSearch::run(this, {m_options.port, m_options.clock, m_options.vendor},
                     [](const std::string& model) { return ShureAudio::isAudioDevice(model); },
                     [this](std::vector<Found> found) {
                         m_found = std::move(found);
                         m_searching = false;
                         emit foundChanged();
                         emit searchingChanged();
                     });
}
