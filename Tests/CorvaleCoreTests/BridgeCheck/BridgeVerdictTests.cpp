#include <gtest/gtest.h>

#include "BridgeCheck/BridgeVerdict.h"

namespace {

using Level = BridgeFinding::Level;

std::optional<std::string> makers(const std::string& mac) {
    if (mac == "00:1d:c1:00:00:01") return "Tarmisk GMBH";
    if (mac == "00:0e:dd:00:00:01") return "Veldran Audio LLC";
    return std::nullopt;
}
std::optional<std::string> nobody(const std::string&) { return std::nullopt; }

PortReport heard(long long frames) {
    PortReport report("en5");
    report.frameCount = frames;
    return report;
}

TEST(BridgeVerdict, NoTrafficIsTheOnlyFinding) {
    PortReport report = heard(0);
    report.vlanTags = {10};
    report.ptpSources = {{"00:1d:c1:00:00:01", "10.0.0.21"}};
    report.subnets = {{"10.0.1.0/24", 1}, {"10.0.2.0/24", 1}};
    EXPECT_EQ(BridgeVerdict::findings(report, "Stage", makers),
              (std::vector<BridgeFinding>{{Level::info, "No traffic heard on Stage",
                                           "Nothing arrived during the capture \u2014 check the cable, link, and that "
                                           "devices are powered."}}));
}

TEST(BridgeVerdict, EveryFindingOfOnePortInOrder) {
    PortReport report = heard(500);
    report.ptpSources = {{"00:1d:c1:00:00:01", "10.0.0.21"}, {"00:aa:bb:cc:dd:02", "10.0.0.22"},
                         {"00:0e:dd:00:00:01", "10.0.0.100"}};
    report.danteSignals = 40;
    report.subnets = {{"10.0.2.0/24", 4}, {"10.0.10.0/24", 1}, {"192.168.1.0/24", 0}};
    report.dhcpServers = {{"10.0.2.1", "00:aa:bb:cc:dd:02"}, {"10.0.10.1", "00:1d:c1:00:00:01"}};
    report.duplicateBroadcasts = 3;
    report.vlanTags = {200, 20, 3};
    const std::vector<BridgeFinding> expected{
        {Level::warning, "Dante / AES67 clock traffic on Stage",
         "PTP clock messages from 3 devices: 10.0.0.100 (Veldran Audio LLC), 10.0.0.21 (Tarmisk GMBH), 10.0.0.22 "
         "(00:aa:bb:cc:dd:02). If Stage shouldn't carry audio-network traffic, another network may be bridged onto "
         "it."},
        {Level::warning, "2 subnets talking on one wire",
         "Devices from 10.0.10.0/24, 10.0.2.0/24 are all on Stage. Fine if intended \u2014 otherwise two networks may "
         "be joined."},
        {Level::warning, "2 DHCP servers answering",
         "10.0.10.1 (Tarmisk GMBH), 10.0.2.1 (00:aa:bb:cc:dd:02). Two networks with their own DHCP servers are "
         "probably bridged."},
        {Level::warning, "Duplicate broadcasts (possible loop)",
         "3 broadcasts arrived twice within 5 ms \u2014 typical when a device bridges two ports that both lead to the "
         "same switch."},
        {Level::info, "Tagged VLAN traffic on Stage", "802.1Q tags seen: 3, 20, 200. This port is on a trunk."},
    };
    EXPECT_EQ(BridgeVerdict::findings(report, "Stage", makers), expected);
}

TEST(BridgeVerdict, ThresholdsAndPlurals) {
    const struct {
        const char* label;
        std::function<void(PortReport&)> change;
        std::vector<BridgeFinding> expected;
    } cases[] = {
        {"heard, nothing remarkable", [](PortReport&) {}, {}},
        {"one PTP source", [](PortReport& r) { r.ptpSources = {{"00:aa:bb:cc:dd:02", "10.0.0.22"}}; },
         {{Level::warning, "Dante / AES67 clock traffic on A",
           "PTP clock messages from 1 device: 10.0.0.22 (00:aa:bb:cc:dd:02). If A shouldn't carry audio-network "
           "traffic, another network may be bridged onto it."}}},
        {"Dante signals alone", [](PortReport& r) { r.danteSignals = 1; },
         {{Level::info, "Dante devices advertising on A", "1 Dante discovery/control packet seen."}}},
        {"several Dante signals", [](PortReport& r) { r.danteSignals = 7; },
         {{Level::info, "Dante devices advertising on A", "7 Dante discovery/control packets seen."}}},
        {"one subnet", [](PortReport& r) { r.subnets = {{"10.0.1.0/24", 5}}; }, {}},
        {"one DHCP server", [](PortReport& r) { r.dhcpServers = {{"10.0.0.1", "00:aa:bb:cc:dd:02"}}; }, {}},
        {"two duplicate broadcasts", [](PortReport& r) { r.duplicateBroadcasts = 2; }, {}},
        {"one tag", [](PortReport& r) { r.vlanTags = {0}; },
         {{Level::info, "Tagged VLAN traffic on A", "802.1Q tags seen: 0. This port is on a trunk."}}},
    };
    for (const auto& c : cases) {
        PortReport report = heard(1);
        c.change(report);
        EXPECT_EQ(BridgeVerdict::findings(report, "A", nobody), c.expected) << c.label;
    }
}

struct Pair {
    PortReport a = heard(10);
    PortReport b = heard(10);
    std::optional<std::string> ipA = "10.0.1.1";
    std::optional<std::string> ipB = "10.0.2.1";
};

TEST(BridgeVerdict, CompareTwoPorts) {
    const std::string separateTitle = "Stage and Office look separate";
    const std::string separateDetail = "Test broadcasts didn't cross and no device appeared on both.";
    const auto crossed = [](const std::string& direction) {
        return BridgeFinding{Level::bridged, "Bridged: Stage and Office are the same network",
                             "A test broadcast crossed " + direction +
                                 ". Something is joining these two networks at layer 2."};
    };
    const struct {
        const char* label;
        std::function<void(Pair&)> change;
        std::vector<BridgeFinding> expected;
    } cases[] = {
        {"separate", [](Pair&) {}, {{Level::info, separateTitle, separateDetail}}},
        {"both directions", [](Pair& p) { p.a.markersFrom = {{"10.0.2.1", 12}}; p.b.markersFrom = {{"10.0.1.1", 1}}; },
         {crossed("in both directions")}},
        {"A to B", [](Pair& p) { p.b.markersFrom = {{"10.0.1.1", 3}}; }, {crossed("from Stage to Office")}},
        {"B to A", [](Pair& p) { p.a.markersFrom = {{"10.0.2.1", 3}}; }, {crossed("from Office to Stage")}},
        {"a zero count is no crossing", [](Pair& p) { p.b.markersFrom = {{"10.0.1.1", 0}}; },
         {{Level::info, separateTitle, separateDetail}}},
        {"markers from another address", [](Pair& p) { p.b.markersFrom = {{"10.0.9.9", 4}}; },
         {{Level::info, separateTitle, separateDetail}}},
        {"B's markers without B's address", [](Pair& p) { p.ipB.reset(); p.a.markersFrom = {{"10.0.2.1", 3}}; }, {}},
        {"A without an address", [](Pair& p) { p.ipA.reset(); }, {}},
        {"B heard nothing", [](Pair& p) { p.b.frameCount = 0; }, {}},
        {"crossing and a shared device",
         [](Pair& p) {
             p.b.markersFrom = {{"10.0.1.1", 3}};
             p.a.devices = {{"00:1d:c1:00:00:01", {"10.0.1.50"}}};
             p.b.devices = {{"00:1d:c1:00:00:01", {"10.0.2.50", "10.0.1.50"}}};
         },
         {crossed("from Stage to Office"),
          {Level::bridged, "1 device seen on both Stage and Office",
           "The same hardware address is talking on both networks: Tarmisk GMBH 00:1d:c1:00:00:01 (10.0.1.50, "
           "10.0.2.50). If it's one device, it's the likely bridge."}}},
        {"shared device without addresses, unknown maker",
         [](Pair& p) {
             p.ipA.reset();
             p.a.devices = {{"00:aa:bb:cc:dd:02", {}}, {"00:aa:bb:cc:dd:03", {}}};
             p.b.devices = {{"00:aa:bb:cc:dd:02", {}}};
         },
         {{Level::bridged, "1 device seen on both Stage and Office",
           "The same hardware address is talking on both networks: Unknown maker 00:aa:bb:cc:dd:02. If it's one "
           "device, it's the likely bridge."}}},
    };
    for (const auto& c : cases) {
        Pair p;
        c.change(p);
        EXPECT_EQ(BridgeVerdict::compare(p.a, "Stage", p.ipA, p.b, "Office", p.ipB, makers), c.expected) << c.label;
    }
}

TEST(BridgeVerdict, TwelveSharedDevicesListTheFirstEight) {
    Pair p;
    for (int i = 12; i >= 1; --i) {
        const std::string mac = "00:aa:bb:cc:dd:" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        p.a.devices[mac] = {};
        p.b.devices[mac] = {"10.0.0." + std::to_string(i)};
    }
    const auto findings = BridgeVerdict::compare(p.a, "A", p.ipA, p.b, "B", p.ipB, nobody);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].title, "12 devices seen on both A and B");
    EXPECT_EQ(findings[0].detail,
              "The same hardware address is talking on both networks: Unknown maker 00:aa:bb:cc:dd:01 (10.0.0.1); "
              "Unknown maker 00:aa:bb:cc:dd:02 (10.0.0.2); Unknown maker 00:aa:bb:cc:dd:03 (10.0.0.3); Unknown maker "
              "00:aa:bb:cc:dd:04 (10.0.0.4); Unknown maker 00:aa:bb:cc:dd:05 (10.0.0.5); Unknown maker "
              "00:aa:bb:cc:dd:06 (10.0.0.6); Unknown maker 00:aa:bb:cc:dd:07 (10.0.0.7); Unknown maker "
              "00:aa:bb:cc:dd:08 (10.0.0.8). If it's one device, it's the likely bridge.");
}

TEST(BridgeVerdict, Overall) {
    EXPECT_EQ(BridgeVerdict::overall({}), Level::info);
    EXPECT_EQ(BridgeVerdict::overall({{Level::info, "", ""}, {Level::warning, "", ""}}), Level::warning);
    EXPECT_EQ(BridgeVerdict::overall({{Level::info, "", ""}, {Level::bridged, "", ""}, {Level::warning, "", ""}}),
              Level::bridged);
    EXPECT_EQ(BridgeFinding::levelFromRaw(2), Level::bridged);
    EXPECT_EQ(BridgeFinding::levelFromRaw(3), std::nullopt);
    EXPECT_EQ(BridgeFinding::levelFromRaw(-1), std::nullopt);
}

}  // namespace
