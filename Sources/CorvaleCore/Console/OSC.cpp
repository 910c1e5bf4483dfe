#include "Console/OSC.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <memory>

namespace OSC {

namespace {

constexpr std::size_t alignment = 4;

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The line cut into user-perceived characters, so that a quote or a space carrying a combining mark is
// neither a quote nor a space. Falls back to single bytes if the break rules cannot be loaded.
std::vector<std::string_view> characters(std::string_view line) {
    std::vector<std::string_view> out;
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, line.data(), static_cast<int64_t>(line.size()), &status);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        U_SUCCESS(status) ? ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status) : nullptr, &ubrk_close);
    if (breaks && U_SUCCESS(status)) ubrk_setUText(breaks.get(), text, &status);
    if (!breaks || U_FAILURE(status)) {
        if (text) utext_close(text);
        for (std::size_t i = 0; i < line.size(); ++i) out.push_back(line.substr(i, 1));
        return out;
    }
    int32_t start = ubrk_first(breaks.get());
    for (int32_t end = ubrk_next(breaks.get()); end != UBRK_DONE; start = end, end = ubrk_next(breaks.get()))
        out.push_back(line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    breaks.reset();
    utext_close(text);
    return out;
}

struct Token {
    std::string text;
    std::size_t characters = 0;
    std::string first;  // the first character
    bool startsWithQuote = false;
    bool endsWithQuote = false;
};

std::vector<Token> tokens(std::string_view line) {
    std::vector<Token> out;
    Token current;
    bool quoting = false;
    for (const std::string_view c : characters(line)) {
        if (c == "\"") quoting = !quoting;
        if (c == " " && !quoting) {
            if (current.characters > 0) out.push_back(std::move(current));
            current = Token{};
            continue;
        }
        if (current.characters == 0) {
            current.first = std::string(c);
            current.startsWithQuote = c == "\"";
        }
        current.endsWithQuote = c == "\"";
        current.text.append(c);
        ++current.characters;
    }
    if (current.characters > 0) out.push_back(std::move(current));
    return out;
}

// A float as the C library would read the whole token in the C locale: an optional sign, then decimal
// digits with an optional exponent, or "0x" and hexadecimal digits with an optional binary exponent.
// Nothing may stand before or after the number (strtof would skip leading white space).
std::optional<float> readFloat(std::string_view token) {
    if (token.find('.') == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    auto format = std::chars_format::general;
    if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token.remove_prefix(2);
        format = std::chars_format::hex;
    }
    if (token.empty() || token.front() == '+' || token.front() == '-') return std::nullopt;
    const char* const end = token.data() + token.size();
    float value = 0;
    const auto [stop, error] = std::from_chars(token.data(), end, value, format);
    if (stop != end) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a float: read wider and round, as the C library gives infinity or zero.
        double wide = 0;
        const auto [wideStop, wideError] = std::from_chars(token.data(), end, wide, format);
        if (wideError != std::errc() || wideStop != end) return std::nullopt;
        value = static_cast<float>(wide);
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<std::int32_t> readInt(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    if (token.empty()) return std::nullopt;
    std::int64_t value = 0;
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (const char c : token) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A quoted text, a float (the token holds "." and is a whole C-locale number), a 32-bit int, or else
// the token as typed.
Arg argument(const Token& token) {
    if (token.startsWithQuote && token.endsWithQuote && token.characters >= 2)
        return token.text.substr(1, token.text.size() - 2);
    if (const auto value = readFloat(token.text)) return *value;
    if (const auto value = readInt(token.text)) return *value;
    return token.text;
}

}  // namespace

std::vector<std::uint8_t> padded(std::string_view text) {
    std::vector<std::uint8_t> out(text.begin(), text.end());
    out.push_back(0);
    while (out.size() % alignment != 0) out.push_back(0);
    return out;
}

std::vector<std::uint8_t> message(std::string_view address, const std::vector<Arg>& args) {
    std::string tags = ",";
    for (const Arg& arg : args) tags.push_back(arg.index() == 0 ? 'i' : arg.index() == 1 ? 'f' : 's');
    std::vector<std::uint8_t> out = padded(address);
    const auto tagBytes = padded(tags);
    out.insert(out.end(), tagBytes.begin(), tagBytes.end());
    for (const Arg& arg : args) {
        if (const auto* i = std::get_if<std::int32_t>(&arg)) {
            appendBigEndian(out, static_cast<std::uint32_t>(*i));
        } else if (const auto* f = std::get_if<float>(&arg)) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, f, sizeof bits);
            appendBigEndian(out, bits);
        } else {
            const auto text = padded(std::get<std::string>(arg));
            out.insert(out.end(), text.begin(), text.end());
        }
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> parse(std::string_view line) {
    const std::vector<Token> list = tokens(line);
    // The address must begin with the character "/" ("/" with a combining mark is another character).
    if (list.empty() || list.front().first != "/") return std::nullopt;
    std::vector<Arg> args;
    args.reserve(list.size() - 1);
    for (std::size_t i = 1; i < list.size(); ++i) args.push_back(argument(list[i]));
    return message(list.front().text, args);
}

}  // namespace OSC
