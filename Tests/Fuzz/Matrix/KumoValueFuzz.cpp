// Feeds arbitrary bytes to the KUMO reply reader, and uses them as a value to write and as label lines.
// Besides a crash or a sanitizer report, a finding is a broken invariant: a value that is not UTF-8, a
// written value that leaves a character unescaped that a query could misread, or one that does not decode
// back to the bytes given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Text.h"
#include "Matrix/AJAKumo.h"
#include "Matrix/AJAKumoState.h"

namespace {

void broken(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto value = AJAKumo::value(bytes)) {
        if (Text::validUtf8(*value) != *value) broken("a reply value that is not UTF-8");
    }

    const std::string encoded = AJAKumo::encoded(bytes);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            if (i + 2 >= encoded.size()) broken("a cut-off escape");
            const int high = hexDigit(encoded[i + 1]);
            const int low = hexDigit(encoded[i + 2]);
            if (high < 0 || low < 0) broken("an escape that is not two upper-case hexadecimal digits");
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            broken("an ASCII character other than a letter or digit left unescaped");
        decoded += c;
    }
    if (decoded != bytes) broken("the written value does not decode back to the bytes given");

    const std::vector<std::string> lines = Text::split(bytes, "\n");
    const std::string label = AJAKumo::State::label(lines, "Source 1");
    if (label.empty()) broken("an empty label");
    return 0;
}
