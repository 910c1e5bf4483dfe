// Feeds arbitrary text to the reader of a typed DNS server list. Besides a crash or a sanitizer report, a
// finding is an empty piece, a piece holding a separator, bytes gained, or a stored list that the DNS
// field's text does not read back as.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Foundation/Text.h"
#include "Interfaces/PresetEditorRules.h"
#include "Library/NetworkPreset.h"

namespace {

[[noreturn]] void broken(const char* what, std::string_view piece) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, int(piece.size()), piece.data());
    std::abort();
}

bool holdsSeparator(std::string_view piece) {
    for (size_t i = 0; i < piece.size();) {
        const char32_t c = Text::decodeUtf8(piece, i);
        if (c == U',' || Text::isWhitespace(c) || Text::isLineBreak(c)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto servers = parseDNSList(text);
    size_t kept = 0;
    for (const auto& server : servers) {
        if (server.empty()) broken("an empty piece", text);
        if (holdsSeparator(server)) broken("a piece holding a separator", server);
        kept += server.size();
    }
    if (kept > size) broken("more bytes than were typed", text);
    if (parseDNSList(PresetEditorRules::dnsText(servers)) != servers) broken("the field's text reads otherwise", text);
    return 0;
}
