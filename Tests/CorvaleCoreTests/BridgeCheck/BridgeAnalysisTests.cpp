#include <gtest/gtest.h>

#include "BridgeCheck/BridgeAnalysis.h"
#include "BridgeCheck/CaptureFixtures.h"
#include "Foundation/Text.h"

namespace {

// Capture lines in the tool's format, built from their parts.
std::string arpRequest(double t, const std::string& src, const std::string& target, const std::string& sender) {
    return Text::formatFixed(t, 6) + " " + src + " > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 42: Request "
           "who-has " + target + " tell " + sender + ", length 28";
}
std::string arpReply(const std::string& src, const std::string& ip, const std::string& mac) {
    return "1.0 " + src + " > 00:aa:00:00:00:01, ethertype ARP (0x0806), length 42: Reply " + ip + " is-at " + mac +
           ", length 28";
}
std::string udp(const std::string& src, const std::string& dst, const std::string& from, const std::string& to,
                const std::string& info = "UDP, length 8") {
    return "1.0 " + src + " > " + dst + ", ethertype IPv4 (0x0800), length 60: " + from + " > " + to + ": " + info;
}
std::string tagged(const std::string& src, int tag) {
    return "1.0 " + src + " > ff:ff:ff:ff:ff:ff, ethertype 802.1Q (0x8100), length 64: vlan " + std::to_string(tag) +
           ", p 0, ethertype ARP (0x0806), Request who-has 10.0.20.1 tell 10.0.20.5, length 46";
}

const std::string laptop = "3c:22:fb:01:02:03";
const std::string router = "00:11:22:33:44:55";
const std::string group = "01:00:5e:00:00:fb";
const std::string broadcast = "ff:ff:ff:ff:ff:ff";

TEST(BridgeAnalysis, ReportOfWrittenFrames) {
    const auto report = BridgeAnalysis::report("en5", captureLines("stage-network.txt"), {"A4:83:E7:12:34:56"});
    PortReport expected("en5");
    expected.frameCount = 12;
    expected.devices = {{"00:11:22:33:44:55", {"192.168.1.1"}},  {"00:1b:2c:03:04:05", {}},
                        {"00:1d:c1:0a:0b:0c", {"192.168.1.30"}}, {"00:1d:c1:12:34:56", {"192.168.1.20"}},
                        {"3c:22:fb:01:02:03", {}}};
    expected.subnets = {{"192.168.1.0/24", 3}};
    expected.ptpSources = {{"00:1d:c1:12:34:56", "192.168.1.20"}};
    expected.danteSignals = 2;
    expected.dhcpServers = {{"192.168.1.1", "00:11:22:33:44:55"}};
    expected.vlanTags = {20};
    expected.markersFrom = {{"10.0.0.10", 1}, {"192.168.1.10", 1}};
    EXPECT_EQ(report, expected);
}

TEST(BridgeAnalysis, NothingReadable) {
    for (const auto& lines : {std::vector<std::string>{}, std::vector<std::string>{"", "garbage", "1 2 3 4 5"}}) {
        const auto report = BridgeAnalysis::report("en0", lines, {});
        EXPECT_EQ(report, PortReport("en0"));
    }
}

TEST(BridgeAnalysis, OwnFramesKeepOnlyTheirTagsAndTestBroadcasts) {
    // The own address given with single digits matches frames printed with two.
    const std::set<std::string> own{"0:1B:2C:3:4:5"};
    const std::string me = "00:1b:2c:03:04:05";
    const auto report = BridgeAnalysis::report(
        "en5",
        {arpRequest(1, me, "10.0.0.1", "10.0.0.9"), tagged(me, 30), udp(me, group, "10.0.0.9.5353", "224.0.0.251.5353"),
         udp(me, broadcast, "10.0.0.9.50000", "255.255.255.255.47809"),
         udp(laptop, broadcast, "10.0.0.7.47809", "10.0.0.255.9")},  // from the marker port counts too
        own);
    EXPECT_EQ(report.frameCount, 1);  // the laptop's marker only
    EXPECT_TRUE(report.devices.empty());
    EXPECT_EQ(report.vlanTags, std::set<long long>{30});
    EXPECT_EQ(report.markersFrom, (std::map<std::string, long long>{{"10.0.0.7", 1}, {"10.0.0.9", 1}}));
}

TEST(BridgeAnalysis, SubnetsCountDistinctPairs) {
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) lines.push_back(udp(laptop, group, "10.0.1.5.5353", "224.0.0.251.5353"));
    EXPECT_EQ(BridgeAnalysis::report("en0", lines, {}).subnets, (std::map<std::string, long long>{{"10.0.1.0/24", 1}}));
    lines.push_back(udp(laptop, broadcast, "10.0.1.6.68", "255.255.255.255.67"));
    EXPECT_EQ(BridgeAnalysis::report("en0", lines, {}).subnets, (std::map<std::string, long long>{{"10.0.1.0/24", 2}}));
    lines.push_back(arpRequest(5, router, "10.0.1.9", "10.0.1.5"));
    lines.push_back(udp("00:aa:00:00:00:02", group, "169.254.3.4.5353", "224.0.0.251.5353"));
    lines.push_back(arpReply(router, "169.254.3.4", "00:AA:00:00:00:02"));  // the same pair once more
    const auto report = BridgeAnalysis::report("en0", lines, {});
    EXPECT_EQ(report.subnets, (std::map<std::string, long long>{{"10.0.1.0/24", 3}}));
    EXPECT_EQ(report.linkLocalDevices, 1);
    EXPECT_EQ(report.devices.at("00:aa:00:00:00:02"), std::set<std::string>{"169.254.3.4"});
}

