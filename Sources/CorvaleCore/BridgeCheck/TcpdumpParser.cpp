#include "BridgeCheck/TcpdumpParser.h"

#include "Foundation/Text.h"

namespace TcpdumpParser {

std::string normalizeMAC(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 6);
    for (const auto& piece : Text::words(Text::lowercased(text), ":")) {
        if (!out.empty()) out += ':';
        if (piece.size() == 1) out += '0';
        out += piece;
    }
    return out;
}

}  // namespace TcpdumpParser
