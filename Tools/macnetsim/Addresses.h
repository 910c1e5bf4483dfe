#pragma once
// IPv4 text rules of the simulated Mac: what its tools accept as an address or a mask, and the
// derived texts they print (hex masks, broadcast addresses, netstat's network column).
#include <array>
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
// netstat's network column: the network cut short at its address class, with the prefix length when the
// mask is not the class's own ("127", "192.168.1", "10.0.1/24", "10.9.0.2/32").
std::string networkLabel(std::uint32_t ip, std::uint32_t mask);

using IPv6 = std::array<std::uint8_t, 16>;
std::optional<IPv6> parseIPv6(std::string_view text);
bool isIPv6(std::string_view text);
// The compressed text form ("fe80::1", "2001:db8::5").
std::string formatIPv6(const IPv6& address);

}  // namespace Addresses
