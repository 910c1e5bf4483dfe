#include <gtest/gtest.h>

#include "Shell/GlobalRowText.h"
#include "Shell/PresetRowText.h"
#include "Shell/ServiceRowText.h"
#include "Shell/StatusDot.h"
#include "Support/PresetBuilders.h"

namespace SidebarRowsTests {

namespace {

using Look = StatusDot::Look;
const std::string dot = " \u00B7 ";

IfconfigInfo hardware(std::optional<bool> link, std::vector<std::string> addresses,
                      std::optional<std::string> media = "1000baseT <full-duplex>") {
    IfconfigInfo info;
    info.present = true;
    info.linkActive = link;
    info.addresses = std::move(addresses);
    info.media = std::move(media);
    return info;
}

ServiceInfo service(std::optional<std::string> device, std::optional<IfconfigInfo> hw,
                    std::optional<CurrentConfig> config = CurrentConfig{CurrentConfig::Mode::dhcp(), {}, {}, {}, {}},
                    bool enabled = true) {
    ServiceInfo info;
    info.name = "Ethernet";
    info.enabled = enabled;
    info.device = std::move(device);
    info.hardware = std::move(hw);
    info.config = std::move(config);
    return info;
}

IfconfigInfo unplugged() { return IfconfigInfo{}; }

struct StateCase {
    const char* name;
    ServiceInfo info;
    std::string shortText, longText;
    Look look;
    std::string tooltip;  // empty: the long text
    std::string subtitle;
};

const std::string selfAssignedTip =
    "Cable connected, but no DHCP server answered \u2014 macOS gave itself a 169.254 address. Apply a manual preset "
    "for this network.";

std::vector<StateCase> stateCases() {
    CurrentConfig odd{CurrentConfig::Mode::other("BOOTP"), {}, {}, {}, {}};
    return {
        {"connected", service("en0", hardware(true, {"10.0.0.5"})), "10.0.0.5", "Connected" + dot + "1 Gb/s",
         Look::green, "", "10.0.0.5" + dot + "DHCP"},
        {"connected without configuration", service("en0", hardware(true, {"10.0.0.5"}, std::nullopt), std::nullopt),
         "10.0.0.5", "Connected", Look::green, "", "10.0.0.5" + dot},
        {"self-assigned", service("en0", hardware(true, {"169.254.3.4"})), "169.254.3.4" + dot + "no DHCP",
         "Self-assigned IP" + dot + "no DHCP" + dot + "1 Gb/s", Look::orange, selfAssignedTip,
         "169.254.3.4" + dot + "no DHCP"},
        {"link without address", service("en0", hardware(true, {}, "100baseTX <half-duplex>")), "Link up" + dot + "no IP",
         "Link up" + dot + "no IP address" + dot + "100 Mb/s" + dot + "half duplex", Look::yellow,
         "Cable connected, but no IP address yet (waiting for DHCP, or no DHCP server on this network).",
         "Link up" + dot + "no IP"},
        {"no link, speed never shown", service("en0", hardware(false, {})), "No cable", "No cable / no link", Look::red,
         "Adapter is present but there's no cable or link.", "No cable"},
        {"VLAN device unplugged", service("vlan0", unplugged()), "Parent adapter unplugged",
         "Parent adapter not plugged in", Look::dashedRing, "This adapter isn't plugged in.", "Parent adapter unplugged"},
        {"upper-case vlan is no VLAN device", service("VLAN0", unplugged()), "Adapter unplugged", "Adapter not plugged in",
         Look::dashedRing, "This adapter isn't plugged in.", "Adapter unplugged"},
        {"adapter unplugged", service("en7", unplugged()), "Adapter unplugged", "Adapter not plugged in",
         Look::dashedRing, "This adapter isn't plugged in.", "Adapter unplugged"},
        {"disabled keeps its speed in the long text", service("en0", hardware(true, {"10.0.0.5"}), std::nullopt, false),
         "Disabled", "Disabled" + dot + "1 Gb/s", Look::grey, "", "Disabled"},
        {"inactive without configuration", service(std::nullopt, std::nullopt, std::nullopt), "Off", "Not connected",
         Look::grey, "", "\u2014"},
        {"inactive with DHCP", service(std::nullopt, std::nullopt), "DHCP", "Not connected", Look::grey, "", "DHCP"},
        {"inactive with another mode", service(std::nullopt, std::nullopt, odd), "BOOTP", "Not connected", Look::grey, "",
         "BOOTP"},
    };
}

TEST(ServiceStatusTest, EachStateHasItsTextsDotAndSubtitle) {
    for (const auto& c : stateCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServiceStatus::shortStatus(c.info), c.shortText);
        EXPECT_EQ(ServiceStatus::longStatus(c.info), c.longText);
        const StatusDot shown = StatusDot::of(c.info);
        EXPECT_EQ(shown.look, c.look);
        EXPECT_EQ(shown.tooltip, c.tooltip.empty() ? c.longText : c.tooltip);
        EXPECT_EQ(ServiceRowText{c.info}.subtitle(), c.subtitle);
    }
}

TEST(ServiceStatusTest, AConnectedRowNamesThePresetInForce) {
    ServiceRowText row{service("en0", hardware(true, {"10.0.0.5"}))};
    row.activePreset = TestPresets::dhcp("Ethernet");
    row.activePreset->name = "Studio";
    EXPECT_EQ(row.subtitle(), "10.0.0.5" + dot + "Studio");

    // The preset replaces nothing in the other states.
    row.info = service("en0", hardware(false, {}));
    EXPECT_EQ(row.subtitle(), "No cable");
}

TEST(ServiceStatusTest, VLANRowsCarryTheirBadgeAndParent) {
    ServiceRowText row{service("vlan0", hardware(true, {"169.254.3.4"}))};
    EXPECT_EQ(row.badge(), std::nullopt);
    EXPECT_EQ(row.parentLine(), std::nullopt);
    row.vlanTag = 20;
    row.vlanParent = "en7";
    EXPECT_EQ(row.badge(), "VLAN 20");
    EXPECT_EQ(row.parentLine(), "on en7");
}

TEST(PresetRowTest, TitleSubtitleSymbolAndMark) {
    using Mark = PresetRowText::Mark;
    auto valid = TestPresets::manual("Ethernet", "10.0.0.5", "255.255.255.0", "10.0.0.1");
    auto invalid = TestPresets::manual("Ethernet", "10.0.0.999", "255.255.255.0");
    struct Case {
        const char* name;
        NetworkPreset preset;
        bool active;
        Mark mark;
    };
    for (const auto& c : std::vector<Case>{{"plain", valid, false, Mark::none},
                                           {"applied", valid, true, Mark::applied},
                                           {"invalid", invalid, false, Mark::invalid},
                                           {"applied wins over invalid", invalid, true, Mark::applied}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((PresetRowText{c.preset, c.active}.mark()), c.mark);
    }

    PresetRowText row{valid};
    EXPECT_EQ(row.symbol(), "number");
    EXPECT_EQ(row.subtitle(), "Ethernet" + dot + valid.summary());
    row.serviceLabel = "Lab PC \u2014 Ethernet 2";
    EXPECT_EQ(row.subtitle(), "Lab PC \u2014 Ethernet 2" + dot + valid.summary());
    row.preset.name = "";
    EXPECT_EQ(row.title(), "Untitled");
    row.preset.name = "  ";
    EXPECT_EQ(row.title(), "  ");
    EXPECT_EQ(PresetRowText{TestPresets::dhcp("Wi-Fi")}.symbol(), "arrow.triangle.2.circlepath");
}

TEST(GlobalRowTest, SubtitleCountsResolvedMembersAndNamesAnExistingPingList) {
    EXPECT_EQ(GlobalRowText::subtitle(0, std::nullopt), "No interfaces");
    EXPECT_EQ(GlobalRowText::subtitle(1, std::nullopt), "1 interface");
    EXPECT_EQ(GlobalRowText::subtitle(3, std::string("Stage")), "3 interfaces" + dot + "Stage");

    const auto a = TestPresets::dhcp("Ethernet", {}, 1);
    const auto b = TestPresets::dhcp("Ethernet", {}, 2);  // a second member of the same service
    const auto c = TestPresets::dhcp("Wi-Fi", {}, 3);
    PingGroup stage{TestPresets::uuid(9), "Stage", {}};
    GlobalPreset global{TestPresets::uuid(20), "", {a.id, b.id, c.id, TestPresets::uuid(99)}, stage.id, {}};

    const auto row = GlobalRowText::make(global, {a, b, c}, {stage}, false);
    EXPECT_EQ(row.title(), "Untitled");
    EXPECT_EQ(row.subtitle(), "2 interfaces" + dot + "Stage");

    // Members that are all gone, and a ping list that is gone.
    global.members = {TestPresets::uuid(98)};
    EXPECT_EQ(GlobalRowText::make(global, {a, b, c}, {}, false).subtitle(), "No interfaces");
}

}  // namespace

}  // namespace SidebarRowsTests
