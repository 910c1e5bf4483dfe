#include <gtest/gtest.h>

#include "Interfaces/ServiceDetailRules.h"
#include "Support/ServiceBuilders.h"

using namespace ServiceDetailRules;

namespace {

using TestServices::service;

}  // namespace

TEST(ServiceDetailRules, HeaderIconFollowsItsPrecedence) {
    struct Case {
        const char* label;
        ServiceInfo info;
        bool isVLAN;
        const char* icon;
    };
    const Case cases[] = {
        {"a VLAN wins over a Wi-Fi name", service("My WI-FI vlan", "vlan0", LinkState::Kind::connected), true, "tag"},
        {"wi-fi in any case", service("Office wi-FI", "en0", LinkState::Kind::connected), false, "wifi"},
        {"wi-fi name without device", service("Wi-Fi VPN", std::nullopt, LinkState::Kind::connected), false, "wifi"},
        {"no device", service("Work VPN", std::nullopt, LinkState::Kind::connected), false, "lock.shield"},
        {"iPhone", service("iPhone USB", "en9", LinkState::Kind::connected), false, "iphone"},
        {"no device beats an iPhone name", service("iPhone VPN", std::nullopt, LinkState::Kind::inactive), false,
         "lock.shield"},
        {"anything else", service("Ethernet", "en0", LinkState::Kind::connected), false, "cable.connector.horizontal"},
    };
    for (const auto& c : cases) EXPECT_EQ(icon(c.info, c.isVLAN), c.icon) << c.label;
}

TEST(ServiceDetailRules, HeaderSubtitleAndPresetSummary) {
    auto usb = service("USB", "en7", LinkState::Kind::connected, {}, {}, "USB 10/100/1000 LAN");
    EXPECT_EQ(headerSubtitle(usb, std::nullopt, std::nullopt), "USB 10/100/1000 LAN \u00B7 en7");
    usb.hardwarePort.reset();
    EXPECT_EQ(headerSubtitle(usb, std::nullopt, std::nullopt), "en7");
    EXPECT_EQ(headerSubtitle(service("VPN", std::nullopt, LinkState::Kind::inactive), std::nullopt, std::nullopt), "");
    const VLANInfo vlan{"Stage", "en0", "vlan0", 20};
    EXPECT_EQ(headerSubtitle(usb, vlan, std::string("Ethernet")), "VLAN 20 on Ethernet \u00B7 vlan0");
    EXPECT_EQ(headerSubtitle(usb, vlan, std::nullopt), "VLAN 20 on en0 \u00B7 vlan0");

    EXPECT_EQ(presetsSummary(0, std::nullopt), "None");
    EXPECT_EQ(presetsSummary(1, std::nullopt), "1 preset");
    EXPECT_EQ(presetsSummary(3, std::string("Studio A")), "3 presets \u00B7 Studio A active");
}

TEST(ServiceDetailRules, MaskTextAndSettingsSummary) {
    struct Case {
        std::optional<std::string> mask;
        const char* text;
    };
    const Case masks[] = {
        {std::nullopt, "\u2014"},
        {"255.255.255.0", "255.255.255.0  (/24)"},
        {"0.0.0.0", "0.0.0.0  (/0)"},
        {"255.255.255.255", "255.255.255.255  (/32)"},
        {"255.0.255.0", "255.0.255.0"},
        {"0xffffff00", "0xffffff00"},
    };
    for (const auto& c : masks) EXPECT_EQ(maskText(c.mask), c.text) << c.mask.value_or("(none)");

    ServiceInfo info = service("Ethernet", "en0", LinkState::Kind::connected);
    info.config->ip = "192.168.10.20";
    EXPECT_EQ(settingsSummary(info), "192.168.10.20/24 \u00B7 Manual");
    info.config->subnet = "255.0.255.0";
    EXPECT_EQ(settingsSummary(info), "Manual");
    info.config->mode = CurrentConfig::Mode::dhcp();
    info.config->subnet = "255.255.0.0";
    EXPECT_EQ(settingsSummary(info), "192.168.10.20/16 \u00B7 DHCP");
    info.config->ip.reset();
    EXPECT_EQ(settingsSummary(info), "DHCP");
    info.config->mode = CurrentConfig::Mode::other("BOOTP");
    info.enabled = false;  // the summary does not look at it
    EXPECT_EQ(settingsSummary(info), "BOOTP");
    info.config.reset();
    EXPECT_EQ(settingsSummary(info), "");
}

