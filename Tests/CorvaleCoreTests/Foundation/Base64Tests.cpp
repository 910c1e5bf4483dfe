#include <gtest/gtest.h>

#include "Foundation/Base64.h"

namespace {

TEST(Base64, KnownTexts) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFB\xFF", 2), "+/8="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64::encode(bytes), text) << text;
        EXPECT_EQ(Base64::decode(text), bytes) << text;
    }
}

TEST(Base64, EveryByteValueAndLengthRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const std::string part = bytes.substr(bytes.size() - n);
        const std::string text = Base64::encode(part);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(Base64::decode(text), part) << n;
    }
}

TEST(Base64, RefusesAnythingButTheStrictForm) {
    const char* refused[] = {
        "Zm9v\n",       // line break at the end
        "Zm9v\nYmFy",   // line break inside
        "Zm9v YmFy",    // space
        " Zm9v",        // leading space
        "Zm9",          // padding missing
        "Zg",           // padding missing
        "Zg=",          // padding short
        "Zg===",        // padding long
        "Z===",         // one character cannot hold a byte
        "Zg==Zm9v",     // padding inside
        "Zm=v",         // padding before a character
        "Zm9v-_8=",     // URL-safe alphabet
        "Zm9v*",        // outside the alphabet
        "Zh==",         // bits left over after the last byte
        "Zm9=",         // ditto, two bytes
        "====",
        "=",
    };
    for (const char* text : refused) EXPECT_EQ(Base64::decode(text), std::nullopt) << text;
    EXPECT_EQ(Base64::decode(std::string("Zm9v\0", 5)), std::nullopt);
}

}  // namespace
