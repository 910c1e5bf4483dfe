#pragma once
// Where the key of each paired PC lives: one generic-password item per PC in the keychain (service
// "app.brenmoor.Vantrel.winrelay", account = relay id, the raw key bytes as secret), and nowhere else.
#include <QString>

#include <optional>

#include "Relay/WindowsRelayKeys.h"

namespace RelayKeyStore {

inline constexpr const char* service = "app.brenmoor.Vantrel.winrelay";
inline constexpr const char* labelPrefix = "Vantrel \u2014 Windows relay ";

// The relay's key, read from the keychain on every call; nothing when there is none or the read fails.
std::optional<WindowsRelay::Key> key(const QString& relayId);
// Stores `key` (labelled with the PC's name) over the relay's item, which a refused store leaves in place;
// without a key, removes the item. False when a given key could not be stored.
bool storeKey(const std::optional<WindowsRelay::Key>& key, const QString& relayId, const QString& label);

}  // namespace RelayKeyStore
