#include <gtest/gtest.h>

#include "Support/Fixtures.h"
#include "Support/TestPrinters.h"
#include "Interfaces/NetworkSetup.h"

namespace {

using NetworkSetup::ListedService;
using NetworkSetup::PortAndDevice;
using Mode = CurrentConfig::Mode;

TEST(NetworkSetupParseServices, Cases) {
    const struct {
        const char* name;
        std::string output;
        std::vector<ListedService> expected;
    } cases[] = {
        {"empty", "", {}},
        {"header only", "An asterisk (*) denotes that a network service is disabled.\n", {}},
        {"missing header loses the first service", "Wi-Fi\nEthernet\n", {{"Ethernet", true}}},
        {"lone asterisk is a disabled service without a name", "header\n*\n", {{"", false}}},
        {"asterisk then blanks", "header\n*  Bridge \t\n", {{"Bridge", false}}},
        {"blank-looking lines are skipped", "header\n \t\n\r\nWi-Fi\r\n", {{"Wi-Fi", true}}},
        {"other line breaks are trimmed", "header\n\u2028Wi-Fi\u2029\n", {{"Wi-Fi", true}}},
        {"duplicates each get an entry", "header\nA\nA\n*A\n", {{"A", true}, {"A", true}, {"A", false}}},
        {"asterisk inside a name does not disable", "header\nA*B\n", {{"A*B", true}}},
        {"empty lines before the header are not the header", "\n\nheader\nA\n", {{"A", true}}},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkSetup::parseServices(c.output), c.expected) << c.name;
}

TEST(NetworkSetupParseServices, Fixture) {
    const std::vector<ListedService> expected{
        {"USB 10/100/1000 LAN", true}, {"Wi-Fi", true}, {"Thunderbolt Bridge", false}, {"Some VPN", true}};
    EXPECT_EQ(NetworkSetup::parseServices(toolFixture("networksetup-listallnetworkservices.txt")), expected);
}

TEST(NetworkSetupParseServiceOrder, Fixture) {
    const std::map<std::string, PortAndDevice> expected{
        {"USB 10/100/1000 LAN", {"USB 10/100/1000 LAN", "en7"}},
        {"Thunderbolt Bridge", {"Thunderbolt Bridge", "bridge0"}},
        {"Wi-Fi", {"Wi-Fi", "en0"}},
        {"Some VPN", {"com.example.vpn", std::nullopt}},
    };
    EXPECT_EQ(NetworkSetup::parseServiceOrder(toolFixture("networksetup-listnetworkserviceorder.txt")), expected);
}

TEST(NetworkSetupParseServiceOrder, Cases) {
    using Map = std::map<std::string, PortAndDevice>;
    const struct {
        const char* name;
        std::string output;
        Map expected;
    } cases[] = {
        {"empty", "", {}},
        {"port and device", "(1) Wi-Fi\n(Hardware Port: Wi-Fi, Device: en0)\n", {{"Wi-Fi", {"Wi-Fi", "en0"}}}},
        {"device with nothing after it", "(1) VPN\n(Hardware Port: VPN, Device: )\n", {{"VPN", {"VPN", std::nullopt}}}},
        {"device key at the very end", "(1) VPN\n(Hardware Port: VPN, Device:)\n", {{"VPN", {"VPN", std::nullopt}}}},
        {"port with a comma keeps the text before it",
         "(1) Odd\n(Hardware Port: Left, Right, Device: en3)\n", {{"Odd", {"Left", "en3"}}}},
        {"parentheses inside the port name", "(4) Modem\n(Hardware Port: Modem (usbmodem1d112), Device: ppp0)\n",
         {{"Modem", {"Modem (usbmodem1d112)", "ppp0"}}}},
        {"value rule on port and device", "(1) X\n(Hardware Port: (null), Device: NONE)\n",
         {{"X", {std::nullopt, std::nullopt}}}},
        {"missing hardware line gives no entry", "(1) A\n(2) B\n(Hardware Port: B, Device: en2)\n",
         {{"B", {"B", "en2"}}}},
        {"disabled service keeps its entry", "(*) Bridge\n(Hardware Port: Thunderbolt Bridge, Device: bridge0)\n",
         {{"Bridge", {"Thunderbolt Bridge", "bridge0"}}}},
        {"name line without a closing parenthesis is ignored", "(1 A\n(Hardware Port: A, Device: en1)\n", {}},
        {"a name seen twice keeps the later pair",
         "(1) A\n(Hardware Port: P, Device: en1)\n(2) A\n(Hardware Port: Q, Device: en2)\n", {{"A", {"Q", "en2"}}}},
        {"later device piece overwrites", "(1) A\n(Hardware Port: P, Device: en1, Device: en2)\n",
         {{"A", {"P", "en2"}}}},
        {"carriage returns and tabs are trimmed", "\t(1) A\r\n\t(Hardware Port: P, Device: en1)\r\n",
         {{"A", {"P", "en1"}}}},
        {"hardware line without a closing parenthesis loses its last character",
         "(1) A\n(Hardware Port: P, Device: en12\n", {{"A", {"P", "en1"}}}},
        {"last character is dropped whole, not a byte of it",
         "(1) A\n(Hardware Port: P, Device: en\u00E9\n", {{"A", {"P", "en"}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkSetup::parseServiceOrder(c.output), c.expected) << c.name;
}

TEST(NetworkSetupParseInfo, Fixtures) {
    const CurrentConfig manual{Mode::manual(), "192.168.1.20", "255.255.255.0", "192.168.1.1", {}};
    EXPECT_EQ(NetworkSetup::parseInfo(toolFixture("networksetup-getinfo-manual.txt")), manual);
    const CurrentConfig dhcp{Mode::dhcp(), "169.254.33.7", "255.255.0.0", std::nullopt, {}};
    EXPECT_EQ(NetworkSetup::parseInfo(toolFixture("networksetup-getinfo-dhcp-no-router.txt")), dhcp);
    const auto off = NetworkSetup::parseInfo(toolFixture("networksetup-getinfo-off.txt"));
    EXPECT_EQ(off, (CurrentConfig{Mode::other("Off"), std::nullopt, std::nullopt, std::nullopt, {}}));
    EXPECT_EQ(off.modeLabel(), "Off");
}

TEST(NetworkSetupParseInfo, ConfigurationLines) {
    const struct {
        std::string output;
        Mode mode;
        std::string label;
    } cases[] = {
        {"DHCP Configuration\n", Mode::dhcp(), "DHCP"},
        {"Manual Configuration\n", Mode::manual(), "Manual"},
        {"Manually Using DHCP Router Configuration\n", Mode::manual(), "Manual"},
        {"DHCP with manual address Configuration\n", Mode::dhcp(), "DHCP"},
        {"BOOTP Configuration\n", Mode::other("BOOTP"), "BOOTP"},
        {"Configuration\n", Mode::other(""), ""},
        {"\u00E9Configuration\n", Mode::other(""), ""},  // the character before the suffix is dropped whole
        {"dhcp Configuration\n", Mode::other("dhcp"), "dhcp"},  // case-sensitive
        {"DHCP configuration\n", Mode::other("Off"), "Off"},     // does not end with "Configuration"
        {"Manual Configuration\nBOOTP Configuration\n", Mode::other("BOOTP"), "BOOTP"},  // later line wins
        {"  DHCP Configuration \r\n", Mode::dhcp(), "DHCP"},
        {"", Mode::other("Off"), "Off"},
    };
    for (const auto& c : cases) {
        const auto config = NetworkSetup::parseInfo(c.output);
        EXPECT_EQ(config.mode, c.mode) << c.output;
        EXPECT_EQ(config.modeLabel(), c.label) << c.output;
        EXPECT_TRUE(config.dns.empty());
    }
}

TEST(NetworkSetupParseInfo, KeysAndValueRule) {
    const struct {
        const char* name;
        std::string output;
        std::optional<std::string> ip, subnet, router;
    } cases[] = {
        {"router (null) clears an earlier router", "Router: 10.0.0.1\nRouter: (null)\n", {}, {}, std::nullopt},
        {"router NONE clears", "Router: 10.0.0.1\nRouter: NONE\n", {}, {}, std::nullopt},
        {"router nOnE clears", "Router: 10.0.0.1\nRouter:  nOnE \n", {}, {}, std::nullopt},
        {"router empty clears", "Router: 10.0.0.1\nRouter:\n", {}, {}, std::nullopt},
        {"later value wins", "IP address: 1.1.1.1\nIP address: 2.2.2.2\n", "2.2.2.2", {}, {}},
        {"value kept as printed, not validated", "IP address:  010.0.0.1x \n", "010.0.0.1x", {}, {}},
        {"value after the first colon only", "Router: fe80::1\n", {}, {}, "fe80::1"},
        {"keys are exact", "ip address: 1.1.1.1\nIP Address: 1.1.1.1\nIPv6 IP address: ::1\n Subnet mask : x\n",
         {}, {}, {}},
        {"key with leading blanks is trimmed with the line", "\tSubnet mask: 255.0.0.0\n", {}, "255.0.0.0", {}},
        {"line without a colon is ignored", "Router 10.0.0.1\n", {}, {}, {}},
        {"none-like text that is not none", "Router: nonexistent\n", {}, {}, "nonexistent"},
    };
    for (const auto& c : cases) {
        const auto config = NetworkSetup::parseInfo(c.output);
        EXPECT_EQ(config.ip, c.ip) << c.name;
        EXPECT_EQ(config.subnet, c.subnet) << c.name;
        EXPECT_EQ(config.router, c.router) << c.name;
    }
}

TEST(NetworkSetupNonEmpty, ValueRule) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", std::nullopt},        {" \t\r\n", std::nullopt}, {"(null)", std::nullopt},
        {" (null) ", std::nullopt}, {"None", std::nullopt},    {"NONE", std::nullopt},
        {"(NULL)", "(NULL)"},      {"nonee", "nonee"},        {" en0\u00A0", "en0"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(NetworkSetup::nonEmpty(value), expected) << value;
}

TEST(NetworkSetupParseDNS, Cases) {
    EXPECT_EQ(NetworkSetup::parseDNS(toolFixture("networksetup-getdnsservers.txt")),
              (std::vector<std::string>{"192.168.1.1", "008.008.008.008", "192.168.1.1"}));
    EXPECT_TRUE(NetworkSetup::parseDNS(toolFixture("networksetup-getdnsservers-none.txt")).empty());
    EXPECT_TRUE(NetworkSetup::parseDNS("").empty());
    // Lines are trimmed of line breaks too, and kept as trimmed text.
    EXPECT_EQ(NetworkSetup::parseDNS(" 1.1.1.1\r\n\t9.9.9.9 \n1.1.1.1 extra\n1.1.1\n"),
              (std::vector<std::string>{"1.1.1.1", "9.9.9.9"}));
}

TEST(NetworkSetupParseLinkActive, Cases) {
    const std::pair<std::string, std::optional<bool>> cases[] = {
        {"", std::nullopt},
        {"\tmedia: autoselect\n", std::nullopt},
        {"\tstatus: active\n", true},
        {"\tstatus: active\r\n", true},  // line breaks are trimmed here
        {"\tstatus: inactive\n", false},
        {"\tstatus: Active\n", false},
        {"\tstatus: active (maybe)\n", false},
        {"status: inactive\nstatus: active\n", false},  // the first status line decides
        {"status:active\n", std::nullopt},
    };
    for (const auto& [output, expected] : cases) EXPECT_EQ(NetworkSetup::parseLinkActive(output), expected) << output;
    EXPECT_EQ(NetworkSetup::parseLinkActive(toolFixture("ifconfig-en7.txt")), true);
    EXPECT_EQ(NetworkSetup::parseLinkActive(toolFixture("ifconfig-en8-nolink.txt")), false);
}

TEST(ServiceInfo, EqualityCoversEveryFieldDeeply) {
    IfconfigInfo hardware{true, true, "1000baseT <full-duplex>", {"192.168.1.20", "10.0.0.5"}, "a4:83:e7:12:34:56"};
    const ServiceInfo base{"Wi-Fi", true, "en0", "Wi-Fi",
                           CurrentConfig{Mode::dhcp(), "192.168.1.20", "255.255.255.0", "192.168.1.1", {"1.1.1.1"}},
                           hardware};
    EXPECT_EQ(base, ServiceInfo(base));
    EXPECT_EQ(base.id(), "Wi-Fi");
    EXPECT_EQ(base.linkActive(), true);

    const struct {
        const char* name;
        void (*change)(ServiceInfo&);
    } changes[] = {
        {"name", [](ServiceInfo& s) { s.name = "Ethernet"; }},
        {"enabled", [](ServiceInfo& s) { s.enabled = false; }},
        {"device", [](ServiceInfo& s) { s.device.reset(); }},
        {"port", [](ServiceInfo& s) { s.hardwarePort = "Other"; }},
        {"config absent", [](ServiceInfo& s) { s.config.reset(); }},
        {"mode", [](ServiceInfo& s) { s.config->mode = Mode::manual(); }},
        {"other text", [](ServiceInfo& s) { s.config->mode = Mode::other("Off"); }},
        {"dns", [](ServiceInfo& s) { s.config->dns.push_back("8.8.8.8"); }},
        {"router", [](ServiceInfo& s) { s.config->router.reset(); }},
        {"media", [](ServiceInfo& s) { s.hardware->media = "100baseTX <full-duplex>"; }},
        {"second address", [](ServiceInfo& s) { s.hardware->addresses[1] = "10.0.0.6"; }},
        {"link", [](ServiceInfo& s) { s.hardware->linkActive.reset(); }},
        {"mac", [](ServiceInfo& s) { s.hardware->mac.reset(); }},
        {"hardware absent", [](ServiceInfo& s) { s.hardware.reset(); }},
    };
    for (const auto& c : changes) {
        ServiceInfo changed = base;
        c.change(changed);
        EXPECT_NE(base, changed) << c.name;
    }
    EXPECT_EQ(Mode::other("BOOTP"), Mode::other("BOOTP"));
    EXPECT_NE(Mode::other("BOOTP"), Mode::other("Off"));
}

}  // namespace
