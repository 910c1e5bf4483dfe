#include "Foundation/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace Text {

bool isWhitespace(char32_t c) {
    switch (c) {
    case 0x09: case 0x20: case 0xA0: case 0x1680: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

char32_t decodeUtf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) { ++i; return b0; }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else { ++i; return 0xFFFD; }
    size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= s.size()) { i = j; return 0xFFFD; }
        const auto b = static_cast<unsigned char>(s[j]);
        if ((b & 0xC0) != 0x80) { i = j; return 0xFFFD; }
        cp = (cp << 6) | (b & 0x3F);
        // Reject overlong and surrogate forms as early as the second byte allows.
        if (k == 0) {
            if (b0 == 0xE0 && b < 0xA0) { i = j; return 0xFFFD; }
            if (b0 == 0xED && b > 0x9F) { i = j; return 0xFFFD; }
            if (b0 == 0xF0 && b < 0x90) { i = j; return 0xFFFD; }
            if (b0 == 0xF4 && b > 0x8F) { i = j; return 0xFFFD; }
        }
    }
    i = j;
    if (cp < min || cp > 0x10FFFF) return 0xFFFD;
    return cp;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string validUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t start = i;
        const char32_t c = decodeUtf8(bytes, i);
        if (c == 0xFFFD)
            appendUtf8(out, 0xFFFD);  // also the right bytes when the input held U+FFFD itself
        else
            out.append(bytes.substr(start, i - start));
    }
    return out;
}

namespace {

// How many bytes at the end of `s` begin a character that more bytes could still complete: a lead byte
// and the continuation bytes that follow it, as far as they are valid, fewer than the character needs.
size_t unfinishedTail(std::string_view s) {
    const size_t from = s.size() > 3 ? s.size() - 3 : 0;
    for (size_t p = s.size(); p-- > from;) {
        const auto b0 = static_cast<unsigned char>(s[p]);
        if ((b0 & 0xC0) == 0x80) continue;  // a continuation byte: its lead byte is further back
        size_t length = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
        else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3;
        else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4;
        const size_t present = s.size() - p;
        if (present >= length) return 0;  // complete, or not a lead byte at all
        if (present >= 2) {
            // The second byte's range, which rules out overlong and surrogate forms early.
            const auto b1 = static_cast<unsigned char>(s[p + 1]);
            if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F) || (b0 == 0xF0 && b1 < 0x90) ||
                (b0 == 0xF4 && b1 > 0x8F))
                return 0;
        }
        return present;
    }
    return 0;
}

}  // namespace

std::string validUtf8(std::string_view chunk, std::string& carry) {
    std::string bytes = std::move(carry);
    bytes.append(chunk);
    const size_t tail = unfinishedTail(bytes);
    carry = bytes.substr(bytes.size() - tail);
    return validUtf8(std::string_view(bytes).substr(0, bytes.size() - tail));
}

namespace {

template <typename Pred>
std::string trimmedBy(std::string_view s, Pred strip) {
    // Find the first kept code point from the front.
    size_t begin = 0;
    while (begin < s.size()) {
        size_t next = begin;
        if (!strip(decodeUtf8(s, next))) break;
        begin = next;
    }
    // And from the back: walk code points forward, remembering the end of the last kept one.
    size_t end = begin;
    size_t i = begin;
    while (i < s.size()) {
        const char32_t c = decodeUtf8(s, i);
        if (!strip(c)) end = i;
    }
    return std::string(s.substr(begin, end - begin));
}

}  // namespace

std::string trimmed(std::string_view s) {
    return trimmedBy(s, [](char32_t c) { return isWhitespace(c); });
}

std::string trimmedAll(std::string_view s) {
    return trimmedBy(s, [](char32_t c) { return isWhitespace(c) || isLineBreak(c); });
}

std::string trimmedChars(std::string_view s, std::string_view chars) {
    const auto b = s.find_first_not_of(chars);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(chars);
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> lines(std::string_view s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        auto nl = s.find('\n', start);
        if (nl == std::string_view::npos) nl = s.size();
        if (nl > start) out.emplace_back(s.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    if (sep.empty()) { out.emplace_back(s); return out; }
    size_t start = 0;
    while (true) {
        const auto p = s.find(sep, start);
        if (p == std::string_view::npos) { out.emplace_back(s.substr(start)); break; }
        out.emplace_back(s.substr(start, p - start));
        start = p + sep.size();
    }
    return out;
}

std::vector<std::string> words(std::string_view s, std::string_view seps) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = s.find_first_not_of(seps, i);
        if (b == std::string_view::npos) break;
        auto e = s.find_first_of(seps, b);
        if (e == std::string_view::npos) e = s.size();
        out.emplace_back(s.substr(b, e - b));
        i = e;
    }
    return out;
}

std::string lowercased(std::string_view s) {
    std::string out(s);
    for (auto& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    return lowercased(haystack).find(lowercased(needle)) != std::string::npos;
}

std::string replacingAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    size_t start = 0;
    while (true) {
        const auto p = s.find(from, start);
        if (p == std::string_view::npos) { out.append(s.substr(start)); break; }
        out.append(s.substr(start, p - start));
        out.append(to);
        start = p + from.size();
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(sep);
        out.append(parts[i]);
    }
    return out;
}

std::string droppingLast(std::string_view s, size_t count) {
    size_t end = s.size();
    for (size_t k = 0; k < count && end > 0; ++k) {
        // Step back over continuation bytes to the lead byte, at most three of them.
        size_t back = 1;
        while (back < 4 && back < end && (static_cast<unsigned char>(s[end - back]) & 0xC0) == 0x80) ++back;
        const auto lead = static_cast<unsigned char>(s[end - back]);
        const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (back != expected) back = 1;  // bytes of a broken sequence count one each
        end -= back;
    }
    return std::string(s.substr(0, end));
}

bool isAsciiDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<long long> parseInt(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<unsigned long long> parseUInt(std::string_view s) {
    unsigned long long v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseDouble(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseDoubleC(std::string_view s) {
    if (s.empty() || std::string_view(" \t\n\v\f\r").find(s.front()) != std::string_view::npos) return std::nullopt;
    // The process locale may use a decimal comma; strtod_l reads with the C locale's rules.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string text(s);  // strtod needs the terminating zero; an embedded one ends the number early
    char* end = nullptr;
    const double d = strtod_l(text.c_str(), &end, cLocale);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return d;
}

std::string formatFixed(double value, int decimals) {
    // Room for the largest double written out in full (309 digits) plus sign, point and decimals.
    std::string out(320 + static_cast<size_t>(std::max(decimals, 0)), '\0');
    const auto [p, ec] = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return {};
    out.resize(static_cast<size_t>(p - out.data()));
    if (out.starts_with("-") && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);  // no "-0.0"
    return out;
}

std::string formatInt(long long value) {
    char buf[32];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}

std::string formatGrouped(std::size_t count) {
    std::string digits = std::to_string(count);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), 1, ',');
    return digits;
}

}  // namespace Text
