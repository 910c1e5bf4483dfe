#include "Switches/MACAddress.h"

#include <vector>

#include "Foundation/Text.h"

namespace UniFi {

std::optional<std::string> normalizeMAC(std::string_view text) {
    // ASCII lower-casing is enough: no other character lower-cases to a hexadecimal digit.
    std::string out;
    out.reserve(12);
    for (char c : text) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) {
            if (out.size() == 12) return std::nullopt;
            out.push_back(c);
        }
    }
    if (out.size() != 12) return std::nullopt;
    return out;
}

std::string colonMAC(std::string_view text) {
    const std::vector<size_t> bounds = Text::graphemeBoundaries(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    // bounds holds 0, each break, and text.size(); pieces run over two characters each.
    for (size_t i = 0; i + 1 < bounds.size(); i += 2) {
        const size_t end = bounds[std::min(i + 2, bounds.size() - 1)];
        if (i > 0) out.push_back(':');
        out.append(text.substr(bounds[i], end - bounds[i]));
    }
    return out;
}

}  // namespace UniFi
