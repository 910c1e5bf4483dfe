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

}  // namespace
