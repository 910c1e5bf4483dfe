#include "Displays/DisplayReplies.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Foundation/Text.h"

namespace Displays {

namespace {

using Bytes = std::vector<std::uint8_t>;

// MDC reply: AA FF, ID, length L, acknowledgement, command, L − 2 values, checksum.
namespace MdcReply {
constexpr std::size_t length = 3, ack = 4, command = 5, firstValue = 6;
constexpr std::size_t minimum = 6;       // the header up to the command
constexpr std::size_t afterLength = 5;   // header, ID and length before, checksum after the L counted bytes
}  // namespace MdcReply

// SICP reply: size, ID, group, payload, checksum.
namespace SicpReply {
constexpr std::size_t payload = 3;
constexpr std::size_t overhead = 4;
}  // namespace SicpReply

constexpr std::uint8_t stx = 0x02, etx = 0x03;
constexpr std::size_t necTypeBeforeSTX = 3;

std::string hex2(std::uint8_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[value >> 4], digits[value & 0xF]};
}

void applyMDC(const Bytes& b, State& state) {
    const std::size_t n = b.size();
    if (n < MdcReply::minimum) return;
    std::size_t p = 0;
    while (p + MdcReply::minimum <= n) {
        if (b[p] != 0xAA || b[p + 1] != 0xFF) {
            ++p;
            continue;
        }
        const std::size_t length = b[p + MdcReply::length];
        if (length < 2 || p + 4 + length > n) return;
        const std::uint8_t command = b[p + MdcReply::command];
        switch (b[p + MdcReply::ack]) {
        case 'A':
            if (length >= 3) {
                const std::uint8_t v = b[p + MdcReply::firstValue];
                switch (command) {
                case 0x11: state.power = v == 1; break;
                case 0x12: state.volume = v; break;
                case 0x13: state.muted = v == 1; break;
                case 0x14: state.input = v; break;
                default: break;
                }
            }
            break;
        case 'N': state.lastReply = "NAK for command " + hex2(command); break;
        default: break;
        }
        p += length + MdcReply::afterLength;
    }
}

std::optional<int> hexValue(const std::u32string& digits) {
    int value = 0;
    for (const char32_t c : digits) {
        int d = -1;
        if (c >= U'0' && c <= U'9') d = int(c - U'0');
        else if (c >= U'A' && c <= U'F') d = int(c - U'A') + 10;
        else if (c >= U'a' && c <= U'f') d = int(c - U'a') + 10;
        if (d < 0) return std::nullopt;
        value = value * 16 + d;
    }
    return value;
}

std::u32string codePoints(const Bytes& b, std::size_t from, std::size_t to) {
    const std::string_view text(reinterpret_cast<const char*>(b.data()) + from, to - from);
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) out.push_back(Text::decodeUtf8(text, i));
    return out;
}

bool startsWith(const std::u32string& s, std::u32string_view prefix) {
    return s.size() >= prefix.size() && std::u32string_view(s).substr(0, prefix.size()) == prefix;
}

void applyNEC(const Bytes& b, State& state) {
    std::size_t from = 0;
    while (true) {
        const auto start = std::find(b.begin() + std::ptrdiff_t(from), b.end(), stx);
        if (start == b.end()) return;
        const auto end = std::find(start + 1, b.end(), etx);
        if (end == b.end()) return;
        const std::size_t s = std::size_t(start - b.begin()), e = std::size_t(end - b.begin());
        from = e + 1;
        if (s <= necTypeBeforeSTX) continue;
        const std::uint8_t type = b[s - necTypeBeforeSTX];
        const std::u32string message = codePoints(b, s + 1, e);
        const auto lastFour = [&]() -> std::optional<int> {
            if (message.size() < 4) return std::nullopt;
            return hexValue(message.substr(message.size() - 4));
        };
        if (type == 'D' || type == 'F') {
            if (message.size() < 16 || !startsWith(message, U"00")) continue;
            const std::u32string code = message.substr(4, 2);
            const auto value = lastFour();
            if (code == U"60") state.input = value;
            else if (code == U"62") state.volume = value;
            else if (code == U"8D") state.muted = value ? std::optional<bool>(*value == 1) : std::nullopt;
        } else if (type == 'B' && startsWith(message, U"0200D6")) {
            if (const auto value = lastFour()) state.power = *value == 1;
        }
    }
}

void applySICP(const Bytes& b, State& state) {
    const std::size_t n = b.size();
    std::size_t p = 0;
    while (n - p >= 4) {
        const std::size_t size = b[p];
        if (size < SicpReply::overhead || p + size > n) return;
        if (size - SicpReply::overhead >= 2) {
            const std::uint8_t code = b[p + SicpReply::payload];
            const std::uint8_t v = b[p + SicpReply::payload + 1];
            switch (code) {
            case 0x19: state.power = v == 2; break;
            case 0xAD: state.input = v; break;
            case 0x45: state.volume = v; break;
            case 0x46: state.muted = v == 1; break;
            case 0x00:
                if (v == 0x06) break;
                if (v == 0x15) state.lastReply = "Display refused the command (NACK)";
                else if (v == 0x18) state.lastReply = "Not available right now";
                else state.lastReply.reset();
                break;
            default: break;
            }
        }
        p += size;
    }
}

void applyLG(const Bytes& b, State& state) {
    const std::string text = Text::validUtf8(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    if (text.find("NG") != std::string::npos)
        state.lastReply = "Display answered NG";
    else if (text.find("OK") != std::string::npos)
        state.lastReply.reset();
}

}  // namespace

void apply(Brand brand, const std::vector<std::uint8_t>& bytes, State& state) {
    switch (brand) {
    case Brand::samsung: applyMDC(bytes, state); break;
    case Brand::nec: applyNEC(bytes, state); break;
    case Brand::philips: applySICP(bytes, state); break;
    case Brand::lg: applyLG(bytes, state); break;
    }
}

}  // namespace Displays
