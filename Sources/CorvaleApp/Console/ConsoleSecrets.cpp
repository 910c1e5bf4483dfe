#include "Console/ConsoleSecrets.h"

#include "Platform/Keychain.h"

namespace ConsoleSecrets {

void set(const std::optional<std::string>& value, const std::string& account) {
    // Removed first, so that an absent or empty value leaves no item and a new one never meets an old one.
    Keychain::removePassword(service, account);
    if (value && !value->empty()) Keychain::setPassword(service, account, label, *value);
}

}  // namespace ConsoleSecrets
