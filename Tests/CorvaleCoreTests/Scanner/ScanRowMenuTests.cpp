#include <gtest/gtest.h>

#include <chrono>

#include "Scanner/ScanRowMenu.h"

namespace ScanRowMenuTests {

namespace {

DeviceControl::Handoff to(SidebarItem::Kind tool, std::string host) {
    DeviceControl::Handoff handoff;
    handoff.tool = tool;
    handoff.host = std::move(host);
    return handoff;
}

using Kind = ScanRowMenu::Item::Kind;
using Tool = SidebarItem::Kind;

ScannedDevice row(std::string ip, std::optional<std::string> mac = std::nullopt,
                  std::optional<std::string> vendor = std::nullopt, std::vector<std::string> ids = {}) {
    ScannedDevice device(std::move(ip), std::move(mac), std::move(vendor), std::nullopt, std::nullopt,
                         ScannedDevice::Time(std::chrono::seconds(1)));
    for (auto& id : ids) device.controls.push_back(ControlMatch{id, id + " protocol", 23, ControlMatch::Confidence::likely});
    return device;
}

// The menu as one line per entry: "---" for a separator, the title otherwise ("" for the ping lists).
std::vector<std::string> lines(const std::vector<ScanRowMenu::Item>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.kind == Kind::separator ? "---" : item.title);
    return out;
}

using Lines = std::vector<std::string>;

struct RowMenu : ::testing::Test {
    SwitchPortLookup::PortMap unifiPorts, netgearPorts, luminexPorts;
    SwitchPortLookup::NameMap names;
    SwitchPortLookup::Maps maps{&unifiPorts, &netgearPorts, &luminexPorts, &names, &names, &names};
    std::vector<ScanRowMenu::SavedSwitch> netgearSwitches, luminexSwitches;

    std::vector<ScanRowMenu::Item> menu(const ScannedDevice& device) const {
        return ScanRowMenu::build({device}, maps, netgearSwitches, luminexSwitches);
    }
};

TEST_F(RowMenu, DevicesForKeepsScannerOrderAndIgnoresUnknownAddresses) {
    const std::vector<ScannedDevice> all = {row("10.0.0.2"), row("10.0.0.10"), row("10.0.0.30")};
    const auto devices = ScanRowMenu::devicesFor(all, {"10.0.0.30", "10.0.0.2", "10.0.0.99"});
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].ip, "10.0.0.2");
    EXPECT_EQ(devices[1].ip, "10.0.0.30");
    EXPECT_TRUE(ScanRowMenu::devicesFor(all, {}).empty());
}

TEST_F(RowMenu, SeveralOrNoDevicesGetOnlyThePingLists) {
    const auto several = ScanRowMenu::build({row("10.0.0.2", std::nullopt, "Shure"), row("10.0.0.3")}, maps, {}, {});
    ASSERT_EQ(several.size(), 1u);
    EXPECT_EQ(several[0].kind, Kind::pingLists);
    const auto none = ScanRowMenu::build({}, maps, {}, {});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].kind, Kind::pingLists);
}

TEST_F(RowMenu, PlainDeviceHasNoSeparatorBeforeTheCopyItems) {
    EXPECT_EQ(lines(menu(row("10.0.0.2", "00:1c:42:0a:0b:0c", "Acme"))),
              (Lines{"", "Copy IP Address", "Copy MAC Address", "Open Web Page"}));
    EXPECT_EQ(lines(menu(row("10.0.0.2"))), (Lines{"", "Copy IP Address", "Open Web Page"}));
}

