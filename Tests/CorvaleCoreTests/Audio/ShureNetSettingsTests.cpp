// A receiver interface's network settings: reading replies, the interface list of a model, and checking
// and building a change.
#include <gtest/gtest.h>

#include "Audio/ShureWireless.h"

using namespace ShureWireless;
using Interface = NetSettings::Interface;

TEST(ShureNetSettings, ReadsReplies) {
    const std::string mac = "00:0E:DD:11:22:33";
    struct Case {
        std::vector<std::string> fields;
        std::optional<NetSettings> expected;
    };
    const std::vector<Case> cases = {
        {{"SC", "MANUAL", "192.168.001.050", "255.255.255.000", "192.168.001.001", mac},
         NetSettings{Interface::control, false, "192.168.1.50", "255.255.255.0", "192.168.1.1", mac}},
        {{"SC", "MANUAL", "192.168.001.050", "255.255.255.000", "000.000.000.000", mac},
         NetSettings{Interface::control, false, "192.168.1.50", "255.255.255.0", std::nullopt, mac}},
        {{"SC", "MANUAL", "192.168.001.050", "255.255.255.000", "192.168.001.001"},
         NetSettings{Interface::control, false, "192.168.1.50", "255.255.255.0", "192.168.1.1", ""}},
        {{"D2", "AUTO", "000.000.000.000", "000.000.000.000", "000.000.000.000"},
         NetSettings{Interface::danteSecondary, true, "0.0.0.0", "0.0.0.0", std::nullopt, ""}},
        {{"D1", "AUTO", "+10.-0.0.1", "255.0.0.0", "10.0.0.1", mac, "extra"},
         NetSettings{Interface::dantePrimary, true, "10.0.0.1", "255.0.0.0", "10.0.0.1", mac}},
        {{"SC", "auto", "1.2.3.4", "255.0.0.0", "0.0.0.0"}, std::nullopt},
        {{"sc", "AUTO", "1.2.3.4", "255.0.0.0", "0.0.0.0"}, std::nullopt},
        {{"SC", "AUTO", "192.168.1", "255.0.0.0", "0.0.0.0"}, std::nullopt},
        {{"SC", "AUTO", "192.168.1.300", "255.0.0.0", "0.0.0.0"}, std::nullopt},
        {{"SC", "AUTO", "na", "na", "na"}, std::nullopt},
        {{"SC", "AUTO", "1.2.3.4", "255.0.0.0", "1..2.3"}, std::nullopt},
        {{"SC", "AUTO", "1.2.3.4", "255.0.0.0"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetSettings::fromFields(c.fields), c.expected) << testing::PrintToString(c.fields);
}

TEST(ShureNetSettings, InterfacesOfAModel) {
    const std::vector<Interface> controlOnly{Interface::control};
    const std::vector<Interface> all{Interface::control, Interface::dantePrimary, Interface::danteSecondary};
    for (const char* model : {"ULXD4", "ulxd4", "ULXD4-X"}) EXPECT_EQ(netInterfaces(model), controlOnly) << model;
    for (const char* model : {"ULXD4D", "ULXD4Q", "ulxd4q", "AD4Q", "", "QLXD4"}) EXPECT_EQ(netInterfaces(model), all) << model;

    EXPECT_EQ(getNet(Interface::dantePrimary), "< GET NET_SETTINGS D1 >");
    EXPECT_EQ(label(Interface::control), "Shure Control");
    EXPECT_EQ(label(Interface::dantePrimary), "Dante Primary");
    EXPECT_EQ(label(Interface::danteSecondary), "Dante Secondary");
    EXPECT_EQ(fromRaw<Interface>("D2"), Interface::danteSecondary);
    EXPECT_FALSE(fromRaw<Interface>("d2"));
}

TEST(ShureNetSettings, ChecksAndBuildsChanges) {
    struct Case {
        Interface interface;
        bool dhcp;
        const char* ip;
        const char* mask;
        const char* gateway;
        NetChange expected;
    };
    const std::vector<Case> cases = {
        {Interface::control, true, "rubbish", "x", "y", std::string("< SET NET_SETTINGS SC AUTO na na na >")},
        {Interface::danteSecondary, true, "", "", "", std::string("< SET NET_SETTINGS D2 AUTO na na na >")},
        {Interface::control, false, " 10.0.0.5 ", "/24", "", std::string("< SET NET_SETTINGS SC MANUAL 10.0.0.5 255.255.255.0 0.0.0.0 >")},
        {Interface::control, false, "192.168.001.050", "255.255.255.0", "192.168.1.1",
         std::string("< SET NET_SETTINGS SC MANUAL 192.168.1.50 255.255.255.0 192.168.1.1 >")},
        {Interface::dantePrimary, false, "10.0.0.5", " 8", "\t0.0.0.0 ", std::string("< SET NET_SETTINGS D1 MANUAL 10.0.0.5 255.0.0.0 0.0.0.0 >")},
        {Interface::control, false, "10.0.0.5", "/30", "10.0.0.6", std::string("< SET NET_SETTINGS SC MANUAL 10.0.0.5 255.255.255.252 10.0.0.6 >")},
        {Interface::control, false, "10.0.0.5", "255.255.255.0", "10.0.0.001", std::string("< SET NET_SETTINGS SC MANUAL 10.0.0.5 255.255.255.0 10.0.0.1 >")},
        {Interface::control, false, "0.0.0.0", "/24", "", NetError::badIP},
        {Interface::control, false, "10.0.0", "/24", "", NetError::badIP},
        {Interface::control, false, "nonsense", "nonsense", "", NetError::badIP},
        {Interface::control, false, "10.0.0.5", "/31", "", NetError::badMask},
        {Interface::control, false, "10.0.0.5", "/32", "", NetError::badMask},
        {Interface::control, false, "10.0.0.5", "/7", "", NetError::badMask},
        {Interface::control, false, "10.0.0.5", "0.0.0.0", "", NetError::badMask},
        {Interface::control, false, "10.0.0.5", "255.0.255.0", "", NetError::badMask},
        {Interface::control, false, "10.0.0.5", "", "", NetError::badMask},
        {Interface::control, false, "10.0.0.5", "/24", "10.0.0.999", NetError::badGateway},
        {Interface::control, false, "10.0.0.5", "/24", "10.0.1.1", NetError::gatewayOutsideSubnet},
        {Interface::control, false, "10.0.0.5", "/24", "10.0.0.5", NetError::gatewayOutsideSubnet},
        // The gateway is compared as an address: with a leading zero it is still the receiver's own.
        {Interface::control, false, "10.0.0.5", "/24", "10.0.0.05", NetError::gatewayOutsideSubnet},
        {Interface::control, false, " 10.0.0.5", "/24", "010.000.000.005 ", NetError::gatewayOutsideSubnet},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setNet(c.interface, c.dhcp, c.ip, c.mask, c.gateway), c.expected)
            << c.ip << " / " << c.mask << " / " << c.gateway;
    }
}

TEST(ShureNetSettings, ErrorMessages) {
    EXPECT_EQ(description(NetError::badIP), "Enter a valid IP address.");
    EXPECT_EQ(description(NetError::badMask), "Enter a valid subnet mask (for example 255.255.255.0 or /24).");
    EXPECT_EQ(description(NetError::badGateway), "Enter a valid gateway, or leave it empty for none.");
    EXPECT_EQ(description(NetError::gatewayOutsideSubnet), "The gateway has to be in the same subnet as the IP address.");
}
