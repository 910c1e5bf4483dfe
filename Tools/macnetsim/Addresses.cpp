#include "Addresses.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace Addresses {

std::optional<std::uint32_t> parseIPv4(std::string_view text) {
    std::uint32_t value = 0;
    int pieces = 0;
    size_t pos = 0;
    while (true) {
        const size_t dot = text.find('.', pos);
        const std::string_view piece = text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        if (piece.empty() || piece.size() > 3) return std::nullopt;
        unsigned octet = 0;
        for (char c : piece) {
            if (c < '0' || c > '9') return std::nullopt;
            octet = octet * 10 + unsigned(c - '0');
        }
        if (octet > 255) return std::nullopt;
        value = (value << 8) | octet;
        ++pieces;
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    if (pieces != 4) return std::nullopt;
    return value;
}

std::string formatIPv4(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!out.empty()) out += '.';
        out += std::to_string((value >> shift) & 0xFF);
    }
    return out;
}

bool isContiguousMask(std::uint32_t mask) {
    const std::uint32_t inverted = ~mask;
    return (inverted & (inverted + 1)) == 0;
}

std::optional<std::uint32_t> parseMask(std::string_view text, bool allowHex) {
    std::optional<std::uint32_t> mask;
    if (allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t value = 0;
        const char* first = text.data() + 2;
        const char* last = text.data() + text.size();
        const auto [end, ec] = std::from_chars(first, last, value, 16);
        if (ec == std::errc() && end == last) mask = value;
    } else {
        mask = parseIPv4(text);
    }
    if (!mask || !isContiguousMask(*mask)) return std::nullopt;
    return mask;
}

std::string hexMask(std::uint32_t mask) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(mask >> shift) & 0xF];
    return out;
}

std::string networkLabel(std::uint32_t ip, std::uint32_t mask) {
    // As many octets as the mask covers: 192.168.0 for a /24, 10.10 for a /16, 127 for a /8.
    int prefix = 0;
    for (std::uint32_t m = mask; m & 0x80000000u; m <<= 1) ++prefix;
    const int octets = std::max(1, (prefix + 7) / 8);
    const std::uint32_t network = ip & mask;
    std::string out;
    for (int i = 0; i < octets; ++i) {
        if (i) out += '.';
        out += std::to_string((network >> (24 - 8 * i)) & 0xFF);
    }
    return out;
}

bool isIPv6(std::string_view text) {
    const std::string copy(text);
    unsigned char buffer[16];
    return inet_pton(AF_INET6, copy.c_str(), buffer) == 1;
}

}  // namespace Addresses
