#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/MACAddress.h"

namespace {

TEST(NormalizeMAC, KeepsExactlyTwelveHexDigits) {
    struct Case {
        const char* input;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"AA:BB:CC:DD:EE:FF", "aabbccddeeff"},
        {"aa-bb-cc-dd-ee-ff", "aabbccddeeff"},
        {"aabb.ccdd.eeff", "aabbccddeeff"},
        {" 00 11 22 33 44 55 ", "001122334455"},
        {"001122334455", "001122334455"},
        {"zz00:11:22:33:44:55", "001122334455"},   // letters past "f" drop out
        {"0:50:c2:aa:bb:cc", std::nullopt},         // never padded: eleven digits
        {"00:11:22:33:44:55:66", std::nullopt},     // fourteen digits
        {"", std::nullopt},
        {"\xEF\xBC\xA1\xEF\xBC\xA2" "0011223344", std::nullopt},  // full-width A and B are not hex digits
    };
    for (const auto& c : cases) EXPECT_EQ(UniFi::normalizeMAC(c.input), c.expected) << c.input;
}

TEST(ColonMAC, PairsOfCharactersAsAReaderSeesThem) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"aabbccddeeff", "aa:bb:cc:dd:ee:ff"},
        {"AABBCCDDEEFF", "AA:BB:CC:DD:EE:FF"},      // no change of case
        {"a", "a"},
        {"abc", "ab:c"},                            // odd length ends in one character
        {"aa:bb", "aa::b:b"},                       // separators already present are copied
        {"e\u0301a", "e\u0301a"},                   // e with a combining accent is one character
        {"e\u0301ab", "e\u0301a:b"},
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x", "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7:x"},  // flags
        {"\r\nab", "\r\na:b"},                      // CR LF is one character
        {"a\xFF" "bc", "a\xFF:bc"},                 // an invalid byte is copied and counts as one
    };
    for (const auto& c : cases) EXPECT_EQ(UniFi::colonMAC(c.input), c.expected) << c.input;
}

}  // namespace
