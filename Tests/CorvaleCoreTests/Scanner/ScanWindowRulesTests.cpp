#include <gtest/gtest.h>

#include <chrono>

#include "Scanner/ScanWindowRules.h"
#include "Support/ServiceBuilders.h"

namespace {

using Kind = ScanPhase::Kind;

ScanPhase phase(Kind kind) { return ScanPhase::of(kind); }

TEST(ScanWindowRules, DurationFollowsTheEstimate) {
    const std::pair<int, const char*> cases[] = {{0, "1 s"},     {79, "1 s"},    {80, "1 s"},     {160, "2 s"},
                                                 {4096, "51 s"}, {4097, "4 s"}, {65536, "34 s"}, {-5, "1 s"}};
    for (const auto& [count, text] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(ScanWindowRules::duration(count), text);
    }
}

TEST(ScanWindowRules, RangeLabel) {
    const std::pair<int, const char*> cases[] = {
        {0, "invalid range (max 65,536, a /16)"},
        {1, "1 addresses"},
        {254, "254 addresses"},
        {4096, "4,096 addresses"},
        {4097, "4,097 addresses · about 4 s"},
        {65536, "65,536 addresses · about 34 s"},
    };
    for (const auto& [count, text] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(ScanWindowRules::rangeLabel(count), text);
    }
    // The user's grouping is used for both counts.
    const auto dots = [](long long v) { return v == 65536 ? std::string("65.536") : std::string("4.097"); };
    EXPECT_EQ(ScanWindowRules::rangeLabel(0, dots), "invalid range (max 65.536, a /16)");
    EXPECT_EQ(ScanWindowRules::rangeLabel(4097, dots), "4.097 addresses · about 4 s");
    EXPECT_EQ(ScanWindowRules::wholeSubnetButton(65534), "Scan whole subnet (65,534 addresses, 34 s)");
    // An interface this computer does not have: nothing is sent, so no time is promised.
    EXPECT_EQ(ScanWindowRules::wholeSubnetButton(65534, ScanWindowRules::groupedDefault, false),
              "Scan whole subnet (65,534 addresses)");
    EXPECT_EQ(ScanWindowRules::rangeLabel(65534, ScanWindowRules::groupedDefault, false), "65,534 addresses");
}

TEST(ScanWindowRules, DefaultGrouping) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {65536, "65,536"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(ScanWindowRules::groupedDefault(value), text);
}

ServiceInfo ethernet(std::optional<std::string> ip, std::optional<std::string> mask, bool withConfig = true) {
    ServiceInfo info;
    info.name = "Ethernet";
    info.device = "en0";
    if (withConfig) {
        CurrentConfig config;
        config.ip = std::move(ip);
        config.subnet = std::move(mask);
        info.config = config;
    }
    return info;
}

TEST(ScanWindowRules, Subtitle) {
    struct Case {
        std::optional<std::string> ip;
        std::optional<std::string> mask;
        bool withConfig;
        const char* text;
    };
    const Case cases[] = {
        {"192.168.1.20", "255.255.255.0", true, "Ethernet · en0 · this Mac 192.168.1.20/24"},
        {"192.168.1.20", "255.0.255.0", true, "Ethernet · en0 · this Mac 192.168.1.20"},
        {"192.168.1.20", std::nullopt, true, "Ethernet · en0 · this Mac 192.168.1.20"},
        {"192.168.1.20", "0.0.0.0", true, "Ethernet · en0 · this Mac 192.168.1.20/0"},
        {"192.168.1.20", "255.255.255.255", true, "Ethernet · en0 · this Mac 192.168.1.20/32"},
        {"192.168.1.20", "255.255.255.254", true, "Ethernet · en0 · this Mac 192.168.1.20/31"},
        {"192.168.1.20", "0.0.0.255", true, "Ethernet · en0 · this Mac 192.168.1.20"},
        {"192.168.1.20", "255.255.255", true, "Ethernet · en0 · this Mac 192.168.1.20"},
        {std::nullopt, "255.255.255.0", true, "Ethernet · en0 · this Mac no IP/24"},
        {std::nullopt, std::nullopt, false, "Ethernet · en0 · this Mac no IP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto service = ethernet(c.ip, c.mask, c.withConfig);
        EXPECT_EQ(ScanWindowRules::subtitle("Ethernet", &service), c.text);
    }
    auto noDevice = ethernet("10.0.0.2", "255.255.255.0");
    noDevice.device.reset();
    EXPECT_EQ(ScanWindowRules::subtitle("Ethernet", &noDevice), "Ethernet ·  · this Mac 10.0.0.2/24");
    EXPECT_EQ(ScanWindowRules::subtitle("Wi-Fi", nullptr), "Wi-Fi");
}

TEST(ScanWindowRules, UsableAddressOnlyWhileConnectedOrSelfAssigned) {
    using K = LinkState::Kind;
    const std::pair<K, std::optional<std::string>> cases[] = {
        {K::connected, "10.1.1.5"}, {K::selfAssigned, "10.1.1.5"}, {K::noAddress, std::nullopt},
        {K::noLink, std::nullopt},  {K::disabled, std::nullopt},   {K::adapterMissing, std::nullopt},
        {K::inactive, std::nullopt},
    };
    for (const auto& [kind, ip] : cases) {
        const auto service = TestServices::service("Ethernet", "en0", kind);
        SCOPED_TRACE(service.state().title());
        ASSERT_EQ(service.state().kind, kind);
        EXPECT_EQ(ScanWindowRules::usableIP(&service), ip);
    }
    EXPECT_EQ(ScanWindowRules::usableIP(nullptr), std::nullopt);
    EXPECT_EQ(ScanWindowRules::noAddressWarning("Wi-Fi"),
              "Wi-Fi has no usable IP address — devices that need ARP replies to a matching subnet may not show up.");
}

TEST(ScanWindowRules, ScanButton) {
    EXPECT_EQ(ScanWindowRules::scanButtonLabel(phase(Kind::idle)), "Scan");
    for (auto kind : {Kind::scanning, Kind::checkingWeb, Kind::checkingControl, Kind::done})
        EXPECT_EQ(ScanWindowRules::scanButtonLabel(phase(kind)), "Scan Again");

    EXPECT_TRUE(ScanWindowRules::scanEnabled(254, phase(Kind::idle), true, true));
    EXPECT_TRUE(ScanWindowRules::scanEnabled(1, phase(Kind::done), true, true));
    EXPECT_FALSE(ScanWindowRules::scanEnabled(254, phase(Kind::checkingWeb), true, true));
    EXPECT_FALSE(ScanWindowRules::scanEnabled(254, ScanPhase::scanning(3, 254), true, true));
    EXPECT_FALSE(ScanWindowRules::scanEnabled(254, phase(Kind::checkingControl), true, true));
    EXPECT_FALSE(ScanWindowRules::scanEnabled(0, phase(Kind::idle), true, true));
    EXPECT_FALSE(ScanWindowRules::scanEnabled(254, phase(Kind::idle), false, false));
    EXPECT_FALSE(ScanWindowRules::scanEnabled(254, phase(Kind::idle), true, false));
}

TEST(ScanWindowRules, ProgressStrip) {
    using P = ScanWindowRules::Progress;
    EXPECT_EQ(ScanWindowRules::progress(ScanPhase::scanning(40, 254), 7), (P{true, 40, 254, "Probing 40 of 254 · 7 found"}));
    EXPECT_EQ(ScanWindowRules::progress(ScanPhase::scanning(0, 0), 3), (P{true, 0, 1, "Probing 0 of 0 · 3 found"}));
    EXPECT_EQ(ScanWindowRules::progress(phase(Kind::checkingWeb), 3).text, "Checking web pages…");
    EXPECT_FALSE(ScanWindowRules::progress(phase(Kind::checkingWeb), 3).determinate);
    EXPECT_EQ(ScanWindowRules::progress(phase(Kind::checkingControl), 3).text, "Looking for control protocols…");
    EXPECT_FALSE(ScanWindowRules::progress(phase(Kind::checkingControl), 3).determinate);
}

TEST(ScanWindowRules, PlaceholderAndSearchCount) {
    EXPECT_EQ(ScanWindowRules::placeholder(ScanPhase::scanning(1, 2), "x"), "Devices appear here as they answer.");
    EXPECT_EQ(ScanWindowRules::placeholder(phase(Kind::checkingWeb), "x"), "Devices appear here as they answer.");
    EXPECT_EQ(ScanWindowRules::placeholder(phase(Kind::checkingControl), "x"), "Devices appear here as they answer.");
    EXPECT_EQ(ScanWindowRules::placeholder(phase(Kind::idle), "x"),
              "Pings every address and asks the network who's there — catches devices that ignore ping too. No "
              "password needed.");
    EXPECT_EQ(ScanWindowRules::placeholder(phase(Kind::done), "10.0.0.1–10.0.0.254"),
              "No devices answered in 10.0.0.1–10.0.0.254.");
    EXPECT_EQ(ScanWindowRules::placeholder(phase(Kind::done), "10.0.0.1 – 10.0.255.254", true),
              "Nothing was sent to 10.0.0.1 – 10.0.255.254, so no device could answer.");
    EXPECT_EQ(ScanWindowRules::searchCount(3, 12000), "3 of 12000");
}

TEST(ScanWindowRules, RangeHook) {
    using H = ScanWindowRules::RangeHook;
    struct Case {
        const char* value;
        std::optional<H> hook;
    };
    const Case cases[] = {
        {"10.1.1.1-10.1.1.50", H{"10.1.1.1", "10.1.1.50"}},
        {"10.1.1.1--10.1.1.50", H{"10.1.1.1", "10.1.1.50"}},
        {"-10.1.1.1-10.1.1.50-", H{"10.1.1.1", "10.1.1.50"}},
        {" 10.1.1.1 - junk", H{" 10.1.1.1 ", " junk"}},  // taken as they stand
        {"10.1.1.1-10.1.1.2-10.1.1.3", std::nullopt},
        {"10.1.1.1", std::nullopt},
        {"", std::nullopt},
        {"--", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ScanWindowRules::rangeHook(c.value), c.hook);
    }
}

TEST(ScanWindowRules, PowerCycleConfirmation) {
    EXPECT_EQ(ScanWindowRules::powerCycleTitle("Core-1", 7), "Power-cycle PoE on Core-1 port 7?");
    EXPECT_EQ(ScanWindowRules::powerCycleMessage("10.0.0.9"),
              "10.0.0.9 and anything else powered from this port will lose power briefly and restart.");
}

// A table of five rows that each match through one field only.
struct FilterFixture : ::testing::Test {
    std::vector<ScannedDevice> devices;
    SwitchPortLookup::PortMap netgearPorts, unifiPorts, luminexPorts;
    SwitchPortLookup::NameMap unifiNames, netgearNames, luminexNames;
    SwitchPortLookup::Maps maps{&unifiPorts, &netgearPorts, &luminexPorts, &unifiNames, &netgearNames, &luminexNames};

    void SetUp() override {
        const auto t = ScannedDevice::Time(std::chrono::seconds(1));
        devices = {
            ScannedDevice("10.0.0.2", "00:1c:42:0a:0b:01", "Acme Audio", std::nullopt, std::nullopt, t),
            ScannedDevice("10.0.0.3", "00:1c:42:0a:0b:02", std::nullopt, std::nullopt, std::nullopt, t),
            ScannedDevice("10.0.0.4", "00:1c:42:0a:0b:03", std::nullopt, std::nullopt, std::nullopt, t),
            ScannedDevice("10.0.0.5", std::nullopt, std::nullopt, std::nullopt, std::nullopt, t),
            ScannedDevice("10.0.0.6", "00:1c:42:0a:0b:05", std::nullopt, std::nullopt, std::nullopt, t),
        };
        devices[3].controls = {ControlMatch{"pjlink", "PJLink (Class 1)", 4352, ControlMatch::Confidence::confirmed}};
        UniFi::PortLocation core;
        core.switchName = "Stage-Switch Ü";
        core.port = 7;
        netgearPorts["001c420a0b02"] = core;
        unifiNames["001c420a0b03"] = "Lobby Camera";
        // Names of the switches are asked only after UniFi's.
        netgearNames["001c420a0b05"] = "FOH Rack";
        luminexNames["001c420a0b05"] = "Monitor World";
    }

    std::vector<std::string> ips(std::string_view query) const {
        std::vector<std::string> out;
        for (const auto& d : ScanWindowRules::filter(devices, query, maps)) out.push_back(d.ip);
        return out;
    }
};

TEST_F(FilterFixture, MatchesEachFieldTrimmedAndCaseless) {
    using V = std::vector<std::string>;
    EXPECT_EQ(ips(""), (V{"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6"}));
    EXPECT_EQ(ips(" \t "), (V{"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6"}));
    EXPECT_EQ(ips("10.0.0.4"), V{"10.0.0.4"});
    EXPECT_EQ(ips("0B:0"), (V{"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.6"}));
    EXPECT_EQ(ips("  aCmE\t"), V{"10.0.0.2"});
    EXPECT_EQ(ips("stage-sw"), V{"10.0.0.3"});
    EXPECT_EQ(ips("SWITCH ü"), V{"10.0.0.3"});  // non-ASCII letters compare caseless too
    EXPECT_EQ(ips("lobby"), V{"10.0.0.4"});
    EXPECT_EQ(ips("foh"), V{"10.0.0.6"});
    EXPECT_EQ(ips("monitor"), V{});  // NETGEAR's name came first
    EXPECT_EQ(ips("pjlink"), V{"10.0.0.5"});
    EXPECT_EQ(ips("class 1"), V{"10.0.0.5"});
    EXPECT_EQ(ips("nothing like it"), V{});
    EXPECT_EQ(ips("acme\n"), V{});  // line breaks are part of the query
}

TEST_F(FilterFixture, LuminexNameAnswersWhenTheOthersHaveNone) {
    netgearNames.clear();
    EXPECT_EQ(ips("monitor"), std::vector<std::string>{"10.0.0.6"});
    const SwitchPortLookup::Maps none;
    EXPECT_TRUE(ScanWindowRules::filter(devices, "monitor", none).empty());
    EXPECT_EQ(ScanWindowRules::filter(devices, "acme", none).size(), 1u);
}

}  // namespace
