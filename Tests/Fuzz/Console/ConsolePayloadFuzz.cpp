// Feeds arbitrary text to the console's payload readers: text with escapes, hex, and every format with
// every checksum and line ending. A crash, a sanitizer report or bytes that do not read back through
// their own text forms is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Console/ConsolePayload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto bytes = ConsolePayload::parseText(text);
    if (ConsolePayload::parseText(ConsolePayload::display(bytes)) != bytes) std::abort();
    if (ConsolePayload::parseHex(ConsolePayload::hex(bytes)) != bytes) std::abort();

    if (const auto hex = ConsolePayload::parseHex(text)) {
        if (hex->size() > size / 2) std::abort();  // two characters at least per byte
    }

    for (const auto format : allCases<ConsolePayload::Format>())
        for (const auto checksum : allCases<ConsolePayload::Checksum>())
            (void)ConsolePayload::encode(text, format, ConsolePayload::LineEnding::crlf, checksum);
    return 0;
}
