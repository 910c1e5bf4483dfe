#include <gtest/gtest.h>

#include "NDI/NDISources.h"

TEST(NDISourcesRules, SplitsNamesIntoMachineAndSource) {
    struct Row {
        const char* name;
        const char* machine;
        const char* source;
    };
    const Row rows[] = {
        {"STUDIO-PC (Camera 1)", "STUDIO-PC", "Camera 1"},
        {"Desk (Main) (Spare)", "Desk", "Main) (Spare"},
        {"(Feed)", "", "Feed"},
        {"MACHINE ( Cam )", "MACHINE", " Cam "},
        {"\tHOST\u00A0 (x)", "HOST", "x"},
        {"HOST ()", "HOST", ""},
        {"Cam 1", "", "Cam 1"},
        {"A (B", "", "A (B"},
        {"A B)", "", "A B)"},
        {"", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NDISources::split(row.name), (NDISources::NameParts{row.machine, row.source}));
    }
}

TEST(NDISourcesRules, PickerLabels) {
    EXPECT_EQ(NDISources::label("STUDIO-PC (Cam 1)"), "Cam 1 \u2014 STUDIO-PC");
    EXPECT_EQ(NDISources::label("Cam 1"), "Cam 1");
    EXPECT_EQ(NDISources::label("(Cam 1)"), "Cam 1");
}

TEST(NDISourcesRules, RoutableSourcesLeaveOutOutputsAndSortByCodePoint) {
    const std::vector<std::string> advertised = {"STUDIO-PC (Cam 1)", "OTHER-MAC (Cam 1)", "Cam 1", "STUDIO-PC (cam 1)",
                                                 "STUDIO-PC (Cam 1 )", "alpha (y)", "Zeta (x)", "A (B", "A B)",
                                                 "HOST ()"};
    EXPECT_EQ(NDISources::routableSources({"Cam 1"}, advertised),
              (std::vector<std::string>{"A (B", "A B)", "HOST ()", "STUDIO-PC (Cam 1 )", "STUDIO-PC (cam 1)",
                                        "Zeta (x)", "alpha (y)"}));
    // The empty source part goes only when an output has the empty name.
    const auto withEmpty = NDISources::routableSources({""}, {"HOST ()", "B (x)"});
    EXPECT_EQ(withEmpty, (std::vector<std::string>{"B (x)"}));
    // Canonically equal names sort as one; a character beyond U+FFFF sorts after U+FFxx.
    EXPECT_EQ(NDISources::routableSources({}, {"\U0001F3A5 (x)", "\uFF21 (x)", "e\u0301 (b)", "\u00E9 (a)"}),
              (std::vector<std::string>{"\u00E9 (a)", "e\u0301 (b)", "\uFF21 (x)", "\U0001F3A5 (x)"}));
}

TEST(NDISourcesRules, SearchMatchesNameAddressAndMaker) {
    EXPECT_EQ(NDISources::searchQuery("   "), "");
    EXPECT_TRUE(NDISources::matches("", "anything", std::nullopt, std::nullopt));
    const std::string query = NDISources::searchQuery(" CAM ");
    EXPECT_TRUE(NDISources::matches(query, "studio-pc (cam 2)", std::nullopt, std::nullopt));
    EXPECT_TRUE(NDISources::matches("10.0.0.", "X", std::string("10.0.0.7"), std::nullopt));
    EXPECT_TRUE(NDISources::matches("birddog", "X", std::nullopt, std::string("BirdDog Australia")));
    // The port is never searched.
    EXPECT_FALSE(NDISources::matches("5961", "X", std::string("10.0.0.7"), std::nullopt));
}

TEST(NDISourcesRules, CellTexts) {
    EXPECT_EQ(NDISources::addressText(std::string("192.168.10.20"), 5961, false), "192.168.10.20:5961");
    EXPECT_EQ(NDISources::addressText(std::string("192.168.10.20"), std::nullopt, false), "192.168.10.20");
    EXPECT_EQ(NDISources::addressText(std::nullopt, 5961, true), "IPv6 only");
    EXPECT_EQ(NDISources::addressText(std::nullopt, std::nullopt, false), "resolving\u2026");
    EXPECT_EQ(NDISources::sourceCount(0), "0 sources");
    EXPECT_EQ(NDISources::sourceCount(1), "1 source");
    EXPECT_EQ(NDISources::sourceCount(12), "12 sources");
    EXPECT_EQ(NDISources::receiverCount(0), "0 receivers");
    EXPECT_EQ(NDISources::receiverCount(1), "1 receiver");
    EXPECT_EQ(NDISources::receiverCount(2), "2 receivers");
}

