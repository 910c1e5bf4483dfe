// The sidebar rows of Windows adapters: dot colours, subtitles, hidden rows and the PC headers.
#include <gtest/gtest.h>

#include "Relay/RemoteAdapterRow.h"
#include "Relay/RemoteInterfaceRows.h"

namespace {

using RemoteAdapterRow::Dot;
using WindowsRelay::Adapter;

Adapter adapter(std::string name, bool up, std::vector<std::string> addresses, bool dhcp = true) {
    Adapter a;
    a.name = std::move(name);
    a.up = up;
    a.dhcp = dhcp;
    a.addresses = std::move(addresses);
    return a;
}

NetworkPreset preset(std::string name, std::string key, NetworkPreset::Mode mode, std::string ip = "",
                     std::string subnet = "255.255.255.0") {
    NetworkPreset p;
    p.id = Uuid::random();
    p.name = std::move(name);
    p.service = std::move(key);
    p.mode = mode;
    p.ip = std::move(ip);
    p.subnet = std::move(subnet);
    return p;
}

TEST(RemoteAdapterRow, DotColourAndSubtitle) {
    struct Case {
        const char* what;
        Adapter adapter;
        bool reachable;
        std::optional<std::string> preset;
        Dot dot;
        std::string subtitle;
    };
    const Case cases[] = {
        {"link-local address", adapter("E", true, {"169.254.12.7/16"}), true, std::nullopt, Dot::orange,
         "169.254.12.7 \u00B7 DHCP"},
        {"no address, DHCP", adapter("E", true, {}), true, std::nullopt, Dot::yellow, "DHCP"},
        {"no address, manual", adapter("E", true, {}, false), true, std::nullopt, Dot::yellow, "Manual"},
        {"no address, preset", adapter("E", true, {}, false), true, "Show", Dot::yellow, "Show"},
        {"address and preset", adapter("E", true, {"10.0.0.5/8"}, false), true, "Show", Dot::green,
         "10.0.0.5 \u00B7 Show"},
        {"address without a prefix", adapter("E", true, {"10.0.0.5"}, false), true, std::nullopt, Dot::green,
         "10.0.0.5 \u00B7 Manual"},
        {"PC not answering", adapter("E", true, {"10.0.0.5/8"}), false, std::nullopt, Dot::grey,
         "10.0.0.5 \u00B7 DHCP"},
        {"not answering, link-local", adapter("E", true, {"169.254.1.1/16"}), false, std::nullopt, Dot::grey,
         "169.254.1.1 \u00B7 DHCP"},
        {"link down, preset matching", adapter("E", false, {"10.0.0.5/8"}), true, "Show", Dot::grey, "No link"},
        {"169.254 not at the start", adapter("E", true, {"10.169.254.1/8"}), true, std::nullopt, Dot::green,
         "10.169.254.1 \u00B7 DHCP"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoteAdapterRow::color(c.adapter, c.reachable), c.dot) << c.what;
        EXPECT_EQ(RemoteAdapterRow::subtitle(c.adapter, c.preset), c.subtitle) << c.what;
    }
}

class RemoteRowsTest : public ::testing::Test {
protected:
    RemotePC pc(std::string id, std::string name, RemotePC::State state,
                std::optional<std::vector<Adapter>> adapters) {
        RemotePC p;
        p.id = std::move(id);
        p.name = std::move(name);
        p.state = state;
        p.message = "No answer.";
        p.adapters = std::move(adapters);
        return p;
    }
};

TEST_F(RemoteRowsTest, HeadersFollowThePCsState) {
    const std::vector<RemotePC> pcs{
        pc("R1", "Studio", RemotePC::State::ready, std::vector{adapter("Ethernet", true, {"10.0.0.5/8"})}),
        pc("R2", "Booth", RemotePC::State::unreachable, std::vector{adapter("Ethernet", true, {"10.0.0.6/8"})}),
        pc("R3", "New", RemotePC::State::loading, std::nullopt),
        pc("R4", "Idle", RemotePC::State::idle, std::vector<Adapter>{}),
    };
    const auto sections = RemoteInterfaceRows::sections(pcs, {}, {}, false);
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0].name, "Studio");
    EXPECT_FALSE(sections[0].notAnswering);
    ASSERT_EQ(sections[0].rows.size(), 1u);
    EXPECT_EQ(sections[0].rows[0].dot, Dot::green);
    EXPECT_EQ(sections[0].rows[0].key, "win:R1:Ethernet");

    // The last adapters stay listed while the PC does not answer, every one grey.
    EXPECT_TRUE(sections[1].notAnswering);
    ASSERT_EQ(sections[1].rows.size(), 1u);
    EXPECT_EQ(sections[1].rows[0].dot, Dot::grey);

    // A first refresh under way: no "not answering", no adapters yet.
    EXPECT_FALSE(sections[2].notAnswering);
    EXPECT_TRUE(sections[2].rows.empty());
    EXPECT_TRUE(sections[3].rows.empty());
}

