#include <gtest/gtest.h>

#include "BridgeCheck/DanteReach.h"
#include "Console/WakeOnLAN.h"

namespace {

std::vector<std::uint8_t> expectedPacket(std::vector<std::uint8_t> address) {
    std::vector<std::uint8_t> out(6, 0xFF);
    for (int i = 0; i < 16; ++i) out.insert(out.end(), address.begin(), address.end());
    return out;
}

TEST(WakeOnLAN, AcceptedForms) {
    const auto expected = expectedPacket({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    const char* forms[] = {
        "00:1a:2B:3c:4D:5e",  // the worked example, mixed case
        "00:1A:2B:3C:4D:5E",
        "00:1a:2b:3c:4d:5e",
        "00-1A-2B-3C-4D-5E",
        "001A.2B3C.4D5E",
        "001A2B3C4D5E",
        " 00 1A 2B 3C 4D 5E \n",       // a trailing line feed
        "Port 00:1A:2B:3C:4D:5E ZZ",   // words made only of the letters G to Z are dropped
        "00:1A:2B:3C:4D:5E\u00E9\u2014",  // non-ASCII characters are not digits
    };
    for (const char* text : forms) {
        const auto packet = WakeOnLAN::packet(text);
        ASSERT_TRUE(packet) << text;
        EXPECT_EQ(*packet, expected) << text;
        EXPECT_EQ(packet->size(), WakeOnLAN::packetSize);
    }
}

TEST(WakeOnLAN, RejectedForms) {
    const char* forms[] = {
        "",
        "0:1A:2B:3C:4D:5E",          // eleven digits: a missing leading zero
        "0x001A2B3C4D5E",           // thirteen: the 0 of 0x counts
        "00:1A:2B:3C:4D:5E:6F",
        "00:1A:2B:3C:4D:5E (Office)",  // the word's hex letters count as digits
        "00:1A:2B:3C:4D:5E bad",
        "not a mac",
        "\uFF10\uFF10:1A:2B:3C:4D:5E",  // full-width digits are not hex digits
    };
    for (const char* text : forms) EXPECT_EQ(WakeOnLAN::packet(text), std::nullopt) << text;
}

TEST(WakeOnLAN, LayoutForEveryByteValue) {
    const auto packet = WakeOnLAN::packet("FF:00:80:7f:01:fe");
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->size(), 102u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ((*packet)[i], 0xFF);
    const std::uint8_t address[] = {0xFF, 0x00, 0x80, 0x7F, 0x01, 0xFE};
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 6; ++b) EXPECT_EQ((*packet)[6 + r * 6 + b], address[b]) << r << "/" << b;
}

TEST(DanteReach, AliasCommandLines) {
    EXPECT_EQ(DanteReach::addAlias("en7", "169.254.10.2", "255.255.0.0"),
              (CommandLine{"/sbin/ifconfig", "en7", "alias", "169.254.10.2", "netmask", "255.255.0.0"}));
    EXPECT_EQ(DanteReach::removeAlias("en7", "169.254.10.2"),
              (CommandLine{"/sbin/ifconfig", "en7", "-alias", "169.254.10.2"}));
    // Outside text stays one argument each, whatever it holds.
    EXPECT_EQ(DanteReach::addAlias("en0; rm", "1.2.3.4 up", ""),
              (CommandLine{"/sbin/ifconfig", "en0; rm", "alias", "1.2.3.4 up", "netmask", ""}));
}

}  // namespace