TEST(NDISourcesRules, ReachableViaTheFirstSubnetThatHoldsTheAddress) {
    const std::vector<Ping::NamedSubnet> subnets = {{"Ethernet", "192.168.10.5", "255.255.255.0"},
                                                    {"Alias", "10.0.0.9", "255.0.0.0"},
                                                    {"Wi-Fi", "192.168.10.77", "255.255.0.0"}};
    using Kind = NDISources::Reach::Kind;
    EXPECT_EQ(NDISources::reach(std::string("192.168.10.20"), subnets), (NDISources::Reach{Kind::reached, "Ethernet", ""}));
    EXPECT_EQ(NDISources::reach(std::string("10.4.0.1"), subnets).text, "Alias");
    EXPECT_EQ(NDISources::reach(std::nullopt, subnets), (NDISources::Reach{Kind::noAddress, "\u2014", ""}));
    EXPECT_EQ(NDISources::reach(std::string("172.16.0.4"), subnets),
              (NDISources::Reach{Kind::noSubnet, "No matching subnet",
                                 "This Mac can see the announcement but has no address in 172.16.0.4's subnet."}));
}

TEST(NDISourcesRules, PingTargetsSkipSourcesWithoutAddress) {
    int next = 0;
    const auto ids = [&] {
        Uuid id;
        id.bytes[15] = static_cast<std::uint8_t>(++next);
        return id;
    };
    const auto targets = NDISources::pingTargets(
        {{"STUDIO-PC (Cam 1)", "10.0.0.7"}, {"Lobby", std::nullopt}, {"Cam 2", "10.0.0.8"}}, ids);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].name, "Cam 1");
    EXPECT_EQ(targets[0].host, "10.0.0.7");
    EXPECT_EQ(targets[1].name, "Cam 2");  // a name without parentheses is all source
    EXPECT_NE(targets[0].id, targets[1].id);
}

TEST(NDISourcesRules, PingListItemsAndTheMenuTitle) {
    using Item = NDISources::AddMenuItem;
    const std::string newList = "New List \u201CNDI sources\u201D";
    EXPECT_EQ(NDISources::addMenu({}), (std::vector<Item>{{Item::Kind::newList, newList, std::nullopt, "NDI sources"}}));
    const Uuid stage = Uuid::random();
    const Uuid foyer = Uuid::random();
    const std::vector<PingGroup> groups{{stage, "Stage", {}}, {foyer, "Foyer & Bar", {}}};
    EXPECT_EQ(NDISources::addMenu(groups),
              (std::vector<Item>{{Item::Kind::addToList, "Add to \u201CStage\u201D", stage, "Stage"},
                                 {Item::Kind::addToList, "Add to \u201CFoyer & Bar\u201D", foyer, "Foyer & Bar"},
                                 {Item::Kind::divider, "", std::nullopt, ""},
                                 {Item::Kind::newList, newList, std::nullopt, "NDI sources"}}));

    EXPECT_EQ(NDISources::pingMenuTitle(0), "Add All to Ping List");
    EXPECT_EQ(NDISources::pingMenuTitle(1), "Add 1 Selected to Ping List");
    EXPECT_EQ(NDISources::pingMenuTitle(12), "Add 12 Selected to Ping List");
}

TEST(NDISourcesRules, PickerEntriesKeepAnOfflineRoutingVisible) {
    using Entry = NDISources::PickerEntry;
    const Entry nothing{"\u2014 Nothing (black) \u2014", ""};
    const std::vector<std::string> routable{"Desk (Main)", "STUDIO-PC (Cam 1)"};
    const Entry deskEntry{"Main \u2014 Desk", "Desk (Main)"};
    const Entry studioEntry{"Cam 1 \u2014 STUDIO-PC", "STUDIO-PC (Cam 1)"};
    EXPECT_EQ(NDISources::pickerEntries(std::nullopt, routable), (std::vector<Entry>{nothing, deskEntry, studioEntry}));
    EXPECT_EQ(NDISources::pickerEntries("STUDIO-PC (Cam 1)", routable),
              (std::vector<Entry>{nothing, deskEntry, studioEntry}));
    EXPECT_EQ(NDISources::pickerEntries("GONE (Cam 2)", routable),
              (std::vector<Entry>{nothing, {"Cam 2 \u2014 GONE (offline)", "GONE (Cam 2)"}, deskEntry, studioEntry}));
    EXPECT_EQ(NDISources::pickerEntries("Cam 1", {}), (std::vector<Entry>{nothing, {"Cam 1 (offline)", "Cam 1"}}));
}

TEST(NDISourcesRules, PublishedTooltipAndRouteTo) {
    EXPECT_EQ(NDISources::publishedTooltip("STUDIO-MAC", "Vantrel Router 1"),
              "Published on the network as \"STUDIO-MAC (Vantrel Router 1)\". Press Return to rename.");
    EXPECT_EQ(NDISources::publishedTooltip(std::nullopt, "Stage"),
              "Published on the network as \"this Mac (Stage)\". Press Return to rename.");

    struct Row {
        std::size_t picked;
        bool runtime;
        std::size_t outputs;
        bool offered;
    };
    const Row rows[] = {{1, true, 1, true}, {1, true, 3, true}, {1, false, 1, false},
                        {1, true, 0, false}, {0, true, 1, false}, {2, true, 1, false}};
    for (const auto& row : rows)
        EXPECT_EQ(NDISources::offersRouteTo(row.picked, row.runtime, row.outputs), row.offered)
            << row.picked << " " << row.runtime << " " << row.outputs;
}