TEST_F(RemoteRowsTest, HiddenAdaptersAndTheirMenu) {
    const std::vector<RemotePC> pcs{pc("R1", "Studio", RemotePC::State::ready,
                                       std::vector{adapter("Ethernet", true, {"10.0.0.5/8"}),
                                                   adapter("Wi-Fi", true, {"192.168.1.4/24"}),
                                                   adapter("Ethernet 2", false, {})})};
    const std::set<std::string> hidden{"win:R1:Wi-Fi", "win:R2:Ethernet"};

    const auto shown = RemoteInterfaceRows::sections(pcs, hidden, {}, false);
    ASSERT_EQ(shown[0].rows.size(), 2u);
    EXPECT_EQ(shown[0].rows[0].name, "Ethernet");
    EXPECT_EQ(shown[0].rows[1].name, "Ethernet 2");  // in the order the PC reported them
    EXPECT_EQ(shown[0].rows[0].menuTitle, "Hide from Sidebar");

    const auto all = RemoteInterfaceRows::sections(pcs, hidden, {}, true);
    ASSERT_EQ(all[0].rows.size(), 3u);
    EXPECT_EQ(all[0].rows[1].name, "Wi-Fi");
    EXPECT_TRUE(all[0].rows[1].hidden);
    EXPECT_EQ(all[0].rows[1].menuTitle, "Show in Sidebar");
    EXPECT_FALSE(all[0].rows[0].hidden);
    EXPECT_EQ(all[0].rows[0].menuTitle, "Hide from Sidebar");
}

TEST_F(RemoteRowsTest, TheFirstMatchingPresetOfTheAdapterNamesTheRow) {
    const auto key = std::string("win:R1:Ethernet");
    const std::vector<NetworkPreset> presets{
        preset("Other adapter", "win:R1:Wi-Fi", NetworkPreset::Mode::dhcp),
        preset("Stage", key, NetworkPreset::Mode::manual, "10.0.0.5", "/8"),
        preset("Not in force", key, NetworkPreset::Mode::dhcp),
        preset("Stage again", key, NetworkPreset::Mode::manual, "10.0.0.5", "255.0.0.0"),
    };
    const std::vector<RemotePC> pcs{pc("R1", "Studio", RemotePC::State::ready,
                                       std::vector{adapter("Ethernet", true, {"10.0.0.5/8"}, false),
                                                   adapter("Wi-Fi", true, {"192.168.1.4/24"}, false)})};
    const auto rows = RemoteInterfaceRows::sections(pcs, {}, presets, false)[0].rows;
    EXPECT_EQ(rows[0].subtitle, "10.0.0.5 \u00B7 Stage");
    // The DHCP preset of Wi-Fi does not match a manual adapter.
    EXPECT_EQ(rows[1].subtitle, "192.168.1.4 \u00B7 Manual");
}

}  // namespace
