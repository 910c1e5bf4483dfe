#include <gtest/gtest.h>

#include "Interfaces/ApplyPlan.h"
#include "Interfaces/NetworkSetup.h"
#include "Support/PresetBuilders.h"

using TestPresets::dhcp;
using TestPresets::manual;

namespace {

const std::string tool = "/usr/sbin/networksetup";

TEST(NetworkSetupCommands, PresetCommandLines) {
    struct Case {
        const char* label;
        NetworkPreset preset;
        std::vector<CommandLine> expected;
    };
    const Case cases[] = {
        {"DHCP without DNS", dhcp("USB 10/100 LAN"),
         {{tool, "-setdhcp", "USB 10/100 LAN"}, {tool, "-setdnsservers", "USB 10/100 LAN", "Empty"}}},
        {"DHCP keeps DNS order and text", dhcp("Wi-Fi", {"8.8.8.8", " 1.1.1.1"}),
         {{tool, "-setdhcp", "Wi-Fi"}, {tool, "-setdnsservers", "Wi-Fi", "8.8.8.8", " 1.1.1.1"}}},
        {"manual with blank router: five elements", manual("Ethernet", " 10.0.0.5\n", "/24", "  \t"),
         {{tool, "-setmanual", "Ethernet", "10.0.0.5", "255.255.255.0"},
          {tool, "-setdnsservers", "Ethernet", "Empty"}}},
        {"manual router trimmed: six elements", manual("Ethernet", "10.0.0.5", "24", " 10.0.0.1 ", {"10.0.0.1"}),
         {{tool, "-setmanual", "Ethernet", "10.0.0.5", "255.255.255.0", "10.0.0.1"},
          {tool, "-setdnsservers", "Ethernet", "10.0.0.1"}}},
        {"unreadable mask goes as typed", manual("Ethernet", "10.0.0.5", " abc ", ""),
         {{tool, "-setmanual", "Ethernet", "10.0.0.5", " abc "}, {tool, "-setdnsservers", "Ethernet", "Empty"}}},
        {"dotted mask canonical", manual(" Ethernet ", "10.0.0.5", "255.255.000.0", ""),
         {{tool, "-setmanual", " Ethernet ", "10.0.0.5", "255.255.0.0"},
          {tool, "-setdnsservers", " Ethernet ", "Empty"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkSetup::commands(c.preset), c.expected) << c.label;
}

TEST(ApplyPlan, Target) {
    EXPECT_EQ(ApplyPlan("Order", {}, std::nullopt).target, "the service order");
    EXPECT_EQ(ApplyPlan("One", {dhcp(" Wi-Fi ")}, std::nullopt).target, " Wi-Fi ");
    EXPECT_EQ(ApplyPlan("Two", {dhcp("A"), dhcp("B")}, std::nullopt).target, "2 interfaces");
    EXPECT_EQ(ApplyPlan("Three", {dhcp("A"), dhcp("B"), dhcp("C")}, std::vector<std::string>{"A"}).target,
              "3 interfaces");
}

TEST(ApplyPlan, Errors) {
    const NetworkPreset badIp = manual("Wi-Fi", "300.1.1.1", "24");
    const NetworkPreset noService = manual("", "10.0.0.1", "24");
    struct Case {
        const char* label;
        ApplyPlan plan;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing at all", ApplyPlan("T", {}, std::nullopt), {"Choose at least one interface preset."}},
        {"only an order", ApplyPlan("T", {}, std::vector<std::string>{}), {}},
        {"one preset: no prefix", ApplyPlan("T", {badIp}, std::nullopt), {"IP address isn't a valid IPv4 address."}},
        {"two presets: prefixed by service",
         ApplyPlan("T", {badIp, dhcp("Ethernet", {"x"})}, std::nullopt),
         {"Wi-Fi: IP address isn't a valid IPv4 address.",
          "Ethernet: DNS server \"x\" isn't a valid IPv4 address."}},
        {"empty service prefix", ApplyPlan("T", {noService, dhcp("Ethernet")}, std::nullopt),
         {": Choose an interface."}},
        {"valid presets", ApplyPlan("T", {dhcp("A"), dhcp("B")}, std::vector<std::string>{"B", "A"}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.plan.errors(), c.expected) << c.label;
}

TEST(ApplyPlan, Commands) {
    EXPECT_EQ(ApplyPlan("T", {}, std::vector<std::string>{"Wi-Fi", "USB LAN"}).commands(),
              (std::vector<CommandLine>{{tool, "-ordernetworkservices", "Wi-Fi", "USB LAN"}}));
    EXPECT_TRUE(ApplyPlan("T", {}, std::nullopt).commands().empty());

    const std::vector<NetworkPreset> three = {dhcp("A"), manual("B", "10.0.0.2", "8"), dhcp("C", {"9.9.9.9"})};
    const auto withoutOrder = ApplyPlan("T", three, std::nullopt).commands();
    ASSERT_EQ(withoutOrder.size(), 6u);
    EXPECT_EQ(withoutOrder[0], (CommandLine{tool, "-setdhcp", "A"}));
    EXPECT_EQ(withoutOrder[2], (CommandLine{tool, "-setmanual", "B", "10.0.0.2", "255.0.0.0"}));
    EXPECT_EQ(withoutOrder[5], (CommandLine{tool, "-setdnsservers", "C", "9.9.9.9"}));

    const auto withOrder = ApplyPlan("T", three, std::vector<std::string>{"C", "A", "B"}).commands();
    ASSERT_EQ(withOrder.size(), 7u);
    EXPECT_TRUE(std::equal(withoutOrder.begin(), withoutOrder.end(), withOrder.begin()));
    EXPECT_EQ(withOrder.back(), (CommandLine{tool, "-ordernetworkservices", "C", "A", "B"}));
}

TEST(NetworkSetupQuoting, ShellQuote) {
    const std::pair<const char*, const char*> cases[] = {
        {"It's", "'It'\\''s'"},
        {"", "''"},
        {"say \"hi\" $HOME `id` \\n", "'say \"hi\" $HOME `id` \\n'"},
        {"''", "''\\'''\\'''"},
        {"a\nb", "'a\nb'"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NetworkSetup::shellQuote(text), expected) << text;
}

TEST(NetworkSetupQuoting, ShellScript) {
    const auto plan = ApplyPlan("T", {dhcp("USB 10/100 LAN")}, std::nullopt);
    EXPECT_EQ(NetworkSetup::shellScript(plan.commands()),
              "'/usr/sbin/networksetup' '-setdhcp' 'USB 10/100 LAN' && "
              "'/usr/sbin/networksetup' '-setdnsservers' 'USB 10/100 LAN' 'Empty'");
    EXPECT_EQ(NetworkSetup::shellScript({}), "");
    EXPECT_EQ(NetworkSetup::shellScript({{"a"}, {}, {"b"}}), "'a' &&  && 'b'");
}

TEST(NetworkSetupQuoting, AppleScriptString) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},  // backslash then quote: three backslashes before the quote
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NetworkSetup::appleScriptString(text), expected) << text;
}

TEST(NetworkSetupQuoting, OutputIndicatesError) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"\n", false},
        {"ERROR: no such service", true},
        {"An Error occurred", true},
        {"terror", true},
        {"192.168.1.300 is Not Valid", true},
        {"Foo is not a recognized network service.", true},
        {"not recognized", false},
        {"All good", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(NetworkSetup::outputIndicatesError(text), expected) << text;
}

}  // namespace