TEST(ServiceDetailRules, CurrentSettingsRows) {
    ServiceInfo none = service("VPN", std::nullopt, LinkState::Kind::inactive);
    none.config.reset();
    const std::vector<SettingsRow> empty{{"Configure", "\u2014", false},
                                         {"IP Address", "\u2014", true},
                                         {"Subnet Mask", "\u2014", true},
                                         {"Router", "\u2014", true},
                                         {"DNS Servers", "Automatic", true}};
    EXPECT_EQ(currentSettings(none), empty);
    none.enabled = false;
    EXPECT_EQ(currentSettings(none)[0].value, "Disabled");

    // A disabled service still shows what is configured.
    ServiceInfo off = service("Ethernet", "en0", LinkState::Kind::disabled, std::string("10.1.1.1"));
    off.config->dns = {"8.8.8.8", "1.1.1.1"};
    const auto rows = currentSettings(off);
    EXPECT_EQ(rows[0].value, "Disabled");
    EXPECT_EQ(rows[1].value, "10.1.1.5");
    EXPECT_EQ(rows[2].value, "255.255.255.0  (/24)");
    EXPECT_EQ(rows[3].value, "10.1.1.1");
    EXPECT_EQ(rows[4].value, "8.8.8.8, 1.1.1.1");
}

TEST(ServiceDetailRules, StateHints) {
    using K = LinkState::Kind;
    struct Case {
        const char* label;
        ServiceInfo info;
        std::optional<std::string> vlanParent;
        std::optional<Hint> hint;
    };
    const std::string halfDuplex = "Link negotiated half duplex \u2014 check the cable or switch port.";
    const Case cases[] = {
        {"self-assigned names its address", service("E", "en0", K::selfAssigned), std::nullopt,
         Hint{"Cable is connected but no DHCP server answered, so macOS self-assigned 169.254.3.4. Apply a manual "
              "preset for this network.",
              "exclamationmark.triangle.fill", Tone::orange}},
        {"unplugged adapter", service("E", "en7", K::adapterMissing), std::nullopt,
         Hint{"This adapter isn't plugged in. Presets can still be edited and will apply when it's connected.",
              "powerplug", Tone::secondary}},
        {"unplugged VLAN parent named by its device", service("V", "vlan0", K::adapterMissing), std::string("en7"),
         Hint{"This VLAN's parent adapter (en7) isn't plugged in. Presets can still be edited.", "powerplug",
              Tone::secondary}},
        {"no link", service("E", "en0", K::noLink), std::nullopt,
         Hint{"Adapter is plugged in but there's no link \u2014 check the cable and that the device or switch on the "
              "other end is powered.",
              "cable.connector.slash", Tone::red}},
        {"no address", service("E", "en0", K::noAddress), std::nullopt,
         Hint{"Cable is connected but there's no IP address yet. If this network has no DHCP server, apply a manual "
              "preset.",
              "exclamationmark.circle.fill", Tone::yellow}},
        {"connected half duplex", service("E", "en0", K::connected, {}, "100baseTX <HALF-DUPLEX>"), std::nullopt,
         Hint{halfDuplex, "exclamationmark.triangle.fill", Tone::orange}},
        {"disabled half duplex", service("E", "en0", K::disabled, {}, "10baseT/UTP <half-duplex>"), std::nullopt,
         Hint{halfDuplex, "exclamationmark.triangle.fill", Tone::orange}},
        {"disabled full duplex", service("E", "en0", K::disabled, {}, "1000baseT <full-duplex>"), std::nullopt,
         std::nullopt},
        {"connected without media", service("E", "en0", K::connected), std::nullopt, std::nullopt},
        {"no link says no link even at half duplex", service("E", "en0", K::noLink, {}, "<half-duplex>"),
         std::nullopt,
         Hint{"Adapter is plugged in but there's no link \u2014 check the cable and that the device or switch on the "
              "other end is powered.",
              "cable.connector.slash", Tone::red}},
    };
    for (const auto& c : cases) EXPECT_EQ(stateHint(c.info, c.vlanParent), c.hint) << c.label;
}

