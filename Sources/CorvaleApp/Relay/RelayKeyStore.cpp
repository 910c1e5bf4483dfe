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
    Keychain::removePassword(service, account);
    if (!key) return true;
    return Keychain::setPassword(service, account, labelPrefix + label.toStdString(), key->bytes);
}

}  // namespace RelayKeyStore
