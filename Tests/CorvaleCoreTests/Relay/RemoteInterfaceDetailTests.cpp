// What the detail pane of a Windows adapter shows, from the key, the PC, its state and the adapter.
#include <gtest/gtest.h>

#include "Relay/RemoteInterfaceDetail.h"

namespace {

using RemoteAdapterRow::Dot;
using RemoteInterfaceDetail::Input;
using RemoteInterfaceDetail::Notice;
using RemoteInterfaceDetail::SettingRow;
using WindowsRelay::Adapter;

Adapter ethernet() {
    Adapter a;
    a.name = "Ethernet";
    a.description = "Intel(R) Ethernet I219-V";
    a.mac = "00-1A-2B-3C-4D-5E";
    a.up = true;
    a.speedMbps = 1000;
    a.dhcp = false;
    a.addresses = {"192.168.1.20/24", "10.0.0.2/8"};
    a.gateway = "192.168.1.1";
    a.dns = {"192.168.1.1", "8.8.8.8"};
    return a;
}

RemotePC studio(RemotePC::State state = RemotePC::State::ready) {
    RemotePC pc;
    pc.id = "R1";
    pc.name = "Studio PC";
    pc.state = state;
    pc.message = "Studio PC didn't answer at 10.0.0.9 \u2014 is it on?";
    return pc;
}

Input input(std::optional<Adapter> adapter = ethernet(), std::optional<RemotePC> pc = studio()) {
    Input in;
    in.key = "win:R1:Ethernet";
    in.pc = std::move(pc);
    in.adapter = std::move(adapter);
    return in;
}

TEST(RemoteInterfaceDetail, StatusBySpeed) {
    struct Case {
        bool up;
        std::int64_t speed;
        const char* text;
    };
    const Case cases[] = {
        {true, 2500, "Connected \u00B7 2 Gb/s"}, {true, 1000, "Connected \u00B7 1 Gb/s"},
        {true, 999, "Connected \u00B7 999 Mb/s"}, {true, 100, "Connected \u00B7 100 Mb/s"},
        {true, 1, "Connected \u00B7 1 Mb/s"},    {true, 0, "Connected"},
        {true, -5, "Connected"},                 {false, 2500, "No link"},
        {true, 10000, "Connected \u00B7 10 Gb/s"},
    };
    for (const auto& c : cases) {
        Adapter a = ethernet();
        a.up = c.up;
        a.speedMbps = c.speed;
        EXPECT_EQ(RemoteInterfaceDetail::status(a), c.text) << c.speed;
    }
}

TEST(RemoteInterfaceDetail, AnAdapterOfAReachablePC) {
    const auto view = RemoteInterfaceDetail::describe(input());
    EXPECT_EQ(view.title, "Ethernet \u2014 Studio PC");
    EXPECT_EQ(view.heading, "Ethernet");
    EXPECT_EQ(view.caption, "Windows \u00B7 Studio PC \u00B7 Intel(R) Ethernet I219-V");
    EXPECT_EQ(view.dot, Dot::green);
    EXPECT_EQ(view.status, "Connected \u00B7 1 Gb/s");
    EXPECT_TRUE(view.refreshShown);
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(view.settingsSummary, "192.168.1.20/24 \u00B7 Manual");
    const std::vector<SettingRow> rows{
        {"Configure IPv4", "Manually"},
        {"IP Address", "192.168.1.20, 10.0.0.2"},
        {"Subnet Mask", "255.255.255.0"},
        {"Router", "192.168.1.1"},
        {"DNS Servers", "192.168.1.1, 8.8.8.8"},
        {"MAC Address", "00-1A-2B-3C-4D-5E"},
    };
    EXPECT_EQ(view.settingsRows, rows);
    EXPECT_FALSE(view.settingsMessage);
    EXPECT_TRUE(view.canSaveCurrent);
    EXPECT_TRUE(view.canSetDHCP);
    EXPECT_TRUE(view.strandedShown);
    EXPECT_EQ(view.strandedDisplayTarget, "Ethernet");
}

TEST(RemoteInterfaceDetail, EmptyValuesShowADash) {
    Adapter a = ethernet();
    a.dhcp = true;
    a.addresses.clear();
    a.gateway.reset();
    a.dns.clear();
    a.mac.clear();
    const auto view = RemoteInterfaceDetail::describe(input(a));
    const std::vector<SettingRow> rows{
        {"Configure IPv4", "Using DHCP"}, {"IP Address", "\u2014"},  {"Subnet Mask", "\u2014"},
        {"Router", "\u2014"},             {"DNS Servers", "\u2014"}, {"MAC Address", "\u2014"},
    };
    EXPECT_EQ(view.settingsRows, rows);
    EXPECT_EQ(view.settingsSummary, "DHCP");
    EXPECT_EQ(view.dot, Dot::yellow);

    a.dhcp = false;
    a.addresses = {"10.0.0.5"};  // no prefix: no mask
    const auto manual = RemoteInterfaceDetail::describe(input(a));
    EXPECT_EQ(manual.settingsSummary, "10.0.0.5 \u00B7 Manual");
    EXPECT_EQ(manual.settingsRows[2].value, "\u2014");
}

TEST(RemoteInterfaceDetail, Notices) {
    // The PC does not answer: its message verbatim, and a grey dot even for an adapter that is up with
    // an address.
    const auto unreachable = RemoteInterfaceDetail::describe(input(ethernet(), studio(RemotePC::State::unreachable)));
    ASSERT_EQ(unreachable.notices.size(), 1u);
    EXPECT_EQ(unreachable.notices[0], (Notice{Notice::Kind::unreachable, studio().message}));
    EXPECT_EQ(unreachable.dot, Dot::grey);
    EXPECT_TRUE(unreachable.refreshShown);

    // Self-assigned is judged by the address alone, even with the DHCP flag off; all three in order.
    Adapter a = ethernet();
    a.addresses = {"169.254.12.7/16"};
    a.dhcp = false;
    a.carriesThisConnection = true;
    const auto all = RemoteInterfaceDetail::describe(input(a, studio(RemotePC::State::unreachable)));
    ASSERT_EQ(all.notices.size(), 3u);
    EXPECT_EQ(all.notices[0].kind, Notice::Kind::unreachable);
    EXPECT_EQ(all.notices[1].text,
              "Vantrel reaches Studio PC through this adapter \u2014 a change that moves it to another network cuts "
              "the connection. A second VM adapter on Shared or Host-Only avoids that.");
    EXPECT_EQ(all.notices[2].text,
              "No DHCP server answered, so Windows self-assigned 169.254.12.7. Apply a manual preset for this network.");

    const auto reachable = RemoteInterfaceDetail::describe(input(a));
    EXPECT_EQ(reachable.dot, Dot::orange);
    EXPECT_EQ(reachable.notices.size(), 2u);
}

TEST(RemoteInterfaceDetail, AdapterNotListedOrPCGone) {
    // Paired, but the adapter is not (yet) in the PC's list.
    Input waiting = input(std::nullopt);
    waiting.busy = false;
    const auto w = RemoteInterfaceDetail::describe(waiting);
    EXPECT_EQ(w.title, "Ethernet \u2014 Studio PC");
    EXPECT_FALSE(w.status);
    EXPECT_FALSE(w.dot);
    EXPECT_EQ(w.caption, "Windows \u00B7 Studio PC");
    EXPECT_EQ(w.settingsMessage, "Waiting for Studio PC\u2026");
    EXPECT_TRUE(w.settingsRows.empty());
    EXPECT_EQ(w.settingsSummary, "");
    EXPECT_FALSE(w.canSaveCurrent);
    EXPECT_FALSE(w.canSetDHCP);
    EXPECT_TRUE(w.refreshShown);

    // No paired PC with that id.
    const auto gone = RemoteInterfaceDetail::describe(input(std::nullopt, std::nullopt));
    EXPECT_EQ(gone.title, "Ethernet \u2014 Windows");
    EXPECT_EQ(gone.caption, "Windows");
    EXPECT_FALSE(gone.refreshShown);
    EXPECT_EQ(gone.settingsMessage, "This PC isn't paired any more.");
    EXPECT_TRUE(gone.strandedShown);

    // A key that does not parse is its own title and has no stranded presets.
    Input bad = input(std::nullopt, std::nullopt);
    bad.key = "win:R1";
    const auto b = RemoteInterfaceDetail::describe(bad);
    EXPECT_EQ(b.title, "win:R1");
    EXPECT_EQ(b.heading, "win:R1");
    EXPECT_FALSE(b.strandedShown);
}

TEST(RemoteInterfaceDetail, PresetsHideAndBusy) {
    struct Case {
        std::size_t count;
        bool collapsed;
        const char* summary;
        std::optional<std::string> hint;
    };
    const Case cases[] = {
        {0, false, "None", "No presets yet \u2014 click Add Preset to create one."},
        {0, true, "None", std::nullopt},
        {1, true, "1 preset", std::nullopt},
        {3, false, "3 presets", std::nullopt},
    };
    for (const auto& c : cases) {
        Input in = input();
        in.presetCount = c.count;
        in.presetsCollapsed = c.collapsed;
        const auto view = RemoteInterfaceDetail::describe(in);
        EXPECT_EQ(view.presetsSummary, c.summary) << c.count;
        EXPECT_EQ(view.presetsHint, c.hint) << c.count;
    }

    Input hidden = input();
    hidden.hidden = true;
    hidden.busy = true;
    const auto h = RemoteInterfaceDetail::describe(hidden);
    EXPECT_EQ(h.hideIcon, "eye.slash");
    EXPECT_EQ(h.hideHelp, "Hidden from the sidebar \u2014 click to show");
    EXPECT_FALSE(h.canSetDHCP);  // a privileged change of the Mac runs
    EXPECT_TRUE(h.canSaveCurrent);
    const auto shown = RemoteInterfaceDetail::describe(input());
    EXPECT_EQ(shown.hideIcon, "eye");
    EXPECT_EQ(shown.hideHelp, "Hide from the sidebar");
}

}  // namespace
