#include <gtest/gtest.h>

#include "Foundation/Text.h"
#include "Foundation/Uuid.h"

TEST(Text, TrimSetsDiffer) {
    EXPECT_EQ(Text::trimmed(" \t\u00A0a b\u3000 "), "a b");
    EXPECT_EQ(Text::trimmed("a\n"), "a\n");
    EXPECT_EQ(Text::trimmedAll("\r\n a \u2028"), "a");
    EXPECT_EQ(Text::trimmed(""), "");
    EXPECT_EQ(Text::trimmed(" \t "), "");
}

TEST(Text, InvalidUtf8IsReplaced) {
    EXPECT_EQ(Text::validUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Text::validUtf8("\xE2\x82"), "\xEF\xBF\xBD");
    EXPECT_EQ(Text::validUtf8("\xC3\xA9\xEF\xBF\xBD"), "\xC3\xA9\xEF\xBF\xBD");
    EXPECT_EQ(Text::validUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Text, ChunkedUtf8KeepsACharacterCutBetweenChunks) {
    // Split at every offset, the text comes out whole: a cut character waits for the rest of its bytes.
    for (const std::string whole : {"B\xC3\xBChne", "\xE2\x82\xAC 5", "\xF0\x9F\x8E\xA4!", "plain"}) {
        for (size_t at = 0; at <= whole.size(); ++at) {
            std::string carry;
            std::string text = Text::validUtf8(std::string_view(whole).substr(0, at), carry);
            text += Text::validUtf8(std::string_view(whole).substr(at), carry);
            EXPECT_EQ(text, whole) << at;
            EXPECT_EQ(carry, "");
        }
    }
    const struct {
        std::string chunk;
        std::string text;
        std::string carry;
    } cases[] = {
        {"B\xC3", "B", "\xC3"},
        {"\xF0\x9F\x8E", "", "\xF0\x9F\x8E"},
        // Bytes that no continuation could make valid are replaced at once, not held.
        {"a\xFF", "a\xEF\xBF\xBD", ""},
        {"a\xE0\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD", ""},   // overlong from its second byte on
        {"a\xED\xA0", "a\xEF\xBF\xBD\xEF\xBF\xBD", ""},   // a surrogate
        {"a\xC3\xA9\x80", "a\xC3\xA9\xEF\xBF\xBD", ""},   // a stray continuation byte
    };
    for (const auto& c : cases) {
        std::string carry;
        EXPECT_EQ(Text::validUtf8(c.chunk, carry), c.text);
        EXPECT_EQ(carry, c.carry);
    }
    // A held start that the next chunk does not continue is replaced then.
    std::string carry = "\xC3";
    EXPECT_EQ(Text::validUtf8("x", carry), "\xEF\xBF\xBDx");
    EXPECT_EQ(carry, "");
}

TEST(Text, NumbersIgnoreTheLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(Text::formatFixed(1.25, 1), "1.2");
    EXPECT_EQ(Text::formatFixed(-0.01, 1), "0.0");
    EXPECT_EQ(Text::parseDouble("2.5"), 2.5);
    EXPECT_FALSE(Text::parseDouble("2,5"));
    std::setlocale(LC_ALL, "C");
}

TEST(Uuid, ReadsEitherCaseWritesUpper) {
    const auto u = Uuid::parse("6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->string(), "6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F");
    EXPECT_FALSE(Uuid::parse("{6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F}"));
    EXPECT_FALSE(Uuid::parse("6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5G"));
    EXPECT_NE(Uuid::random(), Uuid::random());
    EXPECT_EQ(Uuid::parse(Uuid::random().string()).has_value(), true);
}

TEST(Text, DroppingLastCountsCodePoints) {
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {"abc", 1, "ab"},
        {"abc", 5, ""},
        {"", 1, ""},
        {"a\u00E9", 1, "a"},
        {"a\u20AC", 1, "a"},
        {"a\U0001F600b", 2, "a"},
        {"ab\x80", 1, "ab"},           // a stray continuation byte counts as one
        {"a\xC3\xA9\xA9", 1, "a\xC3\xA9"},  // so does the surplus byte of an overlong run
        {"\x80\x80", 1, "\x80"},
    };
    for (const auto& [text, count, expected] : cases) EXPECT_EQ(Text::droppingLast(text, count), expected) << text;
}

TEST(Text, FormatFixedWritesLargeValuesInFull) {
    EXPECT_EQ(Text::formatFixed(1e20, 0), "100000000000000000000");
    EXPECT_EQ(Text::formatFixed(1e300, 1).size(), 301u + 2u);
    EXPECT_EQ(Text::formatFixed(-1.7976931348623157e308, 0).size(), 310u);
}