TEST(ServiceDetailRules, InternetRowsAndScanRow) {
    using K = LinkState::Kind;
    const ServiceInfo wifi = service("Home", "en1", K::connected, std::string("10.0.0.1"), {}, "Wi-Fi");
    const ServiceInfo wifiNoRouter = service("Home", "en1", K::connected, std::nullopt, {}, "Wi-Fi");
    const ServiceInfo wifiNoLink = service("Home", "en1", K::noLink, std::string("10.0.0.1"), {}, "Wi-Fi");
    const ServiceInfo namedWifi = service("Wi-Fi", "en2", K::connected, std::string("10.0.0.1"), {}, "AirPort");
    const ServiceInfo eth = service("Ethernet", "en0", K::connected, std::string("192.168.1.1"));
    const ServiceInfo ethNoRouter = service("Ethernet", "en0", K::connected);
    const ServiceInfo ethNoLink = service("Ethernet", "en0", K::noLink, std::string("192.168.1.1"));

    const InternetRow rowA{"Internet is going through Ethernet. If this show network has no internet, put Home first.",
                           "exclamationmark.triangle.fill", Tone::orange, "Use Home for Internet", "Home"};
    const InternetRow rowB{"Has a router (192.168.1.1) but isn't first in the service order, so it doesn't carry "
                           "internet.",
                           "globe", Tone::secondary, "Use for Internet", "Ethernet"};
    struct Case {
        const char* label;
        ServiceInfo info;
        std::optional<std::string> internet;
        std::vector<ServiceInfo> services;
        std::optional<InternetRow> row;
    };
    const Case cases[] = {
        {"carries internet, a connected Wi-Fi with a router exists", eth, "Ethernet", {eth, wifi}, rowA},
        {"row A ignores this service's own router and state", ethNoLink, "Ethernet", {ethNoLink, wifi},
         InternetRow{rowA.text, rowA.icon, rowA.tone, rowA.buttonTitle, rowA.target}},
        {"Wi-Fi without router", eth, "Ethernet", {eth, wifiNoRouter}, std::nullopt},
        {"Wi-Fi not connected", eth, "Ethernet", {eth, wifiNoLink}, std::nullopt},
        {"Wi-Fi found by port, not by name", eth, "Ethernet", {eth, namedWifi}, std::nullopt},
        {"this is the Wi-Fi", wifi, "Home", {wifi, eth}, std::nullopt},
        {"connected with a router, not first", eth, "Home", {wifi, eth}, rowB},
        {"no internet at all", eth, std::nullopt, {eth}, rowB},
        {"no router", ethNoRouter, "Home", {wifi, ethNoRouter}, std::nullopt},
        {"not connected", ethNoLink, "Home", {wifi, ethNoLink}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(internetRow(c.info, c.internet, c.services), c.row) << c.label;

    EXPECT_TRUE(showsScanRow(service("E", "en0", K::selfAssigned)));
    EXPECT_TRUE(showsScanRow(service("E", "en0", K::noAddress)));
    EXPECT_TRUE(showsScanRow(eth));
    EXPECT_FALSE(showsScanRow(service("E", "en0", K::disabled)));
    EXPECT_FALSE(showsScanRow(service("E", "en0", K::noLink)));
    EXPECT_FALSE(showsScanRow(service("VPN", std::nullopt, K::connected)));
}
