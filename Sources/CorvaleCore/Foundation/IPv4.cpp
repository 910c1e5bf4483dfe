#include "Foundation/IPv4.h"

#include <bit>

#include "Foundation/Text.h"

namespace IPv4 {

std::optional<std::uint32_t> parse(std::string_view text) {
    const std::string s = Text::trimmed(text);
    const auto pieces = Text::split(s, ".");
    if (pieces.size() != 4) return std::nullopt;
    std::uint32_t value = 0;
    for (const auto& piece : pieces) {
        if (piece.empty() || piece.size() > 3 || !Text::isAsciiDigits(piece)) return std::nullopt;
        int octet = 0;
        for (char c : piece) octet = octet * 10 + (c - '0');
        if (octet > 255) return std::nullopt;
        value = (value << 8) | static_cast<std::uint32_t>(octet);
    }
    return value;
}

bool isValid(std::string_view text) { return parse(text).has_value(); }

std::string format(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (!out.empty()) out += '.';
        out += Text::formatInt((value >> shift) & 0xFF);
    }
    return out;
}

bool isContiguous(std::uint32_t mask) { return (mask | (mask - 1)) == 0xFFFFFFFFu; }

std::optional<int> prefixLength(std::string_view mask) {
    const auto value = parse(mask);
    if (!value || !isContiguous(*value)) return std::nullopt;
    return std::popcount(*value);
}

std::uint32_t maskValue(int prefix) {
    if (prefix <= 0) return 0;
    if (prefix >= 32) return 0xFFFFFFFFu;
    return 0xFFFFFFFFu << (32 - prefix);
}

std::optional<std::string> normalizeMask(std::string_view text) {
    std::string s = Text::trimmed(text);
    if (s.starts_with('/')) s.erase(0, 1);
    if ((s.size() == 1 || s.size() == 2) && Text::isAsciiDigits(s)) {
        const int prefix = std::stoi(s);
        if (prefix <= 32) return format(maskValue(prefix));
    }
    const auto value = parse(s);
    if (!value || !isContiguous(*value)) return std::nullopt;
    return format(*value);
}

bool sameSubnet(std::string_view a, std::string_view b, std::string_view mask) {
    const auto x = parse(a);
    const auto y = parse(b);
    const auto m = parse(mask);
    if (!x || !y || !m) return false;
    return (*x & *m) == (*y & *m);
}

}  // namespace IPv4
