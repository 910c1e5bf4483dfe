#include <gtest/gtest.h>

#include "Relay/RemoteInterface.h"
#include "Shell/SidebarContent.h"
#include "Support/PresetBuilders.h"

namespace {

const std::string dot = " \u00B7 ";

CurrentConfig dhcpConfig() { return {CurrentConfig::Mode::dhcp(), {}, {}, {}, {}}; }
CurrentConfig manualConfig(std::string ip) { return {CurrentConfig::Mode::manual(), ip, "255.255.255.0", {}, {}}; }

ServiceInfo service(std::string name, std::optional<std::string> device, std::optional<bool> link,
                    std::vector<std::string> addresses, std::optional<CurrentConfig> config = dhcpConfig(),
                    bool enabled = true) {
    ServiceInfo info;
    info.name = std::move(name);
    info.enabled = enabled;
    info.device = std::move(device);
    info.config = std::move(config);
    if (info.device) {
        IfconfigInfo hw;
        hw.present = true;
        hw.linkActive = link;
        hw.addresses = std::move(addresses);
        info.hardware = hw;
    }
    return info;
}

// A Mac with every kind of row: services of several link states in model order, one VLAN interface on
// a local adapter and one on an adapter no service uses, two hidden services, presets in and out of
// force, and global presets made of them.
struct Fixture {
    std::vector<ServiceInfo> services = {
        service("Wi-Fi", "en1", true, {"10.0.0.5"}),
        service("USB LAN", "en7", false, {}),
        service("Ethernet", "en0", true, {"192.168.10.20"}, manualConfig("192.168.10.20")),
        service("Bridge", std::nullopt, std::nullopt, {}),
        service("Stage VLAN", "vlan0", true, {"169.254.3.4"}),
        service("Old", "en9", true, {}, dhcpConfig(), false),
        service("Spare", "en5", true, {"10.9.0.2"}),
        service("Lights VLAN", "vlan1", false, {}),
        service("Tunnel", std::nullopt, std::nullopt, {}, std::nullopt),
    };
    std::vector<VLANInfo> vlans = {{"Stage VLAN", "en0", "vlan0", 20}, {"Lights VLAN", "en8", "vlan1", 30}};
    NetworkPreset studio = named(TestPresets::manual("Ethernet", "192.168.10.20", "/24", "", {}, 1), "Studio");
    NetworkPreset show = named(TestPresets::manual("Ethernet", "10.1.1.10", "/16", "10.1.1.1", {}, 2), "Show");
    NetworkPreset home = named(TestPresets::dhcp("Wi-Fi", {}, 3), "Home");
    NetworkPreset remote = named(TestPresets::dhcp(RemoteInterface::key("PC1", "Ethernet 2"), {}, 4), "PC DHCP");
    std::vector<NetworkPreset> presets = {show, studio, home, remote};
    PingGroup stage{TestPresets::uuid(50), "Stage", {}};
    std::vector<PingGroup> groups = {stage};
    std::vector<GlobalPreset> globals = {
        {TestPresets::uuid(30), "Show Day", {studio.id, home.id}, {}, {}},
        {TestPresets::uuid(31), "Rehearsal", {show.id}, stage.id, {}},
        {TestPresets::uuid(32), "With PC", {home.id, remote.id}, {}, {}},
        {TestPresets::uuid(33), "", {TestPresets::uuid(99)}, {}, {}},
    };
    std::set<std::string> hidden = {"Spare", "Lights VLAN", "Gone", RemoteInterface::key("PC1", "Wi-Fi")};
    std::vector<PlannedVLAN> plans = {{TestPresets::uuid(40), "Lighting", 30, "en7"}};

    static NetworkPreset named(NetworkPreset preset, std::string name) {
        preset.name = std::move(name);
        return preset;
    }

