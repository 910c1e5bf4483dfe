#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Support/JsonCases.h"
#include "Foundation/JsonRead.h"
#include "Library/NetworkPreset.h"
#include "Support/PresetBuilders.h"

using TestPresets::dhcp;
using TestPresets::manual;

namespace {

struct MessagesCase {
    const char* label;
    NetworkPreset preset;
    std::vector<std::string> expected;
};

TEST(NetworkPreset, Errors) {
    const MessagesCase cases[] = {
        {"DHCP: only the service and the DNS list are checked",
         {TestPresets::uuid(1), "", "", NetworkPreset::Mode::dhcp, "garbage", "nonsense", "x", {"8.8.8.8x"}},
         {"Choose an interface.", "DNS server \"8.8.8.8x\" isn't a valid IPv4 address."}},
        {"manual with empty fields: no router error",
         manual("Ethernet", "", "", ""),
         {"IP address isn't a valid IPv4 address.", "Subnet mask isn't valid (use 255.255.255.0 or /24)."}},
        {"every kind, in order",
         manual("", "1.2.3", "255.0.255.0", "10.0.0", {"8.8.8.8", "dns.example", "1.1.1.1.1"}),
         {"Choose an interface.", "IP address isn't a valid IPv4 address.",
          "Subnet mask isn't valid (use 255.255.255.0 or /24).", "Router isn't a valid IPv4 address.",
          "DNS server \"dns.example\" isn't a valid IPv4 address.",
          "DNS server \"1.1.1.1.1\" isn't a valid IPv4 address."}},
        {"blank router is no router", manual("Ethernet", "192.168.1.20", "24", " \t "), {}},
        {"router with blanks and a line break", manual("Ethernet", "192.168.1.20", "24", " 192.168.1.1\n"), {}},
        {"address with surrounding blanks", manual("Ethernet", " 192.168.1.20\t", "/24"), {}},
        {"address followed by a line break", manual("Ethernet", "192.168.1.20\n", "24"),
         {"IP address isn't a valid IPv4 address."}},
        {"dotted mask with leading zeros", manual("Ethernet", "10.0.0.5", "255.255.255.000"), {}},
        {"prefix out of range", manual("Ethernet", "10.0.0.5", "33"),
         {"Subnet mask isn't valid (use 255.255.255.0 or /24)."}},
        {"DNS entry with blanks around it is valid", dhcp("Wi-Fi", {" 8.8.8.8 "}), {}},
        {"empty DNS entry", dhcp("Wi-Fi", {""}), {"DNS server \"\" isn't a valid IPv4 address."}},
        {"valid DHCP", dhcp("Wi-Fi", {"1.1.1.1", "8.8.8.8"}), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.preset.errors(), c.expected) << c.label;
        EXPECT_EQ(c.preset.isValid(), c.expected.empty()) << c.label;
    }
}

TEST(NetworkPreset, Warnings) {
    const MessagesCase cases[] = {
        {"router outside the subnet", manual("Ethernet", "192.168.1.20", "24", "10.0.0.1"),
         {"Router 10.0.0.1 is outside 192.168.1.20/24."}},
        {"address as stored, router trimmed",
         manual("Ethernet", " 192.168.1.20", "255.255.255.000", " 10.0.0.1\n"),
         {"Router 10.0.0.1 is outside  192.168.1.20/24."}},
        {"router inside", manual("Ethernet", "192.168.1.20", "/24", "192.168.1.1"), {}},
        {"mask 0 puts every router inside", manual("Ethernet", "192.168.1.20", "/0", "10.0.0.1"), {}},
        {"no router", manual("Ethernet", "192.168.1.20", "24", "  "), {}},
        {"a preset with errors never warns", manual("Ethernet", "192.168.1.20", "24", "10.0.0.1", {"x"}), {}},
        {"DHCP never warns", dhcp("Ethernet"), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.preset.warnings(), c.expected) << c.label;
}

TEST(NetworkPreset, Summary) {
    const std::pair<NetworkPreset, std::string> cases[] = {
        {dhcp("Wi-Fi", {"8.8.8.8"}), "DHCP"},
        {manual("Ethernet", "192.168.1.20", "24", "192.168.1.1", {"8.8.8.8"}),
         "192.168.1.20/24 \u00B7 gw 192.168.1.1"},
        {manual("Ethernet", "10.0.0.5", "255.0.0.0", ""), "10.0.0.5/8"},
        {manual("Ethernet", "10.0.0.5", "nonsense", ""), "10.0.0.5"},
        {manual("Ethernet", " 10.0.0.5 ", "/0", "  "), " 10.0.0.5 /0"},
        {manual("Ethernet", "10.0.0.5", "0", "\t10.0.0.1\n"), "10.0.0.5/0 \u00B7 gw 10.0.0.1"},
    };
    for (const auto& [preset, expected] : cases) EXPECT_EQ(preset.summary(), expected) << expected;
}

CurrentConfig config(CurrentConfig::Mode mode, std::optional<std::string> ip = {},
                     std::optional<std::string> subnet = {}, std::optional<std::string> router = {},
                     std::vector<std::string> dns = {}) {
    return {std::move(mode), std::move(ip), std::move(subnet), std::move(router), std::move(dns)};
}

TEST(NetworkPreset, Matches) {
    using Mode = CurrentConfig::Mode;
    const auto current = config(Mode::manual(), "192.168.1.20", "255.255.255.0", "192.168.1.1", {"8.8.8.8"});
    struct Case {
        const char* label;
        NetworkPreset preset;
        std::optional<CurrentConfig> config;
        bool expected;
    };
    const Case cases[] = {
        {"no configuration", dhcp("Wi-Fi"), std::nullopt, false},
        {"DHCP, same DNS", dhcp("Wi-Fi", {"1.1.1.1", "8.8.8.8"}),
         config(Mode::dhcp(), "10.0.0.9", {}, {}, {"1.1.1.1", "8.8.8.8"}), true},
        {"DHCP, DNS in another order", dhcp("Wi-Fi", {"1.1.1.1", "8.8.8.8"}),
         config(Mode::dhcp(), {}, {}, {}, {"8.8.8.8", "1.1.1.1"}), false},
        {"DHCP, no DNS against some DNS", dhcp("Wi-Fi"), config(Mode::dhcp(), {}, {}, {}, {"8.8.8.8"}), false},
        {"DHCP against manual", dhcp("Wi-Fi", {"8.8.8.8"}), current, false},
        {"manual, exact", manual("Ethernet", "192.168.1.20", "255.255.255.0", "192.168.1.1", {"8.8.8.8"}), current,
         true},
        {"manual against DHCP", manual("Ethernet", "192.168.1.20", "24", "192.168.1.1", {"8.8.8.8"}),
         config(Mode::dhcp(), "192.168.1.20", "255.255.255.0", "192.168.1.1", {"8.8.8.8"}), false},
        {"manual against another mode", manual("Ethernet", "192.168.1.20", "24", "192.168.1.1", {"8.8.8.8"}),
         config(Mode::other("BOOTP"), "192.168.1.20", "255.255.255.0", "192.168.1.1", {"8.8.8.8"}), false},
        {"address compared as text", manual("Ethernet", "192.168.1.020", "24", "192.168.1.1", {"8.8.8.8"}), current,
         false},
        {"address trimmed", manual("Ethernet", " 192.168.1.20\n", "24", "192.168.1.1", {"8.8.8.8"}), current, true},
        {"configuration without address", manual("Ethernet", "192.168.1.20", "24", "192.168.1.1", {"8.8.8.8"}),
         config(Mode::manual(), {}, "255.255.255.0", "192.168.1.1", {"8.8.8.8"}), false},
        {"mask 24", manual("Ethernet", "192.168.1.20", "24", "192.168.1.1", {"8.8.8.8"}), current, true},
        {"mask /24", manual("Ethernet", "192.168.1.20", "/24", "192.168.1.1", {"8.8.8.8"}), current, true},
        {"mask 255.255.255.000", manual("Ethernet", "192.168.1.20", "255.255.255.000", "192.168.1.1", {"8.8.8.8"}),
         current, true},
        {"other mask", manual("Ethernet", "192.168.1.20", "16", "192.168.1.1", {"8.8.8.8"}), current, false},
        {"both masks absent", manual("Ethernet", "192.168.1.20", "bad", ""),
         config(Mode::manual(), "192.168.1.20"), true},
        {"mask against none", manual("Ethernet", "192.168.1.20", "24", ""), config(Mode::manual(), "192.168.1.20"),
         false},
        {"blank router against no router", manual("Ethernet", "192.168.1.20", "24", "   "),
         config(Mode::manual(), "192.168.1.20", "255.255.255.0"), true},
        {"no router against a router", manual("Ethernet", "192.168.1.20", "24", "", {"8.8.8.8"}), current, false},
        {"router trimmed", manual("Ethernet", "192.168.1.20", "24", " 192.168.1.1\t", {"8.8.8.8"}), current, true},
        {"DNS in another order", manual("Ethernet", "192.168.1.20", "24", "192.168.1.1", {"8.8.8.8", "1.1.1.1"}),
         config(Mode::manual(), "192.168.1.20", "255.255.255.0", "192.168.1.1", {"1.1.1.1", "8.8.8.8"}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.preset.matches(c.config), c.expected) << c.label;
}

TEST(NetworkPreset, NormalizedSubnet) {
    EXPECT_EQ(manual("E", "1.2.3.4", " /24 ").normalizedSubnet(), "255.255.255.0");
    EXPECT_EQ(manual("E", "1.2.3.4", "024").normalizedSubnet(), std::nullopt);
}

TEST(NetworkPreset, ParseDNSList) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"8.8.8.8, 1.1.1.1", {"8.8.8.8", "1.1.1.1"}},
        {"8.8.8.8,,\n\t 1.1.1.1\r\n", {"8.8.8.8", "1.1.1.1"}},
        {" ,8.8.8.8\u00A0\u2028\u30001.1.1.1, ", {"8.8.8.8", "1.1.1.1"}},
        {"8.8.8.8\v\f1.1.1.1\u0085", {"8.8.8.8", "1.1.1.1"}},
        {"", {}},
        {"  ,\n,\t", {}},
        {"a,b c", {"a", "b", "c"}},  // not validated here
        {"d\u00FCn;x", {"d\u00FCn;x"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseDNSList(text), expected) << text;
}

TEST(NetworkPreset, ModeRawValues) {
    EXPECT_EQ(toRaw(NetworkPreset::Mode::dhcp), "dhcp");
    EXPECT_EQ(toRaw(NetworkPreset::Mode::manual), "manual");
    EXPECT_EQ(fromRaw<NetworkPreset::Mode>("manual"), NetworkPreset::Mode::manual);
    EXPECT_EQ(fromRaw<NetworkPreset::Mode>("Manual"), std::nullopt);
    EXPECT_EQ(fromRaw<NetworkPreset::Mode>("DHCP"), std::nullopt);
    EXPECT_EQ(fromRaw<NetworkPreset::Mode>(""), std::nullopt);
    const auto all = allCases<NetworkPreset::Mode>();
    EXPECT_EQ(std::vector(all.begin(), all.end()),
              (std::vector{NetworkPreset::Mode::dhcp, NetworkPreset::Mode::manual}));
}

const char* const validPresetJson = R"({
  "id": "0b1e6c52-3c1f-4d7e-9a0b-5f3a2c1d4e6f", "name": "Stage", "service": "Ethernet", "mode": "manual",
  "ip": "10.0.0.5", "subnet": "/24", "router": "", "dns": ["8.8.8.8"], "comment": "ignored"
})";

TEST(NetworkPreset, JsonReadsEveryKeyAndWritesUpperCaseId) {
    const auto decoded = JsonRead::decode<NetworkPreset>(nlohmann::json::parse(validPresetJson));
    ASSERT_TRUE(decoded) << decoded.error();
    const NetworkPreset& p = decoded.value();
    EXPECT_EQ(p.id.string(), "0B1E6C52-3C1F-4D7E-9A0B-5F3A2C1D4E6F");
    EXPECT_EQ(p, (NetworkPreset{p.id, "Stage", "Ethernet", NetworkPreset::Mode::manual, "10.0.0.5", "/24", "",
                                {"8.8.8.8"}}));
    const nlohmann::json written = p;
    EXPECT_EQ(written, nlohmann::json::parse(R"({
      "id": "0B1E6C52-3C1F-4D7E-9A0B-5F3A2C1D4E6F", "name": "Stage", "service": "Ethernet", "mode": "manual",
      "ip": "10.0.0.5", "subnet": "/24", "router": "", "dns": ["8.8.8.8"]})"));
    EXPECT_EQ(JsonRead::decode<NetworkPreset>(written).value(), p);
}

TEST(NetworkPreset, JsonFailures) {
    JsonCases::expectRequired<NetworkPreset>(validPresetJson,
                                             {"id", "name", "service", "mode", "ip", "subnet", "router", "dns"});
    JsonCases::expectReadings<NetworkPreset>(validPresetJson, {
        {"mode in another case", "mode", "Manual", false},
        {"unknown mode", "mode", "static", false},
        {"mode as number", "mode", 1, false},
        {"name as number", "name", 5, false},
        {"dns as text", "dns", "8.8.8.8", false},
        {"dns of numbers", "dns", {1, 2}, false},
        {"dns holding null", "dns", {"a", nullptr}, false},
        {"id not a UUID", "id", "not-a-uuid", false},
        {"id in braces", "id", "{0B1E6C52-3C1F-4D7E-9A0B-5F3A2C1D4E6F}", false},
        {"ip as Boolean", "ip", false, false},
        {"empty texts and list", "router", "", true},
        {"empty dns", "dns", nlohmann::json::array(), true},
    });
    EXPECT_FALSE(JsonRead::decode<NetworkPreset>(nlohmann::json::array()));
}

}  // namespace
