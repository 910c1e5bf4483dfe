#pragma once
// What a console device needs but the preset library file must not hold: its password, kept in the
// keychain under the device's id (upper-case UUID text) or under "mac:" and its lower-case MAC text.
#include <optional>
#include <string>

namespace ConsoleSecrets {

inline constexpr const char* service = "app.brenmoor.Vantrel.console";
inline constexpr const char* label = "Vantrel console device password";

// Removes the account's item, then stores `value` under it when it is present and not empty. The value is
// kept exactly as given (no trimming). Keychain errors are ignored.
void set(const std::optional<std::string>& value, const std::string& account);

}  // namespace ConsoleSecrets
