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
    const std::uint32_t network = ip & mask;
    auto octets = [network](int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += (i ? "." : "") + std::to_string((network >> (24 - 8 * i)) & 0xFF);
        return out;
    };
    // The class of the address decides where the network part ends; host bits inside it keep more octets.
    std::uint32_t classMask = 0xFFFFFF00u;
    if ((network & 0x80000000u) == 0)
        classMask = 0xFF000000u;
    else if ((network & 0xC0000000u) == 0x80000000u)
        classMask = 0xFFFF0000u;
    std::string label;
    if (classMask == 0xFF000000u && (network & 0x00FFFFFFu) == 0)
        label = octets(1);
    else if (classMask != 0xFFFFFF00u && (network & 0x0000FFFFu) == 0)
        label = octets(2);
    else if ((network & 0x000000FFu) == 0)
        label = octets(3);
    else
        label = octets(4);
    if (mask != 0 && mask != classMask) {
        int prefix = 0;
        for (std::uint32_t m = mask; m & 0x80000000u; m <<= 1) ++prefix;
        label += "/" + std::to_string(prefix);
    }
    return label;
}

std::optional<IPv6> parseIPv6(std::string_view text) {
    const std::string copy(text);
    IPv6 address{};
    if (inet_pton(AF_INET6, copy.c_str(), address.data()) != 1) return std::nullopt;
    return address;
}

bool isIPv6(std::string_view text) { return parseIPv6(text).has_value(); }

std::string formatIPv6(const IPv6& address) {
    char text[INET6_ADDRSTRLEN];
    if (!inet_ntop(AF_INET6, address.data(), text, sizeof text)) return "::";
    return text;
}

}  // namespace Addresses
