#include "Console/ConsoleSecrets.h"

#include "Platform/Defaults.h"
#include "Platform/Keychain.h"

namespace ConsoleSecrets {

namespace {

std::string lowercased(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

}  // namespace

std::string macAccount(const std::string& mac) { return "mac:" + lowercased(mac); }

bool set(const std::optional<std::string>& value, const std::string& account) {
    // Written over the old item, never after removing it: a refused store keeps the password saved before.
    if (value && !value->empty()) return Keychain::setPassword(service, account, label, *value);
    Keychain::removePassword(service, account);
    return true;
}

DeviceSecret::Answer find(const std::string& account) { return DeviceSecret::find(service, account); }

std::optional<std::string> get(const std::string& account) { return find(account).password; }

bool savePassword(const std::string& password, const ConsoleDevice& device) {
    bool stored = set(password, device.id.string());
    if (device.mac && !device.mac->empty()) stored = set(password, macAccount(*device.mac)) && stored;
    return stored;
}

std::string password(const ConsoleDevice& device) {
    if (auto byId = get(device.id.string())) return *byId;
    if (device.mac)
        if (auto byMAC = get(macAccount(*device.mac))) return *byMAC;
    return {};
}

bool hasPassword(const ConsoleDevice& device) {
    return get(device.id.string()) || (device.mac && get(macAccount(*device.mac)));
}

std::optional<std::string> user(const ConsoleDevice& device) {
    if (device.user && !device.user->empty()) return device.user;
    if (!device.mac) return std::nullopt;
    const auto users = Defaults::textMap(usersKey);
    const auto found = users.find(lowercased(*device.mac));
    if (found == users.end()) return std::nullopt;
    return found->second;
}

void saveUser(const std::string& user, const std::string& mac) {
    auto users = Defaults::textMap(usersKey);
    if (user.empty())
        users.erase(lowercased(mac));
    else
        users[lowercased(mac)] = user;
    Defaults::setTextMap(usersKey, users);
}

}  // namespace ConsoleSecrets
