#include <gtest/gtest.h>

#include "BridgeCheck/BridgeSheet.h"

namespace {

using Level = BridgeFinding::Level;

ServiceInfo service(std::string name, std::optional<std::string> device, bool enabled, bool present,
                    std::optional<bool> link, std::optional<std::string> ip) {
    ServiceInfo s;
    s.name = std::move(name);
    s.enabled = enabled;
    s.device = std::move(device);
    if (s.device)
        s.hardware = IfconfigInfo{present, link, {}, ip ? std::vector<std::string>{*ip} : std::vector<std::string>{},
                                  "a4:83:e7:00:00:01"};
    if (ip || link) {
        CurrentConfig config;
        config.mode = CurrentConfig::Mode::dhcp();
        config.ip = ip;
        s.config = config;
    }
    return s;
}

TEST(BridgeSheet, CompareCandidates) {
    const std::vector<ServiceInfo> services{
        service("Stage", "en5", true, true, true, "10.0.1.5"),             // the sheet's own
        service("Office", "en7", true, true, true, "192.168.1.20"),         // connected
        service("Spare", "en8", true, true, false, std::nullopt),           // no cable
        service("Patch", "en9", true, true, true, std::nullopt),            // link, no address
        service("Wi-Fi", "en0", false, true, true, "192.168.0.42"),         // disabled
        service("Dock", "en10", true, false, std::nullopt, std::nullopt),   // adapter missing
        service("VPN", std::nullopt, true, false, std::nullopt, "10.8.0.2"), // no device
        service("Auto", "en11", true, true, true, "169.254.7.7"),           // self-assigned
    };
    std::vector<std::string> names;
    for (const auto& s : BridgeSheet::candidates(services, "Stage")) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Office", "Spare", "Patch", "Auto"}));
    EXPECT_TRUE(BridgeSheet::candidates({services[0], services[4], services[5]}, "Stage").empty());

    EXPECT_EQ(BridgeSheet::candidateTitle(services[1]), "Office \u2014 192.168.1.20");
    EXPECT_EQ(BridgeSheet::candidateTitle(services[2]), "Spare \u2014 No cable");
    EXPECT_EQ(BridgeSheet::candidateTitle(services[3]), "Patch \u2014 Link up \u00B7 no IP");
    EXPECT_EQ(BridgeSheet::candidateTitle(services[7]), "Auto \u2014 169.254.7.7 \u00B7 no DHCP");
}

TEST(BridgeSheet, Explanation) {
    EXPECT_EQ(BridgeSheet::explanation(false),
              "Listens for 15 seconds and reports signs of a bridged network. For a definite answer, compare with a "
              "second interface on the other network.");
    EXPECT_EQ(BridgeSheet::explanation(true),
              "Listens on both for 15 seconds, sends test broadcasts out of each, and checks whether they cross "
              "\u2014 a definite answer \u2014 plus any device seen on both.");
}

TEST(BridgeSheet, Countdown) {
    const struct {
        double remaining;
        double progress;
        const char* text;
    } cases[] = {
        {16.5, 0.0, "Listening\u2026 17 s"},
        {0.9, 1 - 0.9 / 16.5, "Listening\u2026 1 s"},
        {8.0, 1 - 8.0 / 16.5, "Listening\u2026 8 s"},
        {0.0, 1.0, "Analysing\u2026"},
        {-3.0, 1.0, "Analysing\u2026"},
        {20.0, 0.0, "Listening\u2026 20 s"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(BridgeSheet::countdownProgress(c.remaining), c.progress) << c.remaining;
        EXPECT_EQ(BridgeSheet::countdownText(c.remaining), c.text) << c.remaining;
    }
}

TEST(BridgeSheet, Verdict) {
    using Banner = BridgeSheet::Banner;
    EXPECT_EQ(BridgeSheet::verdict(Level::info, 1), (Banner{"Nothing unusual heard", "checkmark.seal.fill", Level::info}));
    EXPECT_EQ(BridgeSheet::verdict(Level::info, 2), (Banner{"No bridging found", "checkmark.seal.fill", Level::info}));
    EXPECT_EQ(BridgeSheet::verdict(Level::warning, 2),
              (Banner{"Signs of bridging \u2014 review below", "exclamationmark.triangle.fill", Level::warning}));
    EXPECT_EQ(BridgeSheet::verdict(Level::bridged, 1),
              (Banner{"Bridged networks found", "exclamationmark.octagon.fill", Level::bridged}));
    EXPECT_EQ(BridgeSheet::levelSymbol(Level::info), "info.circle.fill");
}

TEST(BridgeSheet, SectionHeadingAndSubnets) {
    PortReport report("en5");
    report.frameCount = 1234;
    report.devices = {{"00:aa:00:00:00:01", {}}, {"00:aa:00:00:00:02", {}}};
    report.subnets = {{"10.0.2.0/24", 1}, {"10.0.10.0/24", 2}, {"192.168.1.0/24", 1}};
    report.linkLocalDevices = 2;
    EXPECT_EQ(BridgeSheet::sectionHeading("Stage", "en5", report),
              "Stage (en5) \u2014 1234 packets, 2 devices, 4 subnets");
    EXPECT_EQ(BridgeSheet::subnetsLine(report),
              "Subnets: 10.0.10.0/24, 10.0.2.0/24, 192.168.1.0/24, 169.254.0.0/16 (self-assigned)");

    PortReport one("en5");
    one.subnets = {{"10.0.2.0/24", 1}};
    EXPECT_EQ(BridgeSheet::sectionHeading("Stage", "en5", one), "Stage (en5) \u2014 0 packets, 0 devices, 1 subnet");
    PortReport linkLocal("en5");
    linkLocal.linkLocalDevices = 1;
    EXPECT_EQ(BridgeSheet::sectionHeading("S", "en5", linkLocal), "S (en5) \u2014 0 packets, 0 devices, 1 subnet");
    EXPECT_EQ(BridgeSheet::subnetsLine(linkLocal), "Subnets: 169.254.0.0/16 (self-assigned)");
    EXPECT_EQ(BridgeSheet::subnetsLine(PortReport("en5")), std::nullopt);
    EXPECT_EQ(BridgeSheet::sectionHeading("S", "en5", PortReport("en5")), "S (en5) \u2014 0 packets, 0 devices, 0 subnets");
}

TEST(BridgeSheet, DeviceRowsByMakerThenMAC) {
    PortReport report("en5");
    report.devices = {{"00:00:00:00:00:09", {"10.0.0.9"}},
                      {"a8:60:b6:00:00:02", {"10.0.0.3", "10.0.0.20"}},
                      {"a8:60:b6:00:00:01", {}},
                      {"00:a0:de:00:00:01", {"10.0.0.5"}}};
    report.ptpSources = {{"00:a0:de:00:00:01", "10.0.0.5"}};
    const auto vendor = [](const std::string& mac) -> std::optional<std::string> {
        if (mac.starts_with("a8:60:b6")) return "Apple";
        if (mac.starts_with("00:a0:de")) return "Yamaha";
        return std::nullopt;
    };
    using Row = BridgeSheet::DeviceRow;
    EXPECT_EQ(BridgeSheet::deviceRows(report, vendor),
              (std::vector<Row>{{"a8:60:b6:00:00:01", "", "Apple", false},
                                {"a8:60:b6:00:00:02", "10.0.0.20, 10.0.0.3", "Apple", false},
                                {"00:00:00:00:00:09", "10.0.0.9", "Unknown maker", false},
                                {"00:a0:de:00:00:01", "10.0.0.5", "Yamaha", true}}));
    EXPECT_TRUE(BridgeSheet::deviceRows(PortReport("en5"), vendor).empty());
}

TEST(ServiceShortStatus, EveryState) {
    ServiceInfo manual;
    manual.name = "Manual";
    manual.config = CurrentConfig{CurrentConfig::Mode::manual(), {}, {}, {}, {}};
    ServiceInfo dhcp = manual;
    dhcp.config->mode = CurrentConfig::Mode::dhcp();
    ServiceInfo nothing;
    const struct {
        ServiceInfo service;
        const char* status;
    } cases[] = {
        {service("A", "en7", true, true, true, "10.0.0.5"), "10.0.0.5"},
        {service("A", "en7", true, true, true, "169.254.1.2"), "169.254.1.2 \u00B7 no DHCP"},
        {service("A", "en7", true, true, false, std::nullopt), "No cable"},
        {service("A", "en7", true, true, true, std::nullopt), "Link up \u00B7 no IP"},
        {service("A", "en7", false, true, true, "10.0.0.5"), "Disabled"},
        {service("A", "en10", true, false, std::nullopt, std::nullopt), "Adapter unplugged"},
        {service("A", "vlan0", true, false, std::nullopt, std::nullopt), "Parent adapter unplugged"},
        {nothing, "Off"},
        {manual, "Manual"},
        {dhcp, "DHCP"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.service.shortStatus(), c.status) << c.status;
}

}  // namespace
