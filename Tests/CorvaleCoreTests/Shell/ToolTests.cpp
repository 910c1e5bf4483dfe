#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

#include "Shell/Tool.h"
#include "Shell/ToolChoices.h"

namespace {

using G = Tool::Group;
using K = SidebarItem::Kind;

std::vector<std::string_view> titles(const std::vector<Tool>& tools) {
    std::vector<std::string_view> out;
    for (Tool t : tools) out.push_back(t.title());
    return out;
}

// What the rest of the program relies on: the case order is the list order; a tool's raw value is a
// stable, unique key (settings store it) that reads back as the same tool; and every tool opens a selection
// of its own, so that the selection tells which tool is shown.
TEST(Tool, EveryToolHasItsOwnKeyTitleIconAndSelection) {
    std::set<std::string_view> raws, titlesSeen;
    std::unordered_set<SidebarItem> items;
    std::set<G> groups;
    for (size_t i = 0; i < Tool::allCases().size(); ++i) {
        const Tool tool = Tool::allCases()[i];
        SCOPED_TRACE(tool.rawValue());
        EXPECT_EQ(static_cast<Tool::Case>(tool), static_cast<Tool::Case>(i));
        EXPECT_FALSE(tool.rawValue().empty());
        EXPECT_FALSE(tool.title().empty());
        EXPECT_FALSE(tool.icon().empty());
        EXPECT_EQ(tool.id(), tool.rawValue());
        EXPECT_TRUE(raws.insert(tool.rawValue()).second) << "raw value used twice";
        EXPECT_TRUE(titlesSeen.insert(tool.title()).second) << "title used twice";
        EXPECT_TRUE(items.insert(tool.sidebarItem()).second) << "selection used twice";
        EXPECT_EQ(Tool::fromRaw(tool.rawValue()), tool);
        EXPECT_EQ(Tool::of(tool.sidebarItem()), tool);
        EXPECT_FALSE(tool.sidebarItem().hasPayload());
        groups.insert(tool.group());
    }
    EXPECT_EQ(raws.size(), Tool::count);
    // No group is left empty.
    EXPECT_EQ(groups, std::set<G>(Tool::allGroups().begin(), Tool::allGroups().end()));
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
