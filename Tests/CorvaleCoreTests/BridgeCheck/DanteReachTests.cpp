#include <gtest/gtest.h>

#include "BridgeCheck/DanteReach.h"

namespace {

std::vector<std::string> range(const std::string& prefix, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; from >= to ? i >= to : i <= to; from >= to ? --i : ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DanteReach, GuessMask) {
    EXPECT_EQ(DanteReach::guessMask("169.254.3.4"), "255.255.0.0");
    EXPECT_EQ(DanteReach::guessMask("10.169.254.1"), "255.255.255.0");
    EXPECT_EQ(DanteReach::guessMask(""), "255.255.255.0");
}

TEST(DanteReach, SubnetLabel) {
    const struct {
        const char* address;
        const char* mask;
        const char* label;
    } cases[] = {
        {"192.168.1.77", "255.255.255.0", "192.168.1.0/24"},
        {"169.254.10.20", "255.255.0.0", "169.254.0.0/16"},
        {"10.1.2.3", "255.0.255.0", "10.1.2.3"},
        {"10.1.2.3", "0.0.0.0", "0.0.0.0/0"},
        {"10.1.2.3", "255.255.255.255", "10.1.2.3/32"},
        {"not an address", "255.255.255.0", "not an address"},
        {"10.1.2.3", "24", "10.1.2.3"},
    };
    for (const auto& c : cases) EXPECT_EQ(DanteReach::subnetLabel(c.address, c.mask), c.label) << c.address << " " << c.mask;
}

TEST(DanteReach, Candidates) {
    const struct {
        const char* address;
        const char* mask;
        std::vector<std::string> expected;
    } cases[] = {
        {"192.168.1.50", "255.255.255.0", range("192.168.1.", 250, 211)},
        {"192.168.1.230", "255.255.255.0", joined(range("192.168.1.", 250, 231), range("192.168.1.", 229, 210))},
        {"10.0.0.1", "255.255.255.248", {"10.0.0.2"}},
        {"10.0.0.1", "255.255.255.252", {}},
        {"10.0.0.1", "255.255.255.255", {}},
        {"169.254.77.10", "255.255.0.0", range("169.254.77.", 250, 200)},
        {"169.254.0.9", "255.255.0.0", range("169.254.200.", 250, 200)},
        {"169.254.255.9", "255.255.0.0", range("169.254.200.", 250, 200)},
        {"169.254.77.220", "255.255.0.0", joined(range("169.254.77.", 250, 221), range("169.254.77.", 219, 200))},
        {"169.254.77.10", "255.255.255.0", range("169.254.77.", 250, 211)},
        {"0.0.0.1", "255.255.255.255", {}},  // a broadcast address below 5
        {"10.0.0.5", "nonsense", {}},
        {"nonsense", "255.255.255.0", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(DanteReach::candidates(c.address, c.mask), c.expected) << c.address << " " << c.mask;
    EXPECT_EQ(DanteReach::candidates("169.254.77.10", "255.255.0.0").size(), 51u);
    EXPECT_EQ(DanteReach::candidates("169.254.77.220", "255.255.0.0").size(), 50u);
    EXPECT_EQ(DanteReach::candidates("192.168.1.50", "255.255.255.0").size(), 40u);
    // A /16 that is not link-local follows the general rule from the top of the subnet.
    EXPECT_EQ(DanteReach::candidates("10.5.3.3", "255.255.0.0").front(), "10.5.255.250");
}

TEST(DanteReach, AliasCommandLines) {
    EXPECT_EQ(DanteReach::addAlias("en5", "169.254.77.250", "255.255.0.0"),
              (CommandLine{"/sbin/ifconfig", "en5", "alias", "169.254.77.250", "netmask", "255.255.0.0"}));
    EXPECT_EQ(DanteReach::removeAlias("en5", "169.254.77.250"),
              (CommandLine{"/sbin/ifconfig", "en5", "-alias", "169.254.77.250"}));
}

}  // namespace

namespace {

TEST(DanteReach, FirstFreeCandidate) {
    EXPECT_EQ(DanteReach::firstFreeCandidate("192.168.1.50", "255.255.255.0", {"192.168.1.250", "192.168.1.249"}),
              "192.168.1.248");
    EXPECT_EQ(DanteReach::firstFreeCandidate("10.0.0.1", "255.255.255.248", {"10.0.0.2"}), "");
    EXPECT_EQ(DanteReach::firstFreeCandidate("10.0.0.1", "255.255.255.252", {}), "");
}

TEST(DanteReach, ValidReach) {
    const struct {
        const char* ip;
        const char* mask;
        const char* service;
        std::optional<std::string> device;
        bool valid;
    } cases[] = {
        {"169.254.77.250", "255.255.0.0", "Stage", "169.254.77.10", true},
        {" 169.254.77.250 ", "255.255.0.0", "Stage", "169.254.77.10", true},  // spaces around: the address reads
        {" 169.254.77.10\t", "255.255.0.0", "Stage", "169.254.77.10", false},  // still the device's own address
        {"169.254.1.250", "255.255.0.0", "Stage", "169.254.77.10", true},
        {"169.254.1.250", "255.255.255.0", "Stage", "169.254.77.10", false},   // outside under this mask
        {"169.254.77.10", "255.255.0.0", "Stage", "169.254.77.10", false},     // the device's own
        {"169.254.77.250", "16", "Stage", "169.254.77.10", false},             // prefix length
        {"169.254.77.250", "/16", "Stage", "169.254.77.10", false},
        {"169.254.77.250", "255.0.255.0", "Stage", "169.254.77.10", false},    // no valid mask
        {"169.254.77.250", "255.255.0.0", "", "169.254.77.10", false},
        {"169.254.77.250", "255.255.0.0", "Stage", std::nullopt, false},
        {"169.254.77", "255.255.0.0", "Stage", "169.254.77.10", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DanteReach::isValidReach(c.ip, c.mask, c.service, c.device), c.valid) << "'" << c.ip << "' " << c.mask;
    EXPECT_EQ(DanteReach::presetName("169.254.77.250", "255.255.0.0"), "Reach 169.254.0.0/16");
}

}  // namespace
