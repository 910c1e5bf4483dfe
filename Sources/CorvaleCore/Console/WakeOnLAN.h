#pragma once
// The Wake-on-LAN magic packet for a MAC address as the user typed it. Bytes only; sending is the
// application's.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace WakeOnLAN {

inline constexpr std::size_t packetSize = 102;

// Only the ASCII hexadecimal digits of the text count, whatever separates them; exactly twelve give
// six 0xFF bytes followed by the six address bytes sixteen times, anything else gives nothing.
std::optional<std::vector<std::uint8_t>> packet(std::string_view mac);

}  // namespace WakeOnLAN
