#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/NetgearPortMap.h"

namespace NetgearPortMapTests {

namespace {

using Netgear::FDBEntry;
using Netgear::SwitchSnapshot;
using UniFi::PortLocation;

std::string mac(int n) {
    char buf[13];
    std::snprintf(buf, sizeof buf, "aabbcc%06x", n);
    return buf;
}

Netgear::Port port(std::int64_t id) {
    Netgear::Port p;
    p.id = id;
    return p;
}

// A switch whose `port` has learnt `count` other devices besides `device`.
SwitchSnapshot crowded(const char* name, const char* ownMAC, std::int64_t portNumber, int count, const std::string& device,
                       int firstOther) {
    SwitchSnapshot s{name, ownMAC, {port(portNumber)}, {}};
    s.fdb.push_back({device, portNumber, 1, true});
    for (int i = 0; i < count; ++i) s.fdb.push_back({mac(firstOther + i), portNumber, 1, true});
    return s;
}

TEST(NetgearPortMap, FewestDevicesWinsWhicheverSwitchComesFirst) {
    const std::string device = mac(0xfff);
    const SwitchSnapshot a = crowded("A", "0000000000aa", 5, 0, device, 100);
    const SwitchSnapshot b = crowded("B", "0000000000bb", 24, 29, device, 200);
    for (const auto& list : {std::vector{a, b}, std::vector{b, a}}) {
        const auto map = Netgear::portMap(list);
        EXPECT_EQ(map.at(device).switchName, "A");
        EXPECT_EQ(map.at(device).port, 5);
    }
    // Equal counts: the location found first stays.
    const SwitchSnapshot c = crowded("C", "0000000000cc", 1, 2, device, 300);
    const SwitchSnapshot d = crowded("D", "0000000000dd", 2, 2, device, 400);
    EXPECT_EQ(Netgear::portMap({c, d}).at(device).switchName, "C");
    EXPECT_EQ(Netgear::portMap({d, c}).at(device).switchName, "D");
}

TEST(NetgearPortMap, LearntEntriesOwnMACsAndUplinks) {
    SwitchSnapshot a{"A", "0000000000aa", {port(1), port(2), port(24)}, {}};
    a.ports[2].neighbor = Netgear::Neighbor{"B", std::nullopt, "00:00:00:00:00:BB"};
    a.fdb = {
        {mac(1), 1, 1, false},         // not learnt: neither located nor counted
        {mac(2), 1, 1, true},
        {"0000000000bb", 2, 1, true},  // the other switch's own MAC
        {mac(3), 24, 1, true},         // behind the uplink to B
        {mac(4), 24, 1, true},
        {mac(5), 9, 1, true},          // a port the list does not hold
    };
    SwitchSnapshot b{"B", "0000000000bb", {port(3)}, {{mac(3), 3, 1, true}, {mac(6), 3, 1, true}, {"0000000000aa", 3, 1, true}}};
    const auto map = Netgear::portMap({a, b});
    EXPECT_FALSE(map.contains(mac(1)));
    EXPECT_EQ(map.at(mac(2)).port, 1);
    EXPECT_FALSE(map.contains("0000000000bb"));
    EXPECT_FALSE(map.contains("0000000000aa"));
    EXPECT_EQ(map.at(mac(3)).switchName, "B");  // 2 devices on B port 3, none taken on A's uplink
    EXPECT_FALSE(map.contains(mac(4)));
    EXPECT_EQ(map.at(mac(5)), (PortLocation{"A", "0000000000aa", 9}));
    EXPECT_EQ(map.size(), 4u);  // 2, 3, 5, 6
}

TEST(NetgearPortMap, FewerDevicesBehindAnUplinkDoNotWin) {
    // Port 24 leads to B (its chassis ID written in dotted groups) with 3 devices, port 5 has 4.
    SwitchSnapshot a{"A", "0000000000aa", {port(5), port(24)}, {}};
    a.ports[1].neighbor = Netgear::Neighbor{std::nullopt, std::nullopt, "0000.0000.00bb"};
    a.fdb = {{mac(10), 24, 1, true}, {mac(11), 24, 1, true}, {mac(12), 24, 1, true},
             {mac(10), 5, 1, true},  {mac(13), 5, 1, true},  {mac(14), 5, 1, true}, {mac(15), 5, 1, true}};
    const auto map = Netgear::portMap({a, SwitchSnapshot{"B", "0000000000bb", {}, {}}});
    EXPECT_EQ(map.at(mac(10)).port, 5);
}

TEST(NetgearPortMap, LocationFields) {
    struct Case {
        std::optional<std::int64_t> code;
        std::optional<std::string> state;
    };
    const Case cases[] = {{2, "UP"},      {3, "DOWN"},      {4, "LIMITED"}, {5, "LIMITED"}, {6, "DOWN"},
                          {7, "LIMITED"}, {0, "DOWN"},      {1, "DOWN"},    {8, "DOWN"},    {-1, "DOWN"},
                          {std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        Netgear::Port p = port(4);
        p.description = "Cam";
        p.linkUp = true;
        p.speedCode = 128;
        p.poeStatusCode = c.code;
        p.poeClassCode = 5;
        p.poeEnabled = true;
        p.poeMilliwatts = 4500;
        const auto map = Netgear::portMap({SwitchSnapshot{"A", "0000000000aa", {p}, {{mac(1), 4, std::nullopt, true}}}});
        EXPECT_EQ(map.at(mac(1)),
                  (PortLocation{"A", "0000000000aa", 4, "Cam", false, true, 2500, c.state, "Class 4", true, 4.5}));
    }
}

TEST(NetgearNameMap, LaterWrites) {
    SwitchSnapshot a{"A", "0000000000aa", {port(1), port(2), port(3)}, {}};
    a.ports[0].neighbor = Netgear::Neighbor{"Neighbour of A", std::nullopt, "00:00:00:00:00:bb"};
    a.ports[1].neighbor = Netgear::Neighbor{"", std::nullopt, "00:00:00:00:00:cc"};
    a.ports[2].neighbor = Netgear::Neighbor{"host", std::nullopt, "sw-c.local"};
    SwitchSnapshot b{"B", "0000000000bb", {port(1)}, {}};
    b.ports[0].neighbor = Netgear::Neighbor{"Called A by B", std::nullopt, "00-00-00-00-00-AA"};
    const auto names = Netgear::nameMap({a, b});
    EXPECT_EQ(names.at("0000000000bb"), "B");              // the later switch's own name
    EXPECT_EQ(names.at("0000000000aa"), "Called A by B");  // a later neighbour replaces a switch name
    EXPECT_EQ(names.size(), 2u);
}

TEST(NetgearDiscovery, ServiceNames) {
    struct Case {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"M4250-26G4F-PoE+ (Rack 1)", true}, {"m4300 52G", true},       {"M4350\tx", true},
        {"M4500-48XF8C", true},              {"M4350\u00A0x", true},    {"M4250", false},
        {"NETGEAR M4250-10G2F", false},      {"M4100-26G", false},      {"M4250_x", false},
        {"M42500-x", false},                 {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Netgear::looksLikeAVLine(c.name), c.expected) << c.name;
}

TEST(NetgearPortsLeadingTo, Set) {
    const std::vector<FDBEntry> fdb = {{mac(1), 3, 1, true}, {mac(1), 25, 1, false}, {mac(2), 4, 1, true}};
    EXPECT_EQ(Netgear::ports({mac(1)}, fdb), (std::set<std::int64_t>{3, 25}));
    EXPECT_TRUE(Netgear::ports({}, fdb).empty());
    EXPECT_TRUE(Netgear::ports({"aa:bb:cc:00:00:01"}, fdb).empty());
}

}  // namespace

}  // namespace NetgearPortMapTests
