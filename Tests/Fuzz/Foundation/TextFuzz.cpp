// Feeds arbitrary bytes to the shared text helpers every reader of outside text uses: the Unicode ones
// (characters, case), UTF-8 repair, number reading, addresses, masks and identifiers. Besides a crash or a
// sanitizer report, a finding is a character boundary that is none, text left invalid, a case comparison
// that is not symmetric, or a value that does not read back from its own canonical text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"
#include "Foundation/Uuid.h"

namespace {

[[noreturn]] void broken(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, int(text.size()), text.data());
    std::abort();
}

bool validUtf8(std::string_view s) { return Text::validUtf8(s) == s; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t newline = text.find('\n');
    const std::string_view first = text.substr(0, newline);
    const std::string_view rest = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

    const std::string repaired = Text::validUtf8(text);
    if (!validUtf8(repaired)) broken("repair left invalid UTF-8", text);
    if (validUtf8(text) && repaired != text) broken("repair changed valid text", text);

    const auto bounds = Text::graphemeBoundaries(text);
    if (bounds.empty() || bounds.front() != 0 || bounds.back() != size) broken("boundaries do not span the text", text);
    for (size_t i = 1; i < bounds.size(); ++i)
        if (bounds[i] <= bounds[i - 1]) broken("boundaries not ascending", text);
    for (size_t count : {size_t(0), size_t(1), size_t(3), bounds.size()}) {
        const auto prefix = Text::prefixGraphemes(text, count);
        const size_t expected = bounds[std::min(count, bounds.size() - 1)];
        if (prefix.data() != text.data() || prefix.size() != expected) broken("a prefix not at a boundary", text);
    }

    const std::string lower = Text::lowercasedUnicode(text);
    const std::string upper = Text::uppercasedUnicode(text);
    if (!validUtf8(lower) || !validUtf8(upper)) broken("case mapping gave invalid UTF-8", text);
    if (!validUtf8(Text::droppingLast(repaired, 1))) broken("dropping a code point split one", text);
    if (!Text::equalIgnoringCase(text, text) && validUtf8(text)) broken("a text unequal to itself", text);
    if (Text::equalIgnoringCase(first, rest) != Text::equalIgnoringCase(rest, first)) broken("case comparison not symmetric", text);
    (void)Text::containsIgnoringCase(first, rest);
    if (Text::trimmedAll(Text::trimmed(text)) != Text::trimmedAll(text)) broken("trimming depends on its order", text);

    if (const auto n = Text::parseInt(text); n && Text::parseInt(Text::formatInt(*n)) != n) broken("a number that does not read back", text);
    if (const auto d = Text::parseDouble(text)) (void)Text::formatFixed(*d, 2);
    if (const auto address = IPv4::parse(text); address && IPv4::parse(IPv4::format(*address)) != address)
        broken("an address that does not read back", text);
    if (const auto mask = IPv4::normalizeMask(text)) {
        const auto value = IPv4::parse(*mask);
        if (!value || !IPv4::isContiguous(*value) || IPv4::normalizeMask(*mask) != mask) broken("a mask that is none", text);
    }
    if (const auto id = Uuid::parse(text); id && Uuid::parse(id->string()) != id) broken("an identifier that does not read back", text);
    return 0;
}
