#include "Power/PowerManager.h"

#include "Platform/DevicePassword.h"
#include "Platform/DeviceSecret.h"

PowerManager::PowerManager(QObject* parent) : PowerManager(PowerClient::Options{}, parent) {}

PowerManager::PowerManager(PowerClient::Options options, QObject* parent)
    : QObject(parent), m_list(List::jsonText(key, unreadableKey, Power::decodeConfigs, Power::encodeConfigs),
                              &PowerClient::config, std::move(options), this) {}

PowerClient* PowerManager::add(const std::string& host, Power::Brand brand) {
    const Power::Config config{host, brand, std::string(Power::defaultUser(brand)), false};
    const auto [client, added] = m_list.add(config, [&](const PowerClient& saved) { return saved.config().host == host; });
    if (added) emit clientsChanged();
    return client;
}

void PowerManager::remove(PowerClient* client) {
    if (!client) return;
    // Its password goes from the keychain and from what this run knows: added again, it asks anew.
    DeviceSecret::write(DeviceSecret::power, client->config().host, std::nullopt, this);
    DevicePassword(this, DeviceSecret::power, client->config().host).forget();
    client->forgetCertificate();
    if (m_list.remove(client)) emit clientsChanged();
}
