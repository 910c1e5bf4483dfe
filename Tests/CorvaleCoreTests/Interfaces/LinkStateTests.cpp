#include <gtest/gtest.h>

#include "Support/Fixtures.h"
#include "Interfaces/LinkState.h"
#include "Interfaces/ServiceInfo.h"
#include "Support/TestPrinters.h"

namespace {

using Kind = LinkState::Kind;

TEST(IfconfigInfoParse, Fixtures) {
    EXPECT_EQ(IfconfigInfo::parse(toolFixture("ifconfig-en7.txt")),
              (IfconfigInfo{true, true, "1000baseT <full-duplex>", {"192.168.1.20", "10.200.0.5"}, "a4:83:e7:12:34:56"}));
    EXPECT_EQ(IfconfigInfo::parse(toolFixture("ifconfig-en8-nolink.txt")),
              (IfconfigInfo{true, false, "none", {}, "a4:83:e7:00:00:08"}));
    EXPECT_EQ(IfconfigInfo::parse(toolFixture("ifconfig-missing.txt")), IfconfigInfo{});
}

TEST(IfconfigInfoParse, Cases) {
    const struct {
        const char* name;
        std::string output;
        IfconfigInfo expected;
    } cases[] = {
        {"empty output", "", {false, {}, {}, {}, {}}},
        {"does not exist anywhere wins over addresses", "\tinet 10.0.0.1 netmask 0xff000000\nen9 does not exist\n",
         {false, {}, {}, {}, {}}},
        {"only blank lines", "\n\n", {true, {}, {}, {}, {}}},
        {"no status line leaves link absent", "\tinet 10.0.0.1 netmask 0xff000000\n",
         {true, std::nullopt, {}, {"10.0.0.1"}, {}}},
        {"status other than active", "\tstatus: inactive\n", {true, false, {}, {}, {}}},
        {"status with a carriage return is not active", "\tstatus: active\r\n", {true, false, {}, {}, {}}},
        {"status with other spaces around", "\u00A0status: active\u3000\n", {true, true, {}, {}, {}}},
        {"later status overwrites", "status: active\nstatus: inactive\n", {true, false, {}, {}, {}}},
        {"media without parentheses", "\tmedia: autoselect\n", {true, {}, std::nullopt, {}, {}}},
        {"media with reversed parentheses", "\tmedia: a) b (c\n", {true, {}, std::nullopt, {}, {}}},
        {"media from the first ( to the last )", "\tmedia: autoselect (1000baseT <full-duplex>) (x)\n",
         {true, {}, "1000baseT <full-duplex>) (x", {}, {}}},
        {"media keeps an earlier value when unreadable", "\tmedia: x (100baseTX)\n\tmedia: none\n",
         {true, {}, "100baseTX", {}, {}}},
        {"empty parentheses", "\tmedia: autoselect ()\n", {true, {}, "", {}, {}}},
        {"ether takes the second word", "\tether   a4:83:e7:12:34:56  extra\n",
         {true, {}, {}, {}, "a4:83:e7:12:34:56"}},
        {"a bare ether is no ether line once trimmed", "\tether a4:83:e7:12:34:56\n\tether \t\n",
         {true, {}, {}, {}, "a4:83:e7:12:34:56"}},
        {"ether with only a carriage return after it", "\tether a4:83:e7:12:34:56\n\tether \r\n", {true, {}, {}, {}, "\r"}},
        {"inet6 lines are not addresses", "\tinet6 fe80::1%en0 prefixlen 64\n\tinet 169.254.1.1\n",
         {true, {}, {}, {"169.254.1.1"}, {}}},
        {"inet without an address", "\tinet \n", {true, {}, {}, {}, {}}},
        {"inet addresses accumulate in order", "inet 10.0.0.2\ninet 10.0.0.1\n",
         {true, {}, {}, {"10.0.0.2", "10.0.0.1"}, {}}},
        {"prefixes are case-sensitive", "\tStatus: active\n\tINET 10.0.0.1\n", {true, {}, {}, {}, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(IfconfigInfo::parse(c.output), c.expected) << c.name;
}

TEST(IfconfigInfo, SpeedLabelAndDuplex) {
    const struct {
        std::optional<std::string> media;
        std::optional<std::string> label;
        bool halfDuplex;
    } cases[] = {
        {std::nullopt, std::nullopt, false},
        {"none", "none", false},
        {"10GbaseT <full-duplex>", "10 Gb/s", false},
        {"10Gbase-SR", "10 Gb/s", false},
        {"5GBASE-T", "5 Gb/s", false},
        {"5000baseT", "5 Gb/s", false},
        {"2500Base-T <full-duplex>", "2.5 Gb/s", false},
        {"1000baseT <full-duplex,flow-control>", "1 Gb/s", false},
        {"100baseTX <half-duplex>", "100 Mb/s \u00B7 half duplex", true},
        {"10baseT/UTP <HALF-DUPLEX>", "10 Mb/s \u00B7 half duplex", true},
        {"autoselect <half-duplex>", "autoselect <half-duplex>", true},
        {"Weird Media", "Weird Media", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        IfconfigInfo info{true, true, c.media, {}, {}};
        EXPECT_EQ(info.speedLabel(), c.label) << c.media.value_or("(absent)");
        EXPECT_EQ(info.isHalfDuplex(), c.halfDuplex) << c.media.value_or("(absent)");
    }
    // A known speed takes a locale's decimal comma; a media text of its own stays as it is.
    {
        const IfconfigInfo fast{true, true, "2500Base-T <full-duplex>", {}, {}};
        EXPECT_EQ(fast.speedLabel(","), "2,5 Gb/s");
        const IfconfigInfo odd{true, true, "Media 2.5", {}, {}};
        EXPECT_EQ(odd.speedLabel(","), "Media 2.5");
    }
    // A media line without parentheses gives no speed at all.
    EXPECT_EQ(IfconfigInfo::parse("\tmedia: autoselect\n").speedLabel(), std::nullopt);
}

TEST(LinkState, Evaluate) {
    const IfconfigInfo missing = IfconfigInfo::parse("ifconfig: interface en9 does not exist\n");
    const IfconfigInfo down{true, false, "none", {"10.0.0.1"}, {}};
    const IfconfigInfo upNoAddress{true, true, {}, {}, {}};
    const IfconfigInfo mixed{true, true, {}, {"169.254.10.20", "192.168.1.20"}, {}};
    const IfconfigInfo linkLocalOnly{true, true, {}, {"169.254.10.20", "169.254.1.1"}, {}};
    const IfconfigInfo noStatus{true, std::nullopt, {}, {"10.0.0.7"}, {}};
    const struct {
        const char* name;
        bool enabled, hasDevice;
        std::optional<IfconfigInfo> hardware;
        std::optional<std::string> configuredIP;
        LinkState expected;
    } cases[] = {
        {"disabled beats everything", false, true, mixed, "10.1.2.3", {Kind::disabled, {}}},
        {"disabled without anything", false, false, std::nullopt, std::nullopt, {Kind::disabled, {}}},
        {"missing adapter ignores the configured address", true, true, missing, "10.1.2.3", {Kind::adapterMissing, {}}},
        {"no link", true, true, down, "10.0.0.1", {Kind::noLink, {}}},
        {"link without address", true, true, upNoAddress, "10.0.0.1", {Kind::noAddress, {}}},
        {"first routable address", true, true, mixed, std::nullopt, {Kind::connected, "192.168.1.20"}},
        {"link-local only", true, true, linkLocalOnly, "10.0.0.1", {Kind::selfAssigned, "169.254.10.20"}},
        {"one link-local address", true, true, IfconfigInfo{true, true, {}, {"169.254.10.20"}, {}}, std::nullopt,
         {Kind::selfAssigned, "169.254.10.20"}},
        {"no status line is not no link", true, true, noStatus, std::nullopt, {Kind::connected, "10.0.0.7"}},
        {"no device: configured address", true, false, std::nullopt, "10.1.2.3", {Kind::connected, "10.1.2.3"}},
        {"no device ignores hardware", true, false, missing, "10.1.2.3", {Kind::connected, "10.1.2.3"}},
        {"device without details", true, true, std::nullopt, "169.254.3.3", {Kind::selfAssigned, "169.254.3.3"}},
        {"nothing configured", true, false, std::nullopt, std::nullopt, {Kind::inactive, {}}},
        {"configured text is not validated", true, false, std::nullopt, "garbage", {Kind::connected, "garbage"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkState::evaluate(c.enabled, c.hasDevice, c.hardware, c.configuredIP), c.expected) << c.name;
}

TEST(LinkState, DerivedMembers) {
    const struct {
        Kind kind;
        const char* title;
        int rank;
        bool hasLink, isConnected;
    } cases[] = {
        {Kind::connected, "Connected", 0, true, true},
        {Kind::selfAssigned, "Self-assigned IP \u00B7 no DHCP", 1, true, false},
        {Kind::noAddress, "Link up \u00B7 no IP address", 2, true, false},
        {Kind::noLink, "No cable / no link", 3, false, false},
        {Kind::inactive, "Not connected", 4, false, false},
        {Kind::adapterMissing, "Adapter not plugged in", 5, false, false},
        {Kind::disabled, "Disabled", 6, false, false},
    };
    for (const auto& c : cases) {
        const LinkState state{c.kind, "10.0.0.1"};
        EXPECT_EQ(state.title(), c.title);
        EXPECT_EQ(state.sortRank(), c.rank) << c.title;
        EXPECT_EQ(state.hasLink(), c.hasLink) << c.title;
        EXPECT_EQ(state.isConnected(), c.isConnected) << c.title;
    }
    EXPECT_TRUE(LinkState::isLinkLocal("169.254.0.1"));
    EXPECT_TRUE(LinkState::isLinkLocal("169.254.garbage"));
    EXPECT_FALSE(LinkState::isLinkLocal("169.2540.0.1"));
    EXPECT_FALSE(LinkState::isLinkLocal(" 169.254.0.1"));
    // The payload counts only for the two cases that carry an address.
    EXPECT_NE((LinkState{Kind::connected, "10.0.0.1"}), (LinkState{Kind::connected, "10.0.0.2"}));
    EXPECT_NE((LinkState{Kind::connected, "10.0.0.1"}), (LinkState{Kind::selfAssigned, "10.0.0.1"}));
    EXPECT_EQ((LinkState{Kind::noLink, "a"}), (LinkState{Kind::noLink, "b"}));
}

ServiceInfo serviceWithState(const std::string& name, Kind kind) {
    ServiceInfo s{name, true, {}, {}, {}, {}};
    switch (kind) {
    case Kind::disabled: s.enabled = false; break;
    case Kind::connected: s.config = CurrentConfig{{}, "10.0.0.1", {}, {}, {}}; break;
    case Kind::noLink:
        s.device = "en1";
        s.hardware = IfconfigInfo{true, false, {}, {}, {}};
        break;
    default: break;
    }
    return s;
}

TEST(ServiceInfo, StateUsesDeviceHardwareAndConfig) {
    ServiceInfo s{"USB LAN", true, "en7", {}, CurrentConfig{{}, "10.9.9.9", {}, {}, {}},
                  IfconfigInfo::parse(toolFixture("ifconfig-missing.txt"))};
    EXPECT_EQ(s.state(), (LinkState{Kind::adapterMissing, {}}));
    s.hardware = IfconfigInfo::parse(toolFixture("ifconfig-en7.txt"));
    EXPECT_EQ(s.state(), (LinkState{Kind::connected, "192.168.1.20"}));
    s.device.reset();  // without a device the configured address decides
    EXPECT_EQ(s.state(), (LinkState{Kind::connected, "10.9.9.9"}));
    s.config.reset();
    EXPECT_EQ(s.state(), (LinkState{Kind::inactive, {}}));
}

TEST(ServiceInfo, SortedByLinkStateIsStable) {
    const std::vector<ServiceInfo> input{serviceWithState("A", Kind::noLink), serviceWithState("B", Kind::connected),
                                         serviceWithState("C", Kind::disabled), serviceWithState("D", Kind::connected),
                                         serviceWithState("E", Kind::inactive)};
    ASSERT_EQ(input[0].state().kind, Kind::noLink);
    const auto sorted = sortedByLinkState(input);
    std::vector<std::string> names;
    for (const auto& s : sorted) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "D", "A", "E", "C"}));
    EXPECT_EQ(input[0].name, "A");  // the input is left as it was
    EXPECT_TRUE(sortedByLinkState({}).empty());
}

}  // namespace