    SidebarContent::Input input(bool showHidden = false) const {
        SidebarContent::Input in;
        in.services = &services;
        in.vlans = &vlans;
        in.globals = &globals;
        in.presets = &presets;
        in.pingGroups = &groups;
        in.hiddenServices = &hidden;
        in.remoteRows.push_back(SidebarContent::remoteHeader("PC1", "BOOTH-PC", true));
        for (const char* adapter : {"Ethernet 2", "Wi-Fi"}) {
            const auto key = RemoteInterface::key("PC1", adapter);
            in.remoteRows.push_back(
                SidebarContent::remoteRow(key, adapter, "PC1", StatusDot::Look::green, hidden.contains(key)));
        }
        for (const auto& plan : plans) in.planRows.push_back(SidebarContent::plannedRow(plan));
        in.visibleTools = {Tool::serviceOrder, Tool::dmx};
        in.showHidden = showHidden;
        in.internetService = "Wi-Fi";
        in.remoteMatches = [](const NetworkPreset& p) { return p.service == RemoteInterface::key("PC1", "Ethernet 2"); };
        return in;
    }
};

std::vector<std::string> titles(const SidebarSection& section) {
    std::vector<std::string> out;
    for (const auto& row : section.rows) out.push_back(row.title);
    return out;
}

const SidebarRow& row(const SidebarSection& section, const std::string& title) {
    for (const auto& r : section.rows)
        if (r.title == title) return r;
    throw std::runtime_error("no row " + title);
}

TEST(SidebarContentTest, SectionsInOrderWithServicesByLinkRankAndVLANsApart) {
    const Fixture f;
    const auto sections = SidebarContent::build(f.input());
    ASSERT_EQ(sections.size(), SidebarContent::sectionCount);
    std::vector<std::string> headers;
    for (const auto& s : sections) headers.push_back(s.title);
    EXPECT_EQ(headers, (std::vector<std::string>{"Interfaces", "Tools", "VLANs", "Global Presets"}));

    // Connected first (model order among equals), then no link, inactive, disabled; hidden ones left out;
    // then the PC's heading and its visible adapter, then the button counting two services and one adapter.
    EXPECT_EQ(titles(sections[0]), (std::vector<std::string>{"Wi-Fi", "Ethernet", "USB LAN", "Bridge", "Tunnel", "Old",
                                                            "BOOTH-PC \u00B7 not answering", "Ethernet 2",
                                                            "Show 3 Hidden"}));
    const auto& heading = row(sections[0], "BOOTH-PC \u00B7 not answering");
    EXPECT_EQ(heading.symbol, "pc");
    EXPECT_FALSE(heading.selectable());
    const auto& button = sections[0].rows.back();
    EXPECT_EQ(button.kind, SidebarRow::Kind::showHidden);
    EXPECT_EQ(button.symbol, "eye");
    EXPECT_EQ(button.tooltip, "Show hidden interfaces (right-click one to unhide it)");
    EXPECT_FALSE(button.selectable());

    EXPECT_EQ(titles(sections[1]), (std::vector<std::string>{"Service Order", "sACN / Art-Net"}));
    EXPECT_EQ(sections[1].rows[0].subtitle, "Internet via Wi-Fi");
    EXPECT_EQ(sections[1].rows[1].symbol, "lightbulb.2");

    EXPECT_EQ(titles(sections[2]), (std::vector<std::string>{"Stage VLAN", "Lighting", "New VLAN"}));
    EXPECT_EQ(sections[2].rows.back().tooltip, "Add a tagged VLAN to a wired interface");
    EXPECT_EQ(titles(sections[3]), (std::vector<std::string>{"Show Day", "Rehearsal", "With PC", "Untitled",
                                                            "New Global Preset"}));
}

TEST(SidebarContentTest, ServiceRowsShowPresetGlobeBadgeAndParent) {
    const Fixture f;
    const auto sections = SidebarContent::build(f.input(true));
    const auto& wifi = row(sections[0], "Wi-Fi");
    EXPECT_EQ(wifi.subtitle, "10.0.0.5" + dot + "Home");
    EXPECT_TRUE(wifi.internet);
    EXPECT_EQ(wifi.item, SidebarItem::service("Wi-Fi"));
    EXPECT_EQ(wifi.dot->look, StatusDot::Look::green);
    // The first preset in force wins; "Show" comes first in the library but is not in force.
    EXPECT_EQ(row(sections[0], "Ethernet").subtitle, "192.168.10.20" + dot + "Studio");
    EXPECT_FALSE(row(sections[0], "Ethernet").internet);
    EXPECT_EQ(row(sections[0], "Tunnel").subtitle, "\u2014");

    const auto& stage = row(sections[2], "Stage VLAN");
    EXPECT_EQ(stage.badge, "VLAN 20");
    EXPECT_EQ(stage.detail, "on Ethernet");
    EXPECT_EQ(stage.subtitle, "169.254.3.4" + dot + "no DHCP");
    EXPECT_EQ(row(sections[2], "Lights VLAN").detail, "on en8") << "a parent no service uses shows its device";
    EXPECT_FALSE(stage.hidden);
    EXPECT_TRUE(row(sections[2], "Lights VLAN").hidden);
}

TEST(SidebarContentTest, ShowingHiddenListsThemInRankOrderAndTheButtonReadsDone) {
    Fixture f;
    auto sections = SidebarContent::build(f.input(true));
    EXPECT_EQ(titles(sections[0]), (std::vector<std::string>{"Wi-Fi", "Ethernet", "Spare", "USB LAN", "Bridge", "Tunnel",
                                                            "Old", "Ethernet 2", "Wi-Fi", "Done"}));
    EXPECT_EQ(titles(sections[2]), (std::vector<std::string>{"Stage VLAN", "Lights VLAN", "Lighting", "New VLAN"}));
    EXPECT_EQ(sections[0].rows.back().symbol, "eye.slash");
    EXPECT_EQ(sections[0].rows.back().tooltip, "Hide them again");
    EXPECT_TRUE(sections[0].rows[2].hidden);

    // Nothing hidden: no button, whatever the flag says.
    f.hidden = {"Gone"};
    for (bool showHidden : {false, true}) {
        sections = SidebarContent::build(f.input(showHidden));
        EXPECT_EQ(sections[0].rows.back().title, "Wi-Fi") << showHidden;
        EXPECT_EQ(SidebarContent::hiddenCount(f.input(showHidden)), 0);
    }
}

TEST(SidebarContentTest, GlobalRowsCountMembersAndMarkThoseInForce) {
    const Fixture f;
    const auto sections = SidebarContent::build(f.input());
    struct Case {
        std::string title, subtitle;
        bool applied;
    };
    for (const auto& c : std::vector<Case>{{"Show Day", "2 interfaces", true},
                                           {"Rehearsal", "1 interface" + dot + "Stage", false},
                                           {"With PC", "2 interfaces", true},
                                           {"Untitled", "No interfaces", false}}) {
        SCOPED_TRACE(c.title);
        const auto& r = row(sections[3], c.title);
        EXPECT_EQ(r.subtitle, c.subtitle);
        EXPECT_EQ(r.applied, c.applied);
        EXPECT_EQ(r.symbol, "square.stack.3d.up");
    }

    // Without a way to ask the PC, its preset is not in force, and neither is the global preset.
    auto in = f.input();
    in.remoteMatches = nullptr;
    EXPECT_FALSE(row(SidebarContent::build(in)[3], "With PC").applied);
}

TEST(SidebarContentTest, EmptyStateKeepsEverySectionWithItsButtons) {
    const SidebarContent::Input in;
    const auto sections = SidebarContent::build(in);
    ASSERT_EQ(sections.size(), SidebarContent::sectionCount);
    EXPECT_TRUE(sections[0].rows.empty());
    EXPECT_TRUE(sections[1].rows.empty());
    EXPECT_EQ(titles(sections[2]), std::vector<std::string>{"New VLAN"});
    EXPECT_EQ(titles(sections[3]), std::vector<std::string>{"New Global Preset"});
    auto withTool = in;
    withTool.visibleTools = {Tool::serviceOrder};
    EXPECT_EQ(SidebarContent::build(withTool)[1].rows[0].subtitle, "No internet route");
}

}  // namespace
