#include "Console/ConsolePayload.h"

#include <limits>

#include "Console/OSC.h"
#include "Console/RackLink.h"
#include "Console/ViscaIP.h"
#include "Foundation/Text.h"

namespace ConsolePayload {

namespace {

constexpr std::uint8_t backslash = 0x5C;
constexpr std::uint8_t carriageReturn = 0x0D;
constexpr char hexDigits[] = "0123456789ABCDEF";
constexpr std::uint16_t novastarBase = 0x5555;
// The first byte (a header) is left out of the Samsung MDC and NEC sums; NovaStar leaves out two.
constexpr std::size_t samsungSkip = 1;
constexpr std::size_t necSkip = 1;
constexpr std::size_t novastarSkip = 2;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isSeparator(char c) { return c == ' ' || c == ',' || c == ';' || c == ':' || c == '\t' || c == '\n'; }

std::uint8_t sum(const Bytes& bytes, std::size_t from) {
    unsigned total = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) total += bytes[i];
    return static_cast<std::uint8_t>(total & 0xFF);
}

std::uint8_t exclusiveOr(const Bytes& bytes, std::size_t from) {
    std::uint8_t total = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) total ^= bytes[i];
    return total;
}

}  // namespace

std::optional<std::uint8_t> hexPair(char first, char second) {
    const int low = hexValue(second);
    if (low < 0) return std::nullopt;
    if (first == '+') return static_cast<std::uint8_t>(low);
    if (first == '-') return low == 0 ? std::optional<std::uint8_t>(0) : std::nullopt;  // only minus zero fits
    const int high = hexValue(first);
    if (high < 0) return std::nullopt;
    return static_cast<std::uint8_t>(high << 4 | low);
}

Bytes parseText(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            // Bytes of multi-byte characters are never a backslash, so they pass through one by one.
            out.push_back(static_cast<std::uint8_t>(c));
            ++i;
            continue;
        }
        switch (text[i + 1]) {
        case '\\': out.push_back(backslash); i += 2; continue;
        case 'n': out.push_back(0x0A); i += 2; continue;
        case 'r': out.push_back(0x0D); i += 2; continue;
        case 't': out.push_back(0x09); i += 2; continue;
        case '0': out.push_back(0x00); i += 2; continue;
        case 'x':
            if (i + 3 < text.size()) {
                if (const auto byte = hexPair(text[i + 2], text[i + 3])) {
                    out.push_back(*byte);
                    i += 4;
                    continue;
                }
            }
            break;
        default: break;
        }
        // Not an escape: the backslash stands for itself and the next character is read as usual.
        out.push_back(backslash);
        ++i;
    }
    return out;
}

