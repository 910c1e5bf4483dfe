// Inferring a receiver's network mode from the settings of its three interfaces.
#include <gtest/gtest.h>

#include "Audio/ShureNetworkMode.h"

using ShureWireless::NetSettings;
using Interface = NetSettings::Interface;

namespace {

std::optional<NetSettings> at(Interface interface, std::string ip, std::string mask = "255.255.255.0") {
    return NetSettings{interface, false, std::move(ip), std::move(mask), std::nullopt, ""};
}

}  // namespace

TEST(ShureNetworkMode, Infers) {
    const auto none = std::optional<NetSettings>();
    const auto control = at(Interface::control, "192.168.1.20");
    const auto primary = at(Interface::dantePrimary, "192.168.1.21");
    const auto secondary = at(Interface::danteSecondary, "192.168.2.21");
    struct Case {
        const char* name;
        std::optional<NetSettings> c, p, s;
        bool refused;
        std::optional<ShureNetworkMode> expected;
    };
    const std::vector<Case> cases = {
        {"refused, nothing known", none, none, none, true, ShureNetworkMode::switched},
        {"refused beats addresses", control, primary, secondary, true, ShureNetworkMode::switched},
        {"no secondary", control, primary, none, false, std::nullopt},
        {"secondary without address", control, primary, at(Interface::danteSecondary, "0.0.0.0"), false,
         ShureNetworkMode::switched},
        {"no control", none, primary, secondary, false, ShureNetworkMode::splitOrRedundant},
        {"no primary", control, none, secondary, false, ShureNetworkMode::splitOrRedundant},
        {"primary without address", control, at(Interface::dantePrimary, "0.0.0.0"), secondary, false,
         ShureNetworkMode::splitOrRedundant},
        {"control mask not a mask", at(Interface::control, "192.168.1.20", "255.0.255.0"), primary, secondary, false,
         ShureNetworkMode::splitOrRedundant},
        {"same subnet", control, primary, secondary, false, ShureNetworkMode::redundant},
        {"other subnet", control, at(Interface::dantePrimary, "10.0.0.21"), secondary, false, ShureNetworkMode::split},
        {"only the control mask counts", at(Interface::control, "10.0.1.20", "255.255.0.0"),
         at(Interface::dantePrimary, "10.0.2.21", "255.255.255.0"), secondary, false, ShureNetworkMode::redundant},
        {"prefix length as mask", at(Interface::control, "10.0.1.20", "/16"), at(Interface::dantePrimary, "10.0.2.21"),
         secondary, false, ShureNetworkMode::redundant},
        {"address that does not read", at(Interface::control, "nonsense"), primary, secondary, false, ShureNetworkMode::split},
    };
    for (const auto& c : cases) EXPECT_EQ(ShureNetworkMode::infer(c.c, c.p, c.s, c.refused), c.expected) << c.name;
}

TEST(ShureNetworkMode, TitlesAndPorts) {
    struct Case {
        ShureNetworkMode mode;
        const char* title;
        const char* ports;
        bool inferred;
    };
    const std::vector<Case> cases = {
        {ShureNetworkMode::switched, "Switched", "Both ports carry Shure Control and Dante", false},
        {ShureNetworkMode::redundant, "Redundant Audio", "Primary: Shure Control + Dante \u00B7 Secondary: backup Dante", true},
        {ShureNetworkMode::split, "Split", "Primary: Shure Control \u00B7 Secondary: Dante", true},
        {ShureNetworkMode::splitOrRedundant, "Split or Redundant", "Secondary port is in use", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mode.rawValue(), c.title);
        EXPECT_EQ(c.mode.ports(), c.ports);
        EXPECT_EQ(c.mode.inferred(), c.inferred);
        EXPECT_EQ(ShureNetworkMode::fromRaw(c.title), c.mode);
    }
    EXPECT_FALSE(ShureNetworkMode::fromRaw("switched"));
    EXPECT_FALSE(ShureNetworkMode::fromRaw("Redundant"));
}
