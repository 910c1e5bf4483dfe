#include "Audio/ShureAudioManager.h"

#include "Audio/ShureAudio.h"

ShureAudioManager::ShureAudioManager(QObject* parent) : ShureAudioManager(Options{}, parent) {}

ShureAudioManager::ShureAudioManager(Options options, QObject* parent)
    : ShureManager(std::move(options), parent),
      m_list(List::texts(key), &ShureAudioClient::host, {m_options.port, m_options.connectTimeout, m_options.clock}, this) {}

ShureAudioClient* ShureAudioManager::add(const QString& host) { return addTo(m_list, host); }

void ShureAudioManager::remove(ShureAudioClient* client) {
    if (m_list.remove(client)) emit clientsChanged();
}

void ShureAudioManager::search() {
    ShureManager::search([](const std::string& model) { return ShureAudio::isAudioDevice(model); });
}
