#include "Relay/WindowsPCsList.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace WindowsPCsList {

namespace {

constexpr const char* separator = " \u00B7 ";
constexpr std::string_view downloadBase = "https://brenmoor.app/vantrel/VantrelRelay-";

// The host part of a typed address as it may go into the relay's address: an IPv4 address in its
// canonical form (so "010.0.0.7" cannot be read as octal further on), or a host name.
std::optional<std::string> pairingHost(std::string_view piece) {
    const bool numeric = std::all_of(piece.begin(), piece.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    if (const auto address = IPv4::parse(piece)) return IPv4::format(*address);
    if (numeric) return std::nullopt;  // digits and dots that are no IPv4 address
    const bool name = std::all_of(piece.begin(), piece.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
    if (!name || piece.empty()) return std::nullopt;
    return std::string(piece);
}

}  // namespace

Dot dot(RemotePC::State state) {
    switch (state) {
        case RemotePC::State::ready: return Dot::green;
        case RemotePC::State::loading: return Dot::yellow;
        case RemotePC::State::unreachable: return Dot::red;
        case RemotePC::State::idle: break;
    }
    return Dot::grey;
}

PairedRow pairedRow(const Paired& paired) {
    PairedRow row;
    row.dot = dot(paired.pc.state);
    row.name = paired.pc.name;
    std::vector<std::string> pieces{paired.host};
    if (paired.pc.adapters) {
        const auto n = paired.pc.adapters->size();
        pieces.push_back(Text::formatInt(static_cast<long long>(n)) + (n == 1 ? " adapter" : " adapters"));
    }
    if (paired.version) pieces.push_back("relay " + *paired.version);
    row.detail = Text::joined(pieces, separator);
    if (paired.pc.state == RemotePC::State::unreachable) row.problem = paired.pc.message;
    return row;
}

std::vector<FoundRow> unpaired(const std::vector<Found>& found, const std::vector<std::string>& pairedIds) {
    std::vector<FoundRow> rows;
    for (const auto& entry : found) {
        if (std::find(pairedIds.begin(), pairedIds.end(), entry.info.id) != pairedIds.end()) continue;
        rows.push_back({entry.host, entry.info.name, entry.host + separator + entry.info.os, entry.info.port});
    }
    return rows;
}

std::string noneFound(bool searching) {
    return searching ? "Looking\u2026" : "No unpaired relays found on this Mac's networks.";
}

std::optional<PairTarget> typedTarget(std::string_view typed) {
    const std::string text = Text::trimmed(typed);
    if (text.empty()) return std::nullopt;
    std::vector<std::string> pieces;
    for (auto& piece : Text::split(text, ":"))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    if (pieces.empty()) return std::nullopt;  // only colons: there is no host to pair with
    const auto host = pairingHost(pieces[0]);
    if (!host) return std::nullopt;
    PairTarget target;
    target.host = *host;
    target.name = *host;
    if (pieces.size() > 1) {
        // An optional sign and ASCII digits, within 64 bits; anything else keeps the default port.
        std::string_view number = pieces[1];
        const bool negative = !number.empty() && number.front() == '-';
        if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
        if (Text::isAsciiDigits(number)) {
            const std::string signedText = (negative ? "-" : "") + std::string(number);
            if (const auto port = Text::parseInt(signedText)) target.port = *port;
        }
    }
    return target;
}

std::optional<std::string> typedRefusal(std::string_view typed) {
    if (Text::trimmed(typed).empty() || typedTarget(typed)) return std::nullopt;
    return "Type the PC's IPv4 address (like 192.168.1.50) or its name, made of letters, digits, \u201C-\u201D and "
           "\u201C.\u201D only.";
}

std::size_t numericCount(std::string_view code) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < code.size();) {
        const char32_t c = Text::decodeUtf8(code, i);
        switch (u_charType(static_cast<UChar32>(c))) {
            case U_DECIMAL_DIGIT_NUMBER:
            case U_LETTER_NUMBER:
            case U_OTHER_NUMBER: ++count; break;
            default: break;
        }
    }
    return count;
}

bool canPair(std::string_view code, bool busy) { return !busy && numericCount(code) == 6; }

std::optional<std::size_t> installerFolder(const std::vector<std::vector<std::string>>& candidates) {
    for (std::size_t i = 0; i < candidates.size(); ++i)
        for (const auto& name : candidates[i])
            if (name.starts_with("VantrelRelay") && name.ends_with(".exe")) return i;
    return std::nullopt;
}

std::string download(std::string_view architecture) {
    return std::string(downloadBase) + std::string(architecture) + ".exe";
}

std::string forgetTitle(const std::optional<std::string>& name) {
    return "Forget " + name.value_or("this PC") + "?";
}

}  // namespace WindowsPCsList
