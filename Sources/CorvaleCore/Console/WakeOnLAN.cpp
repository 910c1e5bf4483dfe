#include "Console/WakeOnLAN.h"

#include <array>

namespace WakeOnLAN {

namespace {

constexpr std::size_t syncLength = 6;
constexpr std::size_t addressLength = 6;
constexpr std::size_t repetitions = 16;
static_assert(syncLength + addressLength * repetitions == packetSize);

// The value of an ASCII hex digit, or -1. Bytes of multi-byte UTF-8 characters are never ASCII.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> packet(std::string_view mac) {
    std::array<int, addressLength * 2> digits{};
    std::size_t count = 0;
    for (char c : mac) {
        const int v = hexValue(c);
        if (v < 0) continue;
        if (count == digits.size()) return std::nullopt;  // a thirteenth digit
        digits[count++] = v;
    }
    if (count != digits.size()) return std::nullopt;

    std::array<std::uint8_t, addressLength> address{};
    for (std::size_t i = 0; i < addressLength; ++i)
        address[i] = static_cast<std::uint8_t>(digits[2 * i] << 4 | digits[2 * i + 1]);

    std::vector<std::uint8_t> out(syncLength, 0xFF);
    out.reserve(packetSize);
    for (std::size_t r = 0; r < repetitions; ++r) out.insert(out.end(), address.begin(), address.end());
    return out;
}

}  // namespace WakeOnLAN