TEST_F(RowMenu, ItemsInMenuOrder) {
    struct Case {
        const char* what;
        std::optional<std::string> vendor;
        std::vector<std::string> ids;
        Lines lines;
    };
    const Case cases[] = {
        {"Blackmagic without matches", "Blackmagic Design", {},
         {"", "---", "Control in Videohub…", "Control in HyperDeck…", "Control in ATEM…", "Copy IP Address",
          "Open Web Page"}},
        {"Blackmagic recorder", "Blackmagic Design", {"bmd-hyperdeck"},
         {"", "---", "Add to Command Console as bmd-hyperdeck protocol…", "---", "Control in HyperDeck…",
          "Copy IP Address", "Open Web Page"}},
        {"BirdDog in any case", "birdDOG", {}, {"", "---", "Control as BirdDog PTZ…", "Copy IP Address", "Open Web Page"}},
        {"Shure pair under one separator", "Shure Inc", {},
         {"", "---", "Open in Shure Wireless…", "Open in Shure Mics & DSP…", "Copy IP Address", "Open Web Page"}},
        {"menu order differs from the card's", "Sony Luminex NETGEAR Panasonic AJA Video", {"pjlink", "qsys-qrc"},
         {"", "---", "Add to Command Console as pjlink protocol…", "Add to Command Console as qsys-qrc protocol…",
          "---", "Control as Sony PTZ…", "---", "Control as Projector (PJLink)…", "---", "Open in Q-SYS…", "---",
          "Control in NETGEAR AV…", "---", "Control in Luminex GigaCore…", "---", "Control as Panasonic PTZ…", "---",
          "Control in AJA KUMO…", "Copy IP Address", "Open Web Page"}},
        {"brands", "Brompton", {"wattbox", "apc-pdu", "avpro-matrix", "novastar-coex", "biamp-tesira", "nec-display"},
         {"", "---", "Add to Command Console as wattbox protocol…", "Add to Command Console as apc-pdu protocol…",
          "Add to Command Console as avpro-matrix protocol…", "Add to Command Console as novastar-coex protocol…",
          "Add to Command Console as biamp-tesira protocol…", "Add to Command Console as nec-display protocol…", "---",
          "Open in Biamp Tesira…", "---", "Control as Matrix (AVPro Edge)…", "---",
          "Control as LED Processor (Brompton Tessera)…", "---", "Control as PDU (WattBox)…", "---",
          "Control as Display (Sharp NEC)…", "Copy IP Address", "Open Web Page"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines(menu(row("10.0.0.2", std::nullopt, c.vendor, c.ids))), c.lines);
    }
}

TEST_F(RowMenu, HandoffsAndConsoleItemsCarryTheirValues) {
    const auto device = row("10.0.0.2", "00:1c:42:0a:0b:0c", "Samsung", {"pjlink"});
    const auto items = menu(device);
    ASSERT_GE(items.size(), 6u);
    EXPECT_EQ(items[2].kind, Kind::addToConsole);
    EXPECT_EQ(items[2].match, device.controls[0]);
    EXPECT_EQ(items[4].handoff, (to(Tool::projectors, "10.0.0.2")));
    EXPECT_EQ(items[6].title, "Control as Display (Samsung (MDC))…");
    EXPECT_EQ(items[6].handoff->display, Displays::Brand::samsung);
    EXPECT_EQ(items[6].handoff->mac, "00:1c:42:0a:0b:0c");
}

TEST_F(RowMenu, PowerCycleItem) {
    UniFi::PortLocation location;
    location.switchName = "Core-1";
    location.port = 7;
    unifiPorts["001c420a0b0c"] = location;
    const auto device = row("10.0.0.2", "00:1c:42:0a:0b:0c");

    auto items = menu(device);
    EXPECT_EQ(lines(items), (Lines{"", "---", "Power-Cycle PoE (Core-1 port 7)…", "Copy IP Address", "Copy MAC Address",
                                   "Open Web Page"}));
    EXPECT_EQ(items[2].kind, Kind::powerCycle);
    EXPECT_FALSE(items[2].enabled);  // neither a PoE state nor PoE known to be on, and no switch identity
    EXPECT_EQ(items[2].location, (SwitchPortLookup::Hit{location, false, false}));

    unifiPorts["001c420a0b0c"].poeState = "UP";
    EXPECT_FALSE(menu(device)[2].enabled);  // still no switch identity
    unifiPorts["001c420a0b0c"].switchDeviceID = "5f0a";
    EXPECT_TRUE(menu(device)[2].enabled);
    unifiPorts["001c420a0b0c"].poeState.reset();
    EXPECT_FALSE(menu(device)[2].enabled);
    unifiPorts["001c420a0b0c"].poeEnabled = true;
    EXPECT_TRUE(menu(device)[2].enabled);

    unifiPorts["001c420a0b0c"].port.reset();
    EXPECT_EQ(lines(menu(device)), (Lines{"", "Copy IP Address", "Copy MAC Address", "Open Web Page"}));
}

TEST_F(RowMenu, SavedSwitchItems) {
    UniFi::PortLocation onNetgear;
    onNetgear.switchName = "Stage NG";
    onNetgear.switchDeviceID = "a0b1c2d3e4f5";
    netgearPorts["001c420a0b0c"] = onNetgear;
    UniFi::PortLocation onLuminex;
    onLuminex.switchName = "FOH GigaCore";
    onLuminex.switchDeviceID = "00:50:c2:aa:bb:cc";
    luminexPorts["001c420a0b0d"] = onLuminex;

    netgearSwitches = {{"10.0.0.200", std::nullopt}, {"10.0.0.201", "A0-B1-C2-D3-E4-F5"}, {"10.0.0.202", "a0b1c2d3e4f5"}};
    luminexSwitches = {{"10.0.0.210", "00:50:C2:AA:BB:CC"}, {"10.0.0.211", "00:50:c2:aa:bb:cc"}};

    // Not NETGEAR-made itself, but on a saved NETGEAR switch: no separator of its own.
    auto items = menu(row("10.0.0.2", "00:1c:42:0a:0b:0c", "Acme"));
    EXPECT_EQ(lines(items), (Lines{"", "Show on NETGEAR Switch “Stage NG”…", "Copy IP Address", "Copy MAC Address",
                                   "Open Web Page"}));
    EXPECT_EQ(items[1].handoff, (to(Tool::netgear, "10.0.0.201")));

    items = menu(row("10.0.0.3", "00:1c:42:0a:0b:0d", "Luminex"));
    EXPECT_EQ(lines(items), (Lines{"", "---", "Control in Luminex GigaCore…", "Show on GigaCore “FOH GigaCore”…",
                                   "Copy IP Address", "Copy MAC Address", "Open Web Page"}));
    // Luminex switches are matched by the MAC exactly as stored.
    EXPECT_EQ(items[3].handoff, (to(Tool::luminex, "10.0.0.211")));

    luminexSwitches.pop_back();
    EXPECT_EQ(lines(menu(row("10.0.0.3", "00:1c:42:0a:0b:0d", "Acme"))),
              (Lines{"", "Copy IP Address", "Copy MAC Address", "Open Web Page"}));

    // A location from the UniFi map never offers a saved switch.
    unifiPorts["001c420a0b0e"] = onNetgear;
    EXPECT_EQ(lines(menu(row("10.0.0.4", "00:1c:42:0a:0b:0e", "Acme"))),
              (Lines{"", "Copy IP Address", "Copy MAC Address", "Open Web Page"}));
}

}  // namespace

}  // namespace ScanRowMenuTests
