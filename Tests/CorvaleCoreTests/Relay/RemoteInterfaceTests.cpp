#include <gtest/gtest.h>

#include "Relay/RemoteInterface.h"

namespace {

using RemoteInterface::Key;
using WindowsRelay::Adapter;

NetworkPreset manualPreset(std::string ip, std::string subnet, std::string router = "",
                           std::vector<std::string> dns = {}) {
    NetworkPreset p;
    p.id = Uuid::random();
    p.name = "Show";
    p.service = "win:R1:Ethernet";
    p.mode = NetworkPreset::Mode::manual;
    p.ip = std::move(ip);
    p.subnet = std::move(subnet);
    p.router = std::move(router);
    p.dns = std::move(dns);
    return p;
}

NetworkPreset dhcpPreset(std::vector<std::string> dns = {}) {
    NetworkPreset p = manualPreset("", "255.255.255.0");
    p.mode = NetworkPreset::Mode::dhcp;
    p.dns = std::move(dns);
    return p;
}

Adapter adapter(bool dhcp, std::vector<std::string> addresses, std::optional<std::string> gateway = std::nullopt,
                std::vector<std::string> dns = {}) {
    Adapter a;
    a.name = "Ethernet";
    a.up = true;
    a.dhcp = dhcp;
    a.addresses = std::move(addresses);
    a.gateway = std::move(gateway);
    a.dns = std::move(dns);
    return a;
}

TEST(RemoteInterface, KeysAndParsing) {
    EXPECT_EQ(RemoteInterface::key("R1", "vEthernet (Default Switch)"), "win:R1:vEthernet (Default Switch)");
    EXPECT_EQ(RemoteInterface::parse("win:R1:vEthernet (Default Switch)"), (Key{"R1", "vEthernet (Default Switch)"}));
    EXPECT_EQ(RemoteInterface::parse("win:R1:Ethernet:2"), (Key{"R1", "Ethernet:2"}));
    EXPECT_EQ(RemoteInterface::parse(RemoteInterface::key("R1", "a:b:")), (Key{"R1", "a:b:"}));

    const char* nothing[] = {"win::Ethernet", "win:R1:", "win:R1", "win:", "Ethernet", "", "WIN:R1:Ethernet",
                             " win:R1:Ethernet"};
    for (const char* text : nothing) EXPECT_EQ(RemoteInterface::parse(text), std::nullopt) << text;

    EXPECT_TRUE(RemoteInterface::isRemote("win:R1:Ethernet"));
    EXPECT_TRUE(RemoteInterface::isRemote("win:"));
    EXPECT_FALSE(RemoteInterface::isRemote("WIN:R1:Ethernet"));
    EXPECT_FALSE(RemoteInterface::isRemote("Wi-Fi"));
}

TEST(RemoteInterface, SettingsForDhcpPresets) {
    const auto none = RemoteInterface::settings(dhcpPreset(), false);
    EXPECT_EQ(none, (WindowsRelay::Settings{true, std::nullopt, std::nullopt, std::nullopt, {"dhcp"}, false}));
    EXPECT_EQ(WindowsRelay::validate(none), std::nullopt);

    // A DHCP preset still carrying address texts sends none of them.
    NetworkPreset withServers = dhcpPreset({"1.1.1.1", "8.8.8.8"});
    withServers.ip = "10.0.0.5";
    withServers.router = "10.0.0.1";
    EXPECT_EQ(RemoteInterface::settings(withServers, true),
              (WindowsRelay::Settings{true, std::nullopt, std::nullopt, std::nullopt, {"1.1.1.1", "8.8.8.8"}, true}));
}

TEST(RemoteInterface, SettingsForManualPresets) {
    struct Case {
        NetworkPreset preset;
        WindowsRelay::Settings settings;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {manualPreset("192.168.1.10", "24"),
         {false, "192.168.1.10", "255.255.255.0", "", {}, false}, std::nullopt},
        {manualPreset("192.168.1.10", "abc"),
         {false, "192.168.1.10", "abc", "", {}, false}, "Enter a valid subnet mask."},
        {manualPreset(" 192.168.1.10\t", " /16 ", " 192.168.1.1 ", {"9.9.9.9"}),
         {false, "192.168.1.10", "255.255.0.0", "192.168.1.1", {"9.9.9.9"}, false}, std::nullopt},
        {manualPreset("", "255.255.255.0"),
         {false, "", "255.255.255.0", "", {}, false}, "Enter a valid IP address."},
        {manualPreset("192.168.1.10", "255.0.255.0", "", {" 8.8.8.8"}),
         {false, "192.168.1.10", "255.0.255.0", "", {" 8.8.8.8"}, false}, "Enter a valid subnet mask."},
    };
    for (const auto& c : cases) {
        const auto s = RemoteInterface::settings(c.preset, false);
        EXPECT_EQ(s, c.settings) << c.preset.ip << "/" << c.preset.subnet;
        EXPECT_EQ(WindowsRelay::validate(s), c.problem) << c.preset.ip << "/" << c.preset.subnet;
    }
    EXPECT_TRUE(RemoteInterface::settings(manualPreset("10.0.0.5", "8"), true).force);
}

TEST(RemoteInterface, Matches) {
    struct Case {
        const char* what;
        NetworkPreset preset;
        Adapter adapter;
        bool matches;
    };
    const Case cases[] = {
        {"DHCP without servers, any DHCP adapter", dhcpPreset(), adapter(true, {"10.0.0.7/8"}, "10.0.0.1", {"9.9.9.9"}), true},
        {"DHCP preset, static adapter", dhcpPreset(), adapter(false, {"10.0.0.7/8"}), false},
        {"DHCP with the same servers", dhcpPreset({"1.1.1.1", "8.8.8.8"}), adapter(true, {}, {}, {"1.1.1.1", "8.8.8.8"}), true},
        {"DHCP with servers in another order", dhcpPreset({"1.1.1.1", "8.8.8.8"}), adapter(true, {}, {}, {"8.8.8.8", "1.1.1.1"}), false},
        {"manual, no router, no servers", manualPreset("10.0.0.5", "/8"), adapter(false, {"10.0.0.5/8"}, {}, {"9.9.9.9"}), true},
        {"manual with a router the adapter lacks", manualPreset("10.0.0.5", "/8", "10.0.0.1"), adapter(false, {"10.0.0.5/8"}), false},
        {"manual with the adapter's router", manualPreset("10.0.0.5", "8", " 10.0.0.1 "), adapter(false, {"10.0.0.5/8"}, "10.0.0.1"), true},
        {"adapter router, preset none", manualPreset("10.0.0.5", "8"), adapter(false, {"10.0.0.5/8"}, "10.0.0.1"), false},
        {"manual servers in another order", manualPreset("10.0.0.5", "8", "", {"1.1.1.1", "8.8.8.8"}),
         adapter(false, {"10.0.0.5/8"}, {}, {"8.8.8.8", "1.1.1.1"}), false},
        {"manual servers equal", manualPreset("10.0.0.5", "8", "", {"1.1.1.1"}), adapter(false, {"10.0.0.5/8"}, {}, {"1.1.1.1"}), true},
        {"manual preset, DHCP adapter", manualPreset("10.0.0.5", "8"), adapter(true, {"10.0.0.5/8"}), false},
        {"other address", manualPreset("10.0.0.6", "8"), adapter(false, {"10.0.0.5/8"}), false},
        {"trimmed address", manualPreset(" 10.0.0.5\t", "255.0.0.0"), adapter(false, {"10.0.0.5/8"}), true},
        {"other mask", manualPreset("10.0.0.5", "16"), adapter(false, {"10.0.0.5/8"}), false},
        {"only the first address counts", manualPreset("192.168.1.2", "24"), adapter(false, {"10.0.0.5/8", "192.168.1.2/24"}), false},
        {"no addresses", manualPreset("", "24"), adapter(false, {}), false},
        {"both masks absent", manualPreset("10.0.0.5", "abc"), adapter(false, {"10.0.0.5"}), true},
        {"adapter mask absent only", manualPreset("10.0.0.5", "8"), adapter(false, {"10.0.0.5"}), false},
        {"preset mask unreadable only", manualPreset("10.0.0.5", "abc"), adapter(false, {"10.0.0.5/8"}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(RemoteInterface::matches(c.preset, c.adapter), c.matches) << c.what;
}

TEST(RemoteInterface, PresetFromAdapter) {
    const std::string key = "win:R1:Ethernet";
    const auto fromDhcp = RemoteInterface::preset(adapter(true, {"10.0.0.7/8"}, "10.0.0.1", {"9.9.9.9"}), key, "Ethernet – current");
    EXPECT_EQ(fromDhcp.mode, NetworkPreset::Mode::dhcp);
    EXPECT_EQ(fromDhcp.service, key);
    EXPECT_EQ(fromDhcp.name, "Ethernet – current");
    EXPECT_EQ(fromDhcp.ip, "");
    EXPECT_EQ(fromDhcp.subnet, "255.255.255.0");
    EXPECT_EQ(fromDhcp.router, "");
    EXPECT_TRUE(fromDhcp.dns.empty());

    const auto fromStatic = RemoteInterface::preset(adapter(false, {"10.0.0.5/8"}, "10.0.0.1", {"1.1.1.1", "8.8.8.8"}), key, "n");
    EXPECT_EQ(fromStatic.mode, NetworkPreset::Mode::manual);
    EXPECT_EQ(fromStatic.ip, "10.0.0.5");
    EXPECT_EQ(fromStatic.subnet, "255.0.0.0");
    EXPECT_EQ(fromStatic.router, "10.0.0.1");
    EXPECT_EQ(fromStatic.dns, (std::vector<std::string>{"1.1.1.1", "8.8.8.8"}));
    EXPECT_NE(fromStatic.id, fromDhcp.id);
    // What is made from an adapter describes it.
    EXPECT_TRUE(RemoteInterface::matches(fromStatic, adapter(false, {"10.0.0.5/8"}, "10.0.0.1", {"1.1.1.1", "8.8.8.8"})));
    EXPECT_TRUE(RemoteInterface::matches(fromDhcp, adapter(true, {"10.0.0.7/8"}, "10.0.0.1", {"9.9.9.9"})));

    const auto noPrefix = RemoteInterface::preset(adapter(false, {"10.0.0.5"}), key, "n");
    EXPECT_EQ(noPrefix.ip, "10.0.0.5");
    EXPECT_EQ(noPrefix.subnet, "255.255.255.0");
    EXPECT_EQ(noPrefix.router, "");

    const auto noAddress = RemoteInterface::preset(adapter(false, {}), key, "n");
    EXPECT_EQ(noAddress.mode, NetworkPreset::Mode::manual);
    EXPECT_EQ(noAddress.ip, "");
    EXPECT_EQ(noAddress.subnet, "255.255.255.0");
}

}  // namespace
