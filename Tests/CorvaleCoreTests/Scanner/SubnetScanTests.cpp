#include <gtest/gtest.h>

#include "Scanner/SubnetScan.h"

namespace {

TEST(SubnetScan, RangeAndCount) {
    struct Case {
        const char* from;
        const char* to;
        int count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"10.0.0.5", "10.0.0.5", 1, "10.0.0.5", "10.0.0.5"},
        {"10.0.0.9", "10.0.0.1", 0, nullptr, nullptr},
        {"10.0.0.0", "10.0.255.255", 65536, "10.0.0.0", "10.0.255.255"},
        {"10.0.0.0", "10.1.0.0", 0, nullptr, nullptr},  // 65,537 addresses
        {"10.0.0.256", "10.0.1.0", 0, nullptr, nullptr},
        {"10.0.0.1", "10.0.0.x", 0, nullptr, nullptr},
        {"255.255.255.255", "255.255.255.255", 1, "255.255.255.255", "255.255.255.255"},
        {"255.255.255.250", "255.255.255.255", 6, "255.255.255.250", "255.255.255.255"},  // no wrap at the top
        {" 10.0.0.254", "10.0.1.001", 4, "10.0.0.254", "10.0.1.1"},                      // canonical output
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " – " + c.to);
        const auto list = SubnetScan::range(c.from, c.to);
        EXPECT_EQ(SubnetScan::count(c.from, c.to), c.count);
        ASSERT_EQ(int(list.size()), c.count);
        if (c.count == 0) continue;
        EXPECT_EQ(list.front(), c.first);
        EXPECT_EQ(list.back(), c.last);
    }
    const auto small = SubnetScan::range("10.0.0.254", "10.0.1.1");
    EXPECT_EQ(small, (std::vector<std::string>{"10.0.0.254", "10.0.0.255", "10.0.1.0", "10.0.1.1"}));
}

TEST(SubnetScan, ProposedAndWholeRanges) {
    using R = SubnetScan::Range;
    struct Case {
        const char* ip;
        const char* mask;
        std::optional<R> proposed;
        std::optional<R> whole;
    };
    const Case cases[] = {
        {"10.20.30.40", "255.255.0.0", R{"10.20.30.1", "10.20.30.254", true}, R{"10.20.0.1", "10.20.255.254", false}},
        {"10.20.30.40", "255.255.248.0", R{"10.20.24.1", "10.20.31.254", false}, R{"10.20.24.1", "10.20.31.254", false}},
        {"10.20.30.40", "255.255.240.0", R{"10.20.30.1", "10.20.30.254", true}, R{"10.20.16.1", "10.20.31.254", false}},
        {"10.20.30.40", "255.255.255.252", R{"10.20.30.41", "10.20.30.42", false}, R{"10.20.30.41", "10.20.30.42", false}},
        {"10.20.30.40", "255.255.255.254", R{"10.20.30.40", "10.20.30.41", false}, R{"10.20.30.40", "10.20.30.41", false}},
        {"10.20.30.40", "255.255.255.255", R{"10.20.30.40", "10.20.30.40", false}, R{"10.20.30.40", "10.20.30.40", false}},
        {"10.20.30.40", "255.0.0.0", R{"10.20.30.1", "10.20.30.254", true}, R{"10.20.0.1", "10.20.255.254", false}},
        {"10.20.30.40", "255.255.255.0", R{"10.20.30.1", "10.20.30.254", false}, R{"10.20.30.1", "10.20.30.254", false}},
        {"10.20.30.40", "not a mask", std::nullopt, std::nullopt},
        {"10.20.30", "255.255.255.0", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " / " + c.mask);
        EXPECT_EQ(SubnetScan::defaultRange(c.ip, c.mask), c.proposed);
        EXPECT_EQ(SubnetScan::wholeSubnet(c.ip, c.mask), c.whole);
    }
}

TEST(SubnetScan, EstimatedSeconds) {
    // The estimate drops where the engine changes from probing address by address to the sweep.
    const std::pair<int, int> cases[] = {{-5, 1},   {0, 1},    {79, 1},   {80, 1},   {160, 2},
                                         {254, 3},  {4096, 51}, {4097, 4}, {65536, 34}};
    for (const auto& [count, seconds] : cases) EXPECT_EQ(SubnetScan::estimatedSeconds(count), seconds) << count;
}

TEST(SubnetScan, SortIPsIsNumericAndStable) {
    const std::vector<std::string> in{"10.0.0.10", "10.0.0.9", "printer", "10.0.0.1", "", "0.0.0.0", "9.255.255.255"};
    const std::vector<std::string> out{"printer", "", "0.0.0.0", "9.255.255.255", "10.0.0.1", "10.0.0.9", "10.0.0.10"};
    EXPECT_EQ(SubnetScan::sortIPs(in), out);
}

TEST(SubnetScan, SortKeyAgreesWithTheAddressReader) {
    // The quick reading of canonical quads must give what IPv4::parse gives for every other form too.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"10.0.0.1", 0x0A000001u},   {"255.255.255.255", 0xFFFFFFFFu}, {"010.000.000.001", 0x0A000001u},
        {" 10.0.0.1", 0x0A000001u},  {"10.0.0.1\t", 0x0A000001u},       {"10.0.0.256", 0},
        {"1000.0.0.1", 0},           {"10.0.0", 0},                     {"10.0.0.1.5", 0},
        {"10..0.1", 0},              {"10.0.0.1x", 0},                  {"", 0},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(SubnetScan::sortKey(text), key) << '"' << text << '"';
}

