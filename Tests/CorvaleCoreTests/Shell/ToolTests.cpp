#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "Shell/Tool.h"
#include "Shell/ToolChoices.h"

namespace {

using G = Tool::Group;
using K = SidebarItem::Kind;

struct Row {
    Tool tool;
    std::string_view raw, title;
    G group;
    std::string_view icon;
    K item;
    bool shown;
};

const std::vector<Row> catalogue = {
    {Tool::serviceOrder, "serviceOrder", "Service Order", G::network, "list.number", K::serviceOrder, true},
    {Tool::unifi, "unifi", "UniFi", G::network, "dot.radiowaves.up.forward", K::unifi, true},
    {Tool::netgear, "netgear", "NETGEAR AV", G::network, "rectangle.connected.to.line.below", K::netgear, true},
    {Tool::luminex, "luminex", "Luminex GigaCore", G::network, "point.3.filled.connected.trianglepath.dotted", K::luminex, true},
    {Tool::dante, "dante", "Dante Devices", G::av, "waveform", K::danteDevices, false},
    {Tool::ndi, "ndi", "NDI Sources", G::av, "video", K::ndi, false},
    {Tool::atem, "atem", "ATEM", G::av, "rectangle.split.3x1", K::atem, false},
    {Tool::videohub, "videohub", "Videohub", G::av, "square.grid.3x3.middle.filled", K::videohub, false},
    {Tool::hyperdeck, "hyperdeck", "HyperDeck", G::av, "play.rectangle", K::hyperdeck, false},
    {Tool::kumo, "kumo", "AJA KUMO", G::av, "square.grid.4x3.fill", K::kumo, false},
    {Tool::panasonicPTZ, "panasonicPTZ", "Panasonic PTZ", G::av, "video.circle", K::panasonicPTZ, false},
    {Tool::birddog, "birddog", "BirdDog PTZ", G::av, "video.badge.waveform", K::birddog, false},
    {Tool::sonyPTZ, "sonyPTZ", "Sony PTZ", G::av, "video.circle", K::sonyPTZ, false},
    {Tool::shureWireless, "shureWireless", "Shure Wireless", G::av, "antenna.radiowaves.left.and.right", K::shureWireless, false},
    {Tool::projectors, "projectors", "Projectors", G::control, "videoprojector", K::projectors, true},
    {Tool::qsys, "qsys", "Q-SYS", G::av, "slider.horizontal.3", K::qsys, false},
    {Tool::tesira, "tesira", "Biamp Tesira", G::av, "dial.medium", K::tesira, false},
    {Tool::displays, "displays", "Displays", G::control, "tv", K::displays, true},
    {Tool::shureAudio, "shureAudio", "Shure Mics & DSP", G::av, "mic.circle", K::shureAudio, false},
    {Tool::power, "power", "Power", G::control, "powerplug", K::power, true},
    {Tool::matrix, "matrix", "Matrix", G::control, "square.grid.3x3", K::matrix, true},
    {Tool::ledWalls, "ledWalls", "LED Walls", G::av, "rectangle.grid.3x2.fill", K::ledWalls, false},
    {Tool::dmx, "dmx", "sACN / Art-Net", G::lighting, "lightbulb.2", K::dmx, true},
    {Tool::console, "console", "Command Console", G::control, "terminal", K::console, true},
};

std::vector<std::string_view> titles(const std::vector<Tool>& tools) {
    std::vector<std::string_view> out;
    for (Tool t : tools) out.push_back(t.title());
    return out;
}

TEST(Tool, CatalogueInDeclarationOrder) {
    ASSERT_EQ(Tool::allCases().size(), catalogue.size());
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const Row& row = catalogue[i];
        const Tool tool = Tool::allCases()[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(tool, row.tool);
        EXPECT_EQ(tool.rawValue(), row.raw);
        EXPECT_EQ(tool.id(), row.raw);
        EXPECT_EQ(tool.title(), row.title);
        EXPECT_EQ(tool.group(), row.group);
        EXPECT_EQ(tool.icon(), row.icon);
        EXPECT_EQ(tool.sidebarItem(), SidebarItem::plain(row.item));
        EXPECT_EQ(tool.shownByDefault(), row.shown);
        EXPECT_EQ(Tool::fromRaw(row.raw), tool);
        EXPECT_EQ(Tool::of(tool.sidebarItem()), tool);
    }
    std::unordered_set<Tool> distinct(Tool::allCases().begin(), Tool::allCases().end());
    EXPECT_EQ(distinct.size(), 24u);
}

TEST(Tool, GroupsHoldTheirToolsInDeclarationOrder) {
    EXPECT_EQ(Tool::toRaw(G::network), "Network");
    EXPECT_EQ(Tool::toRaw(G::av), "Audio & Video");
    EXPECT_EQ(Tool::toRaw(G::lighting), "Lighting");
    EXPECT_EQ(Tool::toRaw(G::control), "Control");
    EXPECT_EQ(Tool::groupFromRaw("Audio & Video"), G::av);
    EXPECT_EQ(Tool::groupFromRaw("av"), std::nullopt);
    EXPECT_EQ(Tool::allGroups(), (std::array<G, 4>{G::network, G::av, G::lighting, G::control}));

    auto inGroup = [](G g) {
        std::vector<Tool> out;
        for (Tool t : Tool::allCases())
            if (t.group() == g) out.push_back(t);
        return titles(out);
    };
    EXPECT_EQ(inGroup(G::network),
              (std::vector<std::string_view>{"Service Order", "UniFi", "NETGEAR AV", "Luminex GigaCore"}));
    EXPECT_EQ(inGroup(G::av), (std::vector<std::string_view>{
                                  "Dante Devices", "NDI Sources", "ATEM", "Videohub", "HyperDeck", "AJA KUMO",
                                  "Panasonic PTZ", "BirdDog PTZ", "Sony PTZ", "Shure Wireless", "Q-SYS",
                                  "Biamp Tesira", "Shure Mics & DSP", "LED Walls"}));
    EXPECT_EQ(inGroup(G::lighting), (std::vector<std::string_view>{"sACN / Art-Net"}));
    EXPECT_EQ(inGroup(G::control), (std::vector<std::string_view>{"Projectors", "Displays", "Power", "Matrix",
                                                                  "Command Console"}));
}

TEST(Tool, OfAndFromRaw) {
    EXPECT_EQ(Tool::of(SidebarItem::plain(K::danteDevices)), Tool(Tool::dante));
    EXPECT_EQ(Tool::of(std::nullopt), std::nullopt);
    EXPECT_EQ(Tool::of(SidebarItem::service("Wi-Fi")), std::nullopt);
    EXPECT_EQ(Tool::of(SidebarItem::global(Uuid::random())), std::nullopt);
    EXPECT_EQ(Tool::of(SidebarItem::plannedVLAN(Uuid::random())), std::nullopt);
    EXPECT_EQ(Tool::of(SidebarItem::remote("win:A:Ethernet")), std::nullopt);
    // A service named like a tool is still a service.
    EXPECT_EQ(Tool::of(SidebarItem::service("dmx")), std::nullopt);

    ASSERT_TRUE(Tool::fromRaw("dmx"));
    EXPECT_EQ(Tool::fromRaw("dmx")->title(), "sACN / Art-Net");
    EXPECT_EQ(Tool::fromRaw("Dmx"), std::nullopt);
    EXPECT_EQ(Tool::fromRaw("danteDevices"), std::nullopt);
    EXPECT_EQ(Tool::fromRaw(""), std::nullopt);
    EXPECT_EQ(Tool::fromRaw("dmx "), std::nullopt);
}

TEST(ToolChoices, DefaultsListTenTools) {
    const ToolChoices choices;
    EXPECT_EQ(titles(choices.visible()),
              (std::vector<std::string_view>{"Service Order", "UniFi", "NETGEAR AV", "Luminex GigaCore", "Projectors",
                                             "Displays", "Power", "Matrix", "sACN / Art-Net", "Command Console"}));
    EXPECT_EQ(choices.hidden(),
              (std::set<std::string>{"dante", "ndi", "atem", "videohub", "hyperdeck", "kumo", "panasonicPTZ",
                                     "birddog", "sonyPTZ", "shureWireless", "qsys", "tesira", "shureAudio",
                                     "ledWalls"}));
    EXPECT_TRUE(choices.isDefault());
}

TEST(ToolChoices, ShowAllAndReset) {
    ToolChoices choices;
    choices.showAll();
    EXPECT_EQ(choices.choices.size(), 24u);
    for (const auto& [name, shown] : choices.choices) EXPECT_TRUE(shown) << name;
    EXPECT_TRUE(choices.hidden().empty());
    EXPECT_FALSE(choices.isDefault());
    EXPECT_EQ(choices.visible().size(), 24u);

    choices.resetToDefaults();
    EXPECT_TRUE(choices.choices.empty());
    EXPECT_TRUE(choices.isDefault());
}

TEST(ToolChoices, AnExplicitChoiceEqualToTheDefaultIsStillDefault) {
    ToolChoices choices;
    choices.set(Tool::atem, true);
    EXPECT_FALSE(choices.isDefault());
    EXPECT_TRUE(choices.isShown(Tool::atem));
    choices.set(Tool::atem, false);
    EXPECT_EQ(choices.choices, (std::map<std::string, bool>{{"atem", false}}));
    EXPECT_TRUE(choices.isDefault());

    choices.set(Tool::unifi, false);
    EXPECT_FALSE(choices.isShown(Tool::unifi));
    EXPECT_TRUE(choices.hidden().contains("unifi"));
}

TEST(ToolChoices, LegacyHiddenNamesMergeWithoutOverriding) {
    ToolChoices choices;
    choices.mergeLegacyHidden({"unifi"});
    EXPECT_EQ(choices.choices, (std::map<std::string, bool>{{"unifi", false}}));
    EXPECT_FALSE(choices.isShown(Tool::unifi));

    ToolChoices present;
    present.choices = {{"unifi", true}};
    present.mergeLegacyHidden({"unifi", "someOldTool", "ATEM"});
    EXPECT_EQ(present.choices,
              (std::map<std::string, bool>{{"unifi", true}, {"someOldTool", false}, {"ATEM", false}}));
    // Unknown names stay but match no tool.
    EXPECT_TRUE(present.isShown(Tool::unifi));
    EXPECT_FALSE(present.isShown(Tool::atem));  // hidden by default, not by "ATEM"
    EXPECT_TRUE(present.isDefault());  // unifi's explicit true equals its default; the other names are no tools
}

}  // namespace
