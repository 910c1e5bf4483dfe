#pragma once
// Reads the lines the packet-capture tool prints with -n -e -tt -l, and normalises MAC address text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "BridgeCheck/CapturedFrame.h"

namespace TcpdumpParser {

// One line without its line feed; nothing when it is not a frame line (the tool's status lines, lines
// without link-level headers, source or destination not a MAC address of six groups).
std::optional<CapturedFrame> parse(std::string_view line);

// Lower case, empty groups dropped, every one-character group given a leading zero: 0:1B:2c:3:4:5 becomes
// 00:1b:2c:03:04:05. Longer groups and other characters are kept as they are. Never fails.
std::string normalizeMAC(std::string_view text);

// The summary of an ARP frame: who-has … tell …, or … is-at …; anything else is `Other`.
CapturedFrame::Kind parseARP(std::string_view summary);
// The summary of an IPv4 frame: "src > dst: info" with dotted addresses, ports as a fifth dotted field.
CapturedFrame::Kind parseIPv4(std::string_view summary);
// "10.0.0.1.68" gives host 10.0.0.1 and port 68; any other text is the host, without a port.
std::pair<std::string, std::optional<std::int64_t>> splitHostPort(std::string_view text);

// Six groups of one or two hexadecimal digits, either case, joined by colons, nothing else.
bool isMAC(std::string_view text);

}  // namespace TcpdumpParser
