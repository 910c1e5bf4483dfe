#include "Relay/RelayKeyStore.h"

#include "Platform/Keychain.h"

namespace RelayKeyStore {

std::optional<WindowsRelay::Key> key(const QString& relayId) {
    auto secret = Keychain::password(service, relayId.toStdString());
    // An empty item could not sign anything: it counts as no key.
    if (!secret || secret->empty()) return std::nullopt;
    return WindowsRelay::Key{std::move(*secret)};
}

bool storeKey(const std::optional<WindowsRelay::Key>& key, const QString& relayId, const QString& label) {
    const std::string account = relayId.toStdString();
    // Written over the old item, never after removing it: a refused store keeps the key saved before.
    if (key) return Keychain::setPassword(service, account, labelPrefix + label.toStdString(), key->bytes);
    Keychain::removePassword(service, account);
    return true;
}

}  // namespace RelayKeyStore