TEST(SubnetScan, ParseARPLines) {
    struct Case {
        const char* line;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        // the Mac's form
        {"? (192.168.1.20) at 0:1c:42:a:b:c on en0 ifscope [ethernet]", {{"192.168.1.20", "00:1c:42:0a:0b:0c"}}},
        {"? (192.168.1.20) at 00:1C:42:0A:0B:0C on en0 ifscope [ethernet]", {{"192.168.1.20", "00:1c:42:0a:0b:0c"}}},
        {"? (192.168.1.21) at (incomplete) on en0 ifscope [ethernet]", {}},
        {"? (192.168.1.255) at ff:ff:ff:ff:ff:ff on en0 ifscope [ethernet]", {}},
        {"? (192.168.1.255) at FF:FF:FF:FF:FF:FF on en0 ifscope [ethernet]", {}},
        {"? (224.0.0.251) at 1:0:5e:0:0:fb on en0 ifscope permanent [ethernet]", {{"224.0.0.251", "01:00:5e:00:00:fb"}}},
        {"printer.local (192.168.1.30) at 0:1c:42:a:b:d on en0 ifscope [ethernet]", {{"192.168.1.30", "00:1c:42:0a:0b:0d"}}},
        // Linux's form
        {"? (10.99.0.7) at 02:1b:2c:03:04:05 [ether] PERM on v0", {{"10.99.0.7", "02:1b:2c:03:04:05"}}},
        {"? (10.99.0.8) at <incomplete> on v0", {}},
        {"gateway (10.99.0.1) at 00:1b:2c:03:04:06 [ether] on v0", {{"10.99.0.1", "00:1b:2c:03:04:06"}}},
        // hardware addresses that are not six-group MACs
        {"? (10.0.0.1) at 0:1c:42:a:b on en0", {}},
        {"? (10.0.0.1) at 0:1c:42:a:b:c:d on en0", {}},
        {"? (10.0.0.1) at 0:1c:42:a:b:ccc on en0", {}},
        {"? (10.0.0.1) at 0:1c:42:a:b:g on en0", {}},
        {"? (10.0.0.1) at 0:1c:42::b:c on en0", {}},
        {"? (10.0.0.1) at ", {}},
        // parentheses that hold no address
        {"? (fe80::1%en0) at 0:1c:42:a:b:c on en0", {}},
        {"? (router) at 0:1c:42:a:b:c on en0", {}},
        {"? (10.0.0.256) at 0:1c:42:a:b:c on en0", {}},
        // the pieces the parser relies on
        {"10.0.0.1 at 0:1c:42:a:b:c on en0", {}},
        {"? )10.0.0.1( at 0:1c:42:a:b:c on en0", {}},
        {"? (10.0.0.1) is 0:1c:42:a:b:c on en0", {}},
        {"? (10.0.0.1)  at  0:1c:42:a:b:c on en0", {{"10.0.0.1", "00:1c:42:0a:0b:0c"}}},  // spaces run together
        {"? ( 10.0.0.1) at 0:1c:42:a:b:c on en0", {{" 10.0.0.1", "00:1c:42:0a:0b:0c"}}},   // key kept as written
    };
    for (const auto& c : cases) EXPECT_EQ(SubnetScan::parseARP(c.line), c.expected) << c.line;
}

TEST(SubnetScan, ParseARPWholeListings) {
    const char* mac =
        "? (192.168.1.1) at 0:1c:42:a:b:1 on en0 ifscope [ethernet]\n"
        "? (192.168.1.20) at 0:1c:42:a:b:c on en0 ifscope [ethernet]\n"
        "\n"
        "? (192.168.1.21) at (incomplete) on en0 ifscope [ethernet]\n"
        "? (192.168.1.20) at 0:1c:42:a:b:d on en0 ifscope [ethernet]\n";
    EXPECT_EQ(SubnetScan::parseARP(mac),
              (std::map<std::string, std::string>{{"192.168.1.1", "00:1c:42:0a:0b:01"}, {"192.168.1.20", "00:1c:42:0a:0b:0d"}}));
    EXPECT_TRUE(SubnetScan::parseARP("").empty());
    EXPECT_TRUE(SubnetScan::parseARP("Address HWtype HWaddress Flags Mask Iface\n\n\n").empty());
    // Linux's table form (`arp -n HOST`) is not read.
    EXPECT_TRUE(SubnetScan::parseARP("10.0.0.1  ether  00:1b:2c:03:04:05  C  eth0\n").empty());
}

TEST(SubnetScan, HookInterval) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"60", 60.0},      {"7.5", 7.5},          {"+30", 30.0},        {"1e2", 100.0},
        {"5", 5.0},        {"4.99", 5.0},         {"0", 5.0},           {"-3", 5.0},
        {"", std::nullopt}, {" 60", std::nullopt}, {"\t60", std::nullopt}, {"60 ", std::nullopt},
        {"60s", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt},
        {"1e999", std::nullopt}, {"6,5", std::nullopt},
    };
    for (const auto& [text, interval] : cases) EXPECT_EQ(SubnetScan::hookInterval(text), interval) << '"' << text << '"';
}

}  // namespace