TEST(BridgeAnalysis, WhatEachFrameTeaches) {
    const struct {
        const char* label;
        std::string line;
        std::map<std::string, std::set<std::string>> devices;
        std::map<std::string, std::string> ptp;
        std::map<std::string, std::string> dhcp;
        long long dante;
    } cases[] = {
        {"ARP probe", arpRequest(1, laptop, "10.0.0.5", "0.0.0.0"), {}, {}, {}, 0},
        {"unicast from a router with a foreign source", udp(router, laptop, "8.8.8.8.53", "10.0.0.5.40000"),
         {{router, {}}}, {}, {}, 0},
        {"DHCP offer", udp(router, broadcast, "192.168.1.1.67", "255.255.255.255.68", "BOOTP/DHCP, Reply"),
         {{router, {"192.168.1.1"}}}, {}, {{"192.168.1.1", router}}, 0},
        {"DHCP discover", udp(laptop, broadcast, "0.0.0.0.68", "255.255.255.255.67", "BOOTP/DHCP, Request"), {}, {},
         {}, 0},
        {"mDNS query for Dante", udp(laptop, group, "10.0.0.5.5353", "224.0.0.251.5353",
                                     "0 PTR (QM)? _netaudio-arc._udp.local. (42)"),
         {{laptop, {"10.0.0.5"}}}, {}, {}, 1},
        {"upper-case service name is no Dante signal", udp(laptop, group, "10.0.0.5.5353", "224.0.0.251.5353",
                                                           "0 PTR (QM)? _NETAUDIO-arc._udp.local. (42)"),
         {{laptop, {"10.0.0.5"}}}, {}, {}, 0},
        {"Dante control port", udp(laptop, router, "10.0.0.5.41000", "10.0.0.6.8700"), {{laptop, {}}}, {}, {}, 1},
        {"Dante port as source only", udp(laptop, router, "10.0.0.5.4440", "10.0.0.6.41000"), {{laptop, {}}}, {}, {}, 0},
        {"PTP from a group source", udp("01:00:5e:00:01:81", group, "10.0.0.7.319", "224.0.1.129.319"), {},
         {{"01:00:5e:00:01:81", "10.0.0.7"}}, {}, 0},
        {"PTP general message to the group", udp(laptop, "01:00:5e:00:01:81", "10.0.0.5.320", "224.0.1.129.320"),
         {{laptop, {"10.0.0.5"}}}, {{laptop, "10.0.0.5"}}, {}, 0},
        {"tagged frame", tagged(laptop, 20), {{laptop, {}}}, {}, {}, 0},
        {"tagged frame from a group source", tagged("33:33:00:00:00:01", 20), {}, {}, {}, 0},
        {"ARP reply names the owner, not the sender", arpReply(router, "10.0.0.8", "0:AA:0:0:0:8"),
         {{"00:aa:00:00:00:08", {"10.0.0.8"}}}, {}, {}, 0},
    };
    for (const auto& c : cases) {
        const auto report = BridgeAnalysis::report("en0", {c.line}, {});
        EXPECT_EQ(report.frameCount, 1) << c.label;
        EXPECT_EQ(report.devices, c.devices) << c.label;
        EXPECT_EQ(report.ptpSources, c.ptp) << c.label;
        EXPECT_EQ(report.dhcpServers, c.dhcp) << c.label;
        EXPECT_EQ(report.danteSignals, c.dante) << c.label;
    }
}

