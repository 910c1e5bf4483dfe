#pragma once
// What a console device needs but the preset library file must not hold: its password, kept in the
// keychain under the device's id (upper-case UUID text) and under "mac:" and its lower-case MAC text, and
// the login user name remembered per MAC address in the user defaults.
#include <QString>

#include <optional>
#include <string>

#include "Console/Console.h"
#include "Platform/DeviceSecret.h"

namespace ConsoleSecrets {

inline constexpr const char* service = "app.brenmoor.Vantrel.console";
inline constexpr const char* label = "Vantrel console device password";
inline const QString usersKey = QStringLiteral("consoleUserByMAC");

// "mac:" followed by the MAC text in lower case; the text is otherwise kept as typed.
std::string macAccount(const std::string& mac);

// Stores `value` under the account when it is present and not empty, over the item before, which a refused
// store leaves in place; an absent or empty value removes the item. The value is kept exactly as given (no
// trimming). False only when a value was to be stored and the keychain refused.
bool set(const std::optional<std::string>& value, const std::string& account);
// The account's password; none when there is none or it is not UTF-8 text, and `failed` when the keychain
// could not be asked, which is not "none stored".
DeviceSecret::Answer find(const std::string& account);
// The same, none when the read failed.
std::optional<std::string> get(const std::string& account);
// Files the password under the device's id and, when it has a MAC text, under that MAC. An empty password
// removes both. False when a store failed.
bool savePassword(const std::string& password, const ConsoleDevice& device);
// What a login uses: the password under the id, else under the MAC, else the empty text.
std::string password(const ConsoleDevice& device);
// Whether a password is stored for the device (under its id or its MAC).
bool hasPassword(const ConsoleDevice& device);

// The device's own non-empty user, else the one remembered for its MAC; none otherwise.
std::optional<std::string> user(const ConsoleDevice& device);
// Remembers the user for the MAC (lower case); an empty user forgets it.
void saveUser(const std::string& user, const std::string& mac);

}  // namespace ConsoleSecrets
