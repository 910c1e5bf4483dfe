#pragma once
// IPv4 text rules of the simulated Mac: what its tools accept as an address or a mask, and the
// derived texts they print (hex masks, broadcast addresses, netstat's network column).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Addresses {

// Four dot-separated pieces of 1–3 ASCII digits, each at most 255 (leading zeros read as decimal).
std::optional<std::uint32_t> parseIPv4(std::string_view text);
std::string formatIPv4(std::uint32_t value);
bool isContiguousMask(std::uint32_t mask);
// A contiguous dotted mask, or (when allowHex) ifconfig's 0xffffff00 form.
std::optional<std::uint32_t> parseMask(std::string_view text, bool allowHex = false);
// "0xffffff00"
std::string hexMask(std::uint32_t mask);
// netstat's network column: the network address cut to the octets its mask covers ("192.168.1").
std::string networkLabel(std::uint32_t ip, std::uint32_t mask);
bool isIPv6(std::string_view text);

}  // namespace Addresses