TEST(BridgeAnalysis, DuplicateBroadcasts) {
    // From the tool: the same request at 0, 3, 6 and 12 ms.
    EXPECT_EQ(BridgeAnalysis::report("en0", captureLines("duplicate-arp.txt"), {}).duplicateBroadcasts, 2);

    const struct {
        const char* label;
        std::vector<std::string> lines;
        long long duplicates;
    } cases[] = {
        {"6 ms apart", {arpRequest(10.000, laptop, "10.0.0.1", "10.0.0.5"), arpRequest(10.006, laptop, "10.0.0.1", "10.0.0.5")}, 0},
        {"4 ms apart", {arpRequest(10.000, laptop, "10.0.0.1", "10.0.0.5"), arpRequest(10.004, laptop, "10.0.0.1", "10.0.0.5")}, 1},
        {"another target", {arpRequest(10.000, laptop, "10.0.0.1", "10.0.0.5"), arpRequest(10.001, laptop, "10.0.0.2", "10.0.0.5")}, 0},
        {"another asker", {arpRequest(10.000, laptop, "10.0.0.1", "10.0.0.5"), arpRequest(10.001, router, "10.0.0.1", "10.0.0.5")}, 0},
        {"probes repeat too", {arpRequest(10.000, laptop, "10.0.0.1", "0.0.0.0"), arpRequest(10.001, laptop, "10.0.0.1", "0.0.0.0")}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(BridgeAnalysis::report("en0", c.lines, {}).duplicateBroadcasts, c.duplicates) << c.label;
}

TEST(BridgeAnalysis, Helpers) {
    EXPECT_EQ(BridgeAnalysis::subnet24("192.168.10.77"), "192.168.10.0/24");
    EXPECT_EQ(BridgeAnalysis::subnet24("10.1"), "10.1.0/24");
    EXPECT_EQ(BridgeAnalysis::subnet24("10..1.2.3"), "10.1.2.0/24");
    const struct {
        const char* mac;
        bool group;
    } macs[] = {{"ff:ff:ff:ff:ff:ff", true}, {"01:00:5e:00:00:fb", true}, {"33:33:00:00:00:01", true},
                {"00:11:22:33:44:55", false}, {"02:00:00:00:00:01", false}, {"0a:00:00:00:00:00", false},
                {"0b:00:00:00:00:00", true},  {"zz:00:00:00:00:00", true},  {"", true}};
    for (const auto& m : macs) EXPECT_EQ(BridgeAnalysis::isGroupMAC(m.mac), m.group) << m.mac;
}

}  // namespace
