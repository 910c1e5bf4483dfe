#include "Foundation/HostPort.h"

#include <vector>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace HostPort {

Endpoint split(std::string_view text, std::uint16_t defaultPort) {
    std::vector<std::string> pieces;
    for (auto& piece : Text::split(text, ":"))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    Endpoint out{pieces.empty() ? std::string() : pieces.front(), defaultPort};
    if (pieces.size() == 2 && Text::isAsciiDigits(pieces[1])) {
        const auto port = Text::parseUInt(pieces[1]);
        if (port && *port <= 65535) out.port = std::uint16_t(*port);
    }
    return out;
}

std::optional<std::string> typedIPv4(std::string_view text) {
    std::string trimmed = Text::trimmedChars(text, " \t");
    if (!IPv4::parse(split(trimmed, 0).host)) return std::nullopt;
    return trimmed;
}

}  // namespace HostPort
