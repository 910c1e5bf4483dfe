#include <gtest/gtest.h>

// Records are built from their leading fields; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "Switches/LuminexPortMap.h"

namespace {

using Luminex::MACEntry;
using Luminex::Snapshot;
using UniFi::PortLocation;

std::string mac(int n) {
    char buf[13];
    std::snprintf(buf, sizeof buf, "aabbcc%06x", n);
    return buf;
}

Snapshot gigacore(const char* name, const char* ownMAC) {
    Snapshot s;
    s.name = name;
    s.mac = ownMAC;
    return s;
}

// `count` other devices besides `device` on `port`.
void learn(Snapshot& s, std::int64_t port, const std::string& device, int count, int firstOther) {
    s.macTable.push_back({device, 1, port});
    for (int i = 0; i < count; ++i) s.macTable.push_back({mac(firstOther + i), 1, port});
}

TEST(LuminexPortMap, FewestDevicesWinsAndTiesKeepTheFirst) {
    const std::string device = mac(0xfff);
    Snapshot a = gigacore("A", "0000000000aa");
    learn(a, 24, device, 29, 100);
    Snapshot b = gigacore("B", "0000000000bb");
    learn(b, 3, device, 0, 0);
    EXPECT_EQ(Luminex::portMap({a, b}).at(device).switchName, "B");
    EXPECT_EQ(Luminex::portMap({b, a}).at(device).switchName, "B");

    Snapshot c = gigacore("C", "0000000000cc");
    learn(c, 1, device, 1, 200);
    Snapshot d = gigacore("D", "0000000000dd");
    learn(d, 2, device, 1, 300);
    EXPECT_EQ(Luminex::portMap({c, d}).at(device).switchName, "C");
    EXPECT_EQ(Luminex::portMap({d, c}).at(device).switchName, "D");

    Snapshot crowdedOnly = gigacore("E", "0000000000ee");
    learn(crowdedOnly, 9, device, 39, 400);  // 40 devices, and nowhere else
    EXPECT_EQ(Luminex::portMap({crowdedOnly}).at(device).port, 9);

    // Duplicate entries of one MAC count once on their port.
    Snapshot twice = gigacore("F", "0000000000ff");
    twice.macTable = {{mac(1), 1, 6}, {mac(2), 1, 6}, {mac(1), 1, 5}, {mac(1), 2, 5}};
    EXPECT_EQ(Luminex::portMap({twice}).at(mac(1)).port, 5);
}

TEST(LuminexPortMap, OwnMACsAndUplinks) {
    Snapshot a = gigacore("A", "0000000000aa");
    a.macTable = {{"0000000000bb", 1, 1}, {mac(1), 1, 1}, {mac(2), 1, 24}, {mac(3), 1, 24}, {mac(4), 1, 25}};
    a.neighbors[24] = Luminex::Neighbor{"B", "00:00:00:00:00:BB"};
    a.neighbors[25] = Luminex::Neighbor{"Other", "00:00:00:00:00:99"};  // not a listed switch
    Snapshot b = gigacore("B", "0000000000bb");
    b.macTable = {{"0000000000aa", 1, 7}, {mac(2), 1, 7}};
    const auto map = Luminex::portMap({a, b});
    EXPECT_FALSE(map.contains("0000000000aa"));
    EXPECT_FALSE(map.contains("0000000000bb"));
    EXPECT_EQ(map.at(mac(1)).port, 1);  // alone on port 1: the switch's own MAC does not count
    EXPECT_EQ(map.at(mac(2)).switchName, "B");
    EXPECT_FALSE(map.contains(mac(3)));
    EXPECT_EQ(map.at(mac(4)).port, 25);
    EXPECT_TRUE(Luminex::portMap({}).empty());
    EXPECT_TRUE(Luminex::nameMap({}).empty());
}

TEST(LuminexPortMap, LocationFields) {
    Snapshot s = gigacore("GC", "0000000000aa");
    Luminex::Port p;
    p.id = 3;
    p.legend = "Cam";
    p.linkState = "1gbps fdx";
    s.ports = {p};
    Luminex::PoE poe;
    poe.ports = {Luminex::PoEPort{3, true, std::nullopt, "sourcing", "4", 4500},
                 Luminex::PoEPort{4, false, std::nullopt, "searching"},
                 Luminex::PoEPort{5, std::nullopt, std::nullopt, "error"},
                 Luminex::PoEPort{6}};
    s.poe = poe;
    s.macTable = {{mac(3), 1, 3}, {mac(4), 1, 4}, {mac(5), 1, 5}, {mac(6), 1, 6}, {mac(7), 1, 7}};
    const auto map = Luminex::portMap({s});
    EXPECT_EQ(map.at(mac(3)), (PortLocation{"GC", "0000000000aa", 3, "Cam", false, true, 1000, "UP", "4", true, 4.5}));
    EXPECT_EQ(map.at(mac(4)),
              (PortLocation{"GC", "0000000000aa", 4, std::nullopt, false, std::nullopt, std::nullopt, "DOWN", std::nullopt, false}));
    EXPECT_EQ(map.at(mac(5)).poeState, "LIMITED");
    EXPECT_EQ(map.at(mac(6)).poeState, "DOWN");
    EXPECT_EQ(map.at(mac(7)), (PortLocation{"GC", "0000000000aa", 7}));
}

TEST(LuminexNameMap, LaterWrites) {
    Snapshot a = gigacore("A", "0000000000aa");
    a.neighbors[1] = Luminex::Neighbor{"Neighbour", "00:00:00:00:00:bb"};
    a.neighbors[2] = Luminex::Neighbor{"No MAC", "host.local"};
    a.neighbors[3] = Luminex::Neighbor{std::nullopt, "00:00:00:00:00:cc"};
    Snapshot b = gigacore("B", "0000000000bb");
    b.neighbors[1] = Luminex::Neighbor{"A by B", "0000.0000.00aa"};
    const auto names = Luminex::nameMap({a, b});
    EXPECT_EQ(names.at("0000000000aa"), "A by B");
    EXPECT_EQ(names.at("0000000000bb"), "B");
    EXPECT_EQ(names.size(), 2u);
}

}  // namespace
