#pragma once
// Reading the packet-capture tool's output. The MAC normaliser here is the one every MAC-keyed table
// of the program shares (ARP entries, the vendor table, capture analysis).
#include <string>
#include <string_view>

namespace TcpdumpParser {

// Lower case, split at ":" (empty pieces dropped), every one-character piece given a leading "0",
// joined with ":". Pieces are neither validated nor shortened: "0:1B:2c:3:4:5" gives
// "00:1b:2c:03:04:05", "AABBCCDDEEFF" gives "aabbccddeeff".
std::string normalizeMAC(std::string_view text);

}  // namespace TcpdumpParser
