#include "BridgeCheck/TcpdumpParser.h"

#include <vector>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace TcpdumpParser {
namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string lower(std::string_view s) { return Text::lowercased(s); }

// Splits at single spaces, skipping the empty words that runs of spaces make.
std::vector<std::string_view> spaceWords(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        const size_t end = s.find(' ', i);
        const size_t stop = end == std::string_view::npos ? s.size() : end;
        out.push_back(s.substr(i, stop - i));
        i = stop;
    }
    return out;
}

std::string_view trimCommas(std::string_view s) {
    while (!s.empty() && s.front() == ',') s.remove_prefix(1);
    while (!s.empty() && s.back() == ',') s.remove_suffix(1);
    return s;
}

// The end of the match of "ethertype [^,]+, length \d+: " that starts at `start`, if there is one.
std::optional<size_t> headerMatchEnd(std::string_view s, size_t start) {
    static constexpr std::string_view word = "ethertype ";
    static constexpr std::string_view length = ", length ";
    size_t i = start + word.size();
    const size_t comma = s.find(',', i);
    if (comma == std::string_view::npos || comma == i) return std::nullopt;  // at least one non-comma
    if (s.substr(comma, length.size()) != length) return std::nullopt;
    i = comma + length.size();
    const size_t digits = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == digits) return std::nullopt;
    if (s.substr(i, 2) != ": ") return std::nullopt;
    return i + 2;
}

// The match of the frame header found by searching from the end of the remainder: the one that starts
// last. Matches never overlap past a comma, so this is also the one that ends last.
std::optional<size_t> headerEnd(std::string_view remainder) {
    size_t from = remainder.size();
    while (true) {
        const size_t at = remainder.rfind("ethertype ", from);
        if (at == std::string_view::npos) return std::nullopt;
        if (const auto end = headerMatchEnd(remainder, at)) return end;
        if (at == 0) return std::nullopt;
        from = at - 1;
    }
}

}  // namespace

bool isMAC(std::string_view text) {
    size_t i = 0;
    for (int group = 0; group < 6; ++group) {
        if (group > 0) {
            if (i >= text.size() || text[i] != ':') return false;
            ++i;
        }
        const size_t begin = i;
        while (i < text.size() && i - begin < 2 && isHexDigit(text[i])) ++i;
        if (i == begin) return false;
    }
    return i == text.size();
}

std::string normalizeMAC(std::string_view text) {
    const std::string lowered = lower(text);
    std::string out;
    out.reserve(lowered.size() + 6);
    size_t i = 0;
    while (i <= lowered.size()) {
        size_t end = lowered.find(':', i);
        if (end == std::string::npos) end = lowered.size();
        const std::string_view piece = std::string_view(lowered).substr(i, end - i);
        if (!piece.empty()) {
            if (!out.empty()) out += ':';
            if (piece.size() == 1) out += '0';
            out += piece;
        }
        i = end + 1;
    }
    return out;
}

std::pair<std::string, std::optional<std::int64_t>> splitHostPort(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t i = 0;
    while (i <= text.size()) {
        size_t end = text.find('.', i);
        if (end == std::string_view::npos) end = text.size();
        if (end > i) pieces.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    if (pieces.size() == 5) {
        if (const auto port = Text::parseInt(pieces[4])) {
            std::string host;
            for (size_t k = 0; k < 4; ++k) {
                if (k) host += '.';
                host += pieces[k];
            }
            return {host, static_cast<std::int64_t>(*port)};
        }
    }
    return {std::string(text), std::nullopt};
}

CapturedFrame::Kind parseARP(std::string_view summary) {
    std::vector<std::string_view> words = spaceWords(summary);
    for (auto& w : words) w = trimCommas(w);
    const auto position = [&](std::string_view word) -> std::optional<size_t> {
        for (size_t k = 0; k < words.size(); ++k)
            if (words[k] == word) return k;
        return std::nullopt;
    };
    const auto whoHas = position("who-has");
    const auto tell = position("tell");
    if (whoHas && tell && *whoHas + 1 < words.size() && *tell + 1 < words.size())
        return CapturedFrame::ArpRequest{std::string(words[*whoHas + 1]), std::string(words[*tell + 1])};
    const auto isAt = position("is-at");
    if (isAt && *isAt > 0 && *isAt + 1 < words.size())
        return CapturedFrame::ArpReply{std::string(words[*isAt - 1]), lower(words[*isAt + 1])};
    return CapturedFrame::Other{};
}

CapturedFrame::Kind parseIPv4(std::string_view summary) {
    const size_t arrow = summary.find(" > ");
    if (arrow == std::string_view::npos) return CapturedFrame::Other{};
    const size_t colon = summary.find(": ", arrow + 3);
    if (colon == std::string_view::npos) return CapturedFrame::Other{};
    auto [src, srcPort] = splitHostPort(summary.substr(0, arrow));
    auto [dst, dstPort] = splitHostPort(summary.substr(arrow + 3, colon - arrow - 3));
    if (!IPv4::parse(src) || !IPv4::parse(dst)) return CapturedFrame::Other{};
    return CapturedFrame::IPv4Packet{std::move(src), std::move(dst), srcPort, dstPort,
                                     std::string(summary.substr(colon + 2))};
}

std::optional<CapturedFrame> parse(std::string_view line) {
    // Four words, then the remainder: everything after the space that ends the fourth word.
    std::string_view fields[4];
    size_t count = 0;
    size_t i = 0;
    while (count < 4) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) return std::nullopt;
        const size_t end = line.find(' ', i);
        if (end == std::string_view::npos) return std::nullopt;  // no remainder after the fourth word
        fields[count++] = line.substr(i, end - i);
        i = end + 1;
    }
    const std::string_view remainder = line.substr(i);
    if (remainder.empty()) return std::nullopt;

    const auto time = Text::parseDouble(fields[0]);
    if (!time) return std::nullopt;
    if (fields[2] != ">") return std::nullopt;
    if (!isMAC(fields[1])) return std::nullopt;
    const std::string_view destination = trimCommas(fields[3]);
    if (!isMAC(destination)) return std::nullopt;

    CapturedFrame frame;
    frame.time = *time;
    frame.srcMAC = lower(fields[1]);
    frame.dstMAC = lower(destination);

    if (const size_t tag = remainder.find("vlan "); tag != std::string_view::npos) {
        size_t k = tag + 5;
        const size_t digits = k;
        while (k < remainder.size() && isDigit(remainder[k])) ++k;
        if (k > digits)
            if (const auto value = Text::parseInt(remainder.substr(digits, k - digits))) frame.vlan = *value;
    }

    const auto end = headerEnd(remainder);
    if (!end) return frame;  // no ethertype header: kind Other
    const std::string_view header = remainder.substr(0, *end);
    const std::string_view summary = remainder.substr(*end);
    const size_t last = header.rfind("ethertype");
    const std::string_view type = header.substr(last + 9);
    if (header.find("ethertype ARP") != std::string_view::npos && type.find("ARP") != std::string_view::npos)
        frame.kind = parseARP(summary);
    else if (type.find("IPv4") != std::string_view::npos)
        frame.kind = parseIPv4(summary);
    return frame;
}

}  // namespace TcpdumpParser