std::optional<Bytes> parseHex(std::string_view text) {
    const std::string cleaned = Text::replacingAll(Text::replacingAll(text, "0x", " "), "0X", " ");
    Bytes out;
    out.reserve(cleaned.size() / 2);
    std::size_t i = 0;
    while (i < cleaned.size()) {
        if (isSeparator(cleaned[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < cleaned.size() && !isSeparator(cleaned[end])) ++end;
        // A carriage return is never a separator (nor, before a line feed, is that line feed): it stays in
        // its group, which then cannot read. Reading bytes or characters gives the same answer here.
        if ((end - i) % 2 != 0) return std::nullopt;
        for (; i < end; i += 2) {
            const auto byte = hexPair(cleaned[i], cleaned[i + 1]);
            if (!byte) return std::nullopt;
            out.push_back(*byte);
        }
    }
    return out;
}

Bytes apply(Checksum checksum, const Bytes& bytes) {
    Bytes out = bytes;
    const std::size_t n = bytes.size();
    switch (checksum) {
    case Checksum::none: break;
    case Checksum::samsungMDC:
        if (n >= 2) out.push_back(sum(bytes, samsungSkip));
        break;
    case Checksum::necBCC:
        if (n >= 2) {
            out.push_back(exclusiveOr(bytes, necSkip));
            out.push_back(carriageReturn);
        }
        break;
    case Checksum::sumAll: out.push_back(sum(bytes, 0)); break;
    case Checksum::novastar:
        if (n >= 3) {
            std::uint16_t total = novastarBase;
            for (std::size_t i = novastarSkip; i < n; ++i) total = static_cast<std::uint16_t>(total + bytes[i]);
            out.push_back(static_cast<std::uint8_t>(total & 0xFF));
            out.push_back(static_cast<std::uint8_t>(total >> 8));
        }
        break;
    case Checksum::xorAll: out.push_back(exclusiveOr(bytes, 0)); break;
    case Checksum::viscaIP: out = ViscaIP::wrap(bytes, 0); break;
    case Checksum::rackLink: out = RackLink::frame(bytes); break;
    case Checksum::lengthPrefix: {
        const auto length = static_cast<std::uint32_t>(n);
        out = {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
               static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
        out.insert(out.end(), bytes.begin(), bytes.end());
        break;
    }
    }
    return out;
}

std::optional<Bytes> encode(std::string_view payload, Format format, LineEnding ending, Checksum checksum) {
    std::optional<Bytes> parsed;
    switch (format) {
    case Format::text: parsed = parseText(payload); break;
    case Format::hex: parsed = parseHex(payload); break;
    case Format::osc: parsed = OSC::parse(payload); break;
    }
    if (!parsed) return std::nullopt;
    // A length field too narrow for the payload would describe another message: send nothing instead.
    if (checksum == Checksum::viscaIP && parsed->size() > ViscaIP::maxMessage) return std::nullopt;
    if (checksum == Checksum::lengthPrefix && parsed->size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    Bytes out = ConsolePayload::apply(checksum, *parsed);  // qualified: std::apply is found by ADL too
    const Bytes tail = bytes(ending);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

Bytes bytes(LineEnding ending) {
    switch (ending) {
    case LineEnding::none: return {};
    case LineEnding::cr: return {0x0D};
    case LineEnding::lf: return {0x0A};
    case LineEnding::crlf: return {0x0D, 0x0A};
    case LineEnding::null: return {0x00};
    }
    return {};
}

std::string_view label(LineEnding ending) {
    switch (ending) {
    case LineEnding::none: return "None";
    case LineEnding::cr: return "CR";
    case LineEnding::lf: return "LF";
    case LineEnding::crlf: return "CR LF";
    case LineEnding::null: return "NUL";
    }
    return {};
}

std::string_view label(Checksum checksum) {
    switch (checksum) {
    case Checksum::none: return "None";
    case Checksum::samsungMDC: return "Samsung MDC sum";
    case Checksum::necBCC: return "NEC BCC + CR";
    case Checksum::sumAll: return "Sum of all bytes";
    case Checksum::novastar: return "NovaStar";
    case Checksum::xorAll: return "XOR of all bytes";
    case Checksum::viscaIP: return "VISCA over IP header";
    case Checksum::rackLink: return "RackLink frame";
    case Checksum::lengthPrefix: return "Length prefix (OSC/TCP)";
    }
    return {};
}

std::string display(const Bytes& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const std::uint8_t b : bytes) {
        switch (b) {
        case 0x09: out += "\\t"; break;
        case 0x0A: out += "\\n"; break;
        case 0x0D: out += "\\r"; break;
        case backslash: out += "\\\\"; break;
        default:
            if (b >= 0x20 && b <= 0x7E) {
                out.push_back(static_cast<char>(b));
            } else {
                out += "\\x";
                out.push_back(hexDigits[b >> 4]);
                out.push_back(hexDigits[b & 0x0F]);
            }
        }
    }
    return out;
}

std::string hex(const Bytes& bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const std::uint8_t b : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(hexDigits[b >> 4]);
        out.push_back(hexDigits[b & 0x0F]);
    }
    return out;
}

}  // namespace ConsolePayload
