#include <gtest/gtest.h>

#include "Foundation/IPv4.h"

namespace {

struct ParseCase {
    const char* text;
    std::optional<std::uint32_t> value;
};

TEST(IPv4, Parse) {
    const ParseCase cases[] = {
        {" 192.168.1.10\t", 0xC0A8010A},
        {"192.168.1.10\n", std::nullopt},  // a line break is not white space
        {"\u00A010.0.0.1\u2003", 0x0A000001},
        {"10..0.1", std::nullopt},
        {"10.0.0", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {"255.255.255.255", 0xFFFFFFFF},
        {"0.0.0.0", 0},
        {"256.1.1.1", std::nullopt},
        {"+1.1.1.1", std::nullopt},
        {"-1.1.1.1", std::nullopt},
        {"08.09.010.0", 0x08090A00},
        {"192.168.001.010", 0xC0A8010A},
        {"0001.1.1.1", std::nullopt},
        {"1.2.3.\u0664", std::nullopt},  // digits of other scripts are not digits here
        {"1. 2.3.4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IPv4::parse(c.text), c.value) << c.text;
        EXPECT_EQ(IPv4::isValid(c.text), c.value.has_value()) << c.text;
    }
    EXPECT_EQ(IPv4::format(*IPv4::parse("192.168.001.010")), "192.168.1.10");
}

TEST(IPv4, PrefixLengthAndMaskValue) {
    EXPECT_EQ(IPv4::prefixLength("255.255.255.128"), 25);
    EXPECT_EQ(IPv4::prefixLength("0.0.0.0"), 0);
    EXPECT_EQ(IPv4::prefixLength("255.255.255.255"), 32);
    EXPECT_EQ(IPv4::prefixLength("255.255.0.255"), std::nullopt);
    EXPECT_EQ(IPv4::prefixLength("24"), std::nullopt);
    EXPECT_EQ(IPv4::prefixLength("/24"), std::nullopt);
    EXPECT_EQ(IPv4::maskValue(0), 0u);
    EXPECT_EQ(IPv4::format(IPv4::maskValue(8)), "255.0.0.0");
    EXPECT_EQ(IPv4::format(IPv4::maskValue(24)), "255.255.255.0");
    EXPECT_EQ(IPv4::maskValue(32), 0xFFFFFFFFu);
}

TEST(IPv4, NormalizeMask) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"24", "255.255.255.0"},
        {"/24", "255.255.255.0"},
        {" /24\t", "255.255.255.0"},
        {"8", "255.0.0.0"},
        {"08", "255.0.0.0"},
        {"0", "0.0.0.0"},
        {"/0", "0.0.0.0"},
        {"32", "255.255.255.255"},
        {"255.255.255.000", "255.255.255.0"},
        {"/255.255.0.0", "255.255.0.0"},
        {"255.255.255.252", "255.255.255.252"},
        {"33", std::nullopt},
        {"/33", std::nullopt},
        {"99", std::nullopt},
        {"024", std::nullopt},
        {"255.0.255.0", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"//24", std::nullopt},
        {"/ 24", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IPv4::normalizeMask(text), expected) << text;
}

TEST(IPv4, SameSubnet) {
    EXPECT_TRUE(IPv4::sameSubnet("192.168.1.10", "192.168.1.200", "255.255.255.0"));
    EXPECT_FALSE(IPv4::sameSubnet("192.168.1.10", "192.168.1.200", "24"));
    EXPECT_FALSE(IPv4::sameSubnet("192.168.1.10", "192.168.2.10", "255.255.255.0"));
    // A non-contiguous mask still compares the masked bits.
    EXPECT_TRUE(IPv4::sameSubnet("10.1.2.3", "10.9.2.7", "255.0.255.0"));
    EXPECT_FALSE(IPv4::sameSubnet("bad", "10.0.0.1", "255.0.0.0"));
}

}  // namespace
