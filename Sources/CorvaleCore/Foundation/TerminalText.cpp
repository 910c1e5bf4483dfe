#include "Foundation/TerminalText.h"

namespace TerminalText {

namespace {

constexpr char esc = 0x1B;
constexpr char bel = 0x07;

bool inRange(char c, unsigned low, unsigned high) {
    const auto u = static_cast<unsigned char>(c);
    return u >= low && u <= high;
}

// Where the escape sequence that starts at `i` (an ESC) ends: the index after its last byte.
std::size_t escapeEnd(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    if (i + 1 >= n) return n;
    const char kind = text[i + 1];
    if (kind == '[') {
        // Parameter bytes, intermediate bytes, then the final byte. A byte that fits none ends a broken
        // sequence without being part of it.
        std::size_t j = i + 2;
        while (j < n && inRange(text[j], 0x30, 0x3F)) ++j;
        while (j < n && inRange(text[j], 0x20, 0x2F)) ++j;
        if (j < n && inRange(text[j], 0x40, 0x7E)) ++j;
        return j;
    }
    if (kind == ']' || kind == 'P' || kind == '^' || kind == '_' || kind == 'X') {
        for (std::size_t j = i + 2; j < n; ++j) {
            if (text[j] == bel) return j + 1;
            if (text[j] == esc && j + 1 < n && text[j + 1] == '\\') return j + 2;
        }
        return n;
    }
    std::size_t j = i + 1;
    while (j < n && inRange(text[j], 0x20, 0x2F)) ++j;
    if (j < n && inRange(text[j], 0x30, 0x7E)) ++j;
    return j;
}

}  // namespace

std::string shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == esc) {
            i = escapeEnd(text, i);
            continue;
        }
        ++i;
        if ((inRange(c, 0x00, 0x1F) && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace TerminalText
