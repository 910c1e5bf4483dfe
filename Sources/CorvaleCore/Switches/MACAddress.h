#pragma once
// The two MAC address forms shared by the switch services, the subnet scanner and the screens.
#include <optional>
#include <string>
#include <string_view>

namespace UniFi {

// Twelve lower-case hexadecimal digits: every other character drops out (separators of any kind, and
// letters past "f"); nothing when not exactly twelve digits remain. The key of every MAC map.
std::optional<std::string> normalizeMAC(std::string_view text);

// The text cut into pairs of characters as a reader sees them, joined with ":"; an odd length ends in a
// single character. No case change and no check of the characters.
std::string colonMAC(std::string_view text);

}  // namespace UniFi
