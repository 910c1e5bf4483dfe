#include <gtest/gtest.h>

#include "Foundation/Text.h"

namespace {

TEST(Text, EqualIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        bool expected;
    };
    const Case cases[] = {
        {"LAN", "lan", true},
        {"Wi-Fi", "wi-fi", true},
        {"", "", true},
        {"LAN", "LAN ", false},
        {"LAN", "LAN2", false},
        {"B\u00FChne", "B\u00DCHNE", true},
        {"B\u00FChne", "Bu\u0308hne", true},     // composed and decomposed
        {"Stra\u00DFe", "STRASSE", true},       // full case folding
        {"\u0395\u03A3\u03A4\u0399\u0391", "\u03B5\u03C3\u03C4\u03B9\u03B1", true},
        {"caf\u00E9", "cafe", false},
        {"a\xFF", "A\xFF", true},               // invalid bytes compare as replacement characters
        {"a\xFF", "a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::equalIgnoringCase(c.a, c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(Text::equalIgnoringCase(c.b, c.a), c.expected) << c.b << " / " << c.a;
    }
}

TEST(Text, PrefixGraphemesCutsBetweenWholeCharacters) {
    struct Case {
        const char* text;
        size_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"abc", 2, "ab"},
        {"abc", 3, "abc"},
        {"abc", 9, "abc"},
        {"", 1, ""},
        {"abc", 0, ""},
        {"e\u0301e\u0301e", 2, "e\u0301e\u0301"},                     // combining accents stay
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467x", 1,                // one family emoji
         "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"\r\nx", 1, "\r\n"},
        {"\xFF\xFEx", 2, "\xFF\xFE"},                                     // invalid bytes count one each
    };
    for (const auto& c : cases) EXPECT_EQ(Text::prefixGraphemes(c.text, c.count), c.expected) << c.text;
}

TEST(Text, LowercasedUnicode) {
    EXPECT_EQ(Text::lowercasedUnicode("FAULT"), "fault");
    EXPECT_EQ(Text::lowercasedUnicode("\u00C9TAT"), "\u00E9tat");
    EXPECT_EQ(Text::lowercasedUnicode("A\xFF"), "a\uFFFD");
}

}  // namespace
