// The rules of the Luminex window's groups, link aggregation and profiles screens: group rows and their
// IGMP writes, the snooping line, the group sheet's first number and checks, colours, the aggregation
// cards, the aggregation sheet's first number and the test of this Mac's link, and the profile texts.
#include <gtest/gtest.h>

#include "Switches/LuminexScreenGroups.h"

namespace LuminexScreenGroupsTests {

namespace {

using namespace LuminexScreen;

Luminex::Port portIn(std::int64_t id, std::string type, std::optional<std::int64_t> member) {
    Luminex::Port port;
    port.id = id;
    port.member = Luminex::Member{std::move(type), member};
    return port;
}

Luminex::Group groupNumbered(std::int64_t id, std::optional<std::int64_t> vid = std::nullopt) {
    Luminex::Group group;
    group.id = id;
    group.name = "Group " + std::to_string(id);
    group.vid = vid;
    return group;
}

Luminex::LAGConfig lagNumbered(std::int64_t id, std::vector<std::int64_t> members, bool enabled = true) {
    Luminex::LAGConfig config;
    config.id = id;
    config.type = "lacp";
    config.members = std::move(members);
    config.enabled = enabled;
    return config;
}

TEST(LuminexScreenGroups, DecimalNumbersAreWholeAndSignedAtMostOnce) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"21", 21},          {"021", 21},         {"+21", 21},         {"-1", -1},          {"0", 0},
        {"07", 7},           {"", std::nullopt},  {"+", std::nullopt}, {"+-3", std::nullopt}, {" 5", std::nullopt},
        {"5 ", std::nullopt}, {"12a", std::nullopt}, {"1.0", std::nullopt},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(decimal(text), value) << '"' << text << '"';
    EXPECT_EQ(trimmedName(" \tStage  \t"), "Stage");
    EXPECT_EQ(trimmedName("Stage\n"), "Stage\n") << "line breaks stay";
}

TEST(LuminexScreenGroups, GroupAndTrunkRowsListTheirOwnPorts) {
    const std::vector<Luminex::Port> ports{portIn(7, "trunk", 1), portIn(1, "group", 10), portIn(3, "trunk", 1),
                                           portIn(2, "group", std::nullopt), portIn(4, "trunk", 10), portIn(10, "group", 10),
                                           Luminex::Port{}};
    EXPECT_EQ(memberPorts(ports, "group", 10), (std::vector<std::int64_t>{1, 10}));
    EXPECT_EQ(memberPorts(ports, "trunk", 1), (std::vector<std::int64_t>{7, 3})) << "the poll's order";
    EXPECT_TRUE(memberPorts(ports, "group", 0).empty()) << "a group member without a number is in no group";
    EXPECT_EQ(portsText({}), "no ports");
    EXPECT_EQ(portsText({1, 2, 10}), "ports 1, 2, 10");

    Luminex::Trunk trunk;
    EXPECT_EQ(carriesText(trunk), "carries groups ");
    trunk.groups = {1, 10};
    EXPECT_EQ(carriesText(trunk), "carries groups 1, 10");
    EXPECT_EQ(groupTitle(groupNumbered(3)), "3. Group 3");

    Live live;
    live.snoop[10] = Luminex::SnoopStatus{10, "querier", std::nullopt, {}, 2};
    EXPECT_EQ(snoopStatus(groupNumbered(10), live), std::nullopt) << "no VLAN, no status";
    EXPECT_EQ(snoopStatus(groupNumbered(1, 20), live), std::nullopt);
    ASSERT_TRUE(snoopStatus(groupNumbered(1, 10), live));
    EXPECT_EQ(snoopStatus(groupNumbered(1, 10), live)->groups, 2);
}

TEST(LuminexScreenGroups, TheSnoopingLineNamesTheQuerierAndWarnsWithoutOne) {
    const Luminex::IGMP snooping;  // snooping on by default
    Luminex::IGMP off;
    off.snooping = false;
    struct Case {
        Luminex::SnoopStatus status;
        std::optional<Luminex::IGMP> igmp;
        Line line;
    };
    const std::vector<Case> cases{
        {{1, "querier", "10.0.0.1", {}, 1}, snooping, {"This switch is the querier \u00B7 active querier 10.0.0.1 \u00B7 1 multicast group", false}},
        {{1, std::nullopt, std::nullopt, {3, 4}, 0}, snooping, {"0 multicast groups \u00B7 router ports 3, 4", true}},
        {{1, std::nullopt, std::nullopt, {3, 4}, 0}, off, {"0 multicast groups \u00B7 router ports 3, 4", false}},
        {{1, std::nullopt, std::nullopt, {}, 0}, std::nullopt, {"0 multicast groups", false}},
        {{1, "non-querier", "10.0.0.9", {}, 2}, snooping, {"Another querier is active \u00B7 active querier 10.0.0.9 \u00B7 2 multicast groups", false}},
        {{1, "Querier", std::nullopt, {}, 2}, off, {"Querier off \u00B7 2 multicast groups", false}},
        {{1, "disabled", std::nullopt, {}, 2}, off, {"Querier off \u00B7 2 multicast groups", false}},
    };
    for (const auto& c : cases) EXPECT_EQ(snoopLine(c.status, c.igmp), c.line) << c.line.text;
}

TEST(LuminexScreenGroups, AnIGMPControlChangesOneFieldOfTheSettingsAsRead) {
    Luminex::IGMP igmp;
    igmp.querierIPMode = "secondary";
    auto written = changed(igmp, IGMPField::snooping, false);
    EXPECT_FALSE(written.snooping);
    EXPECT_TRUE(written.querier);
    EXPECT_FALSE(written.fastLeave);
    EXPECT_EQ(written.querierIPMode, "secondary");
    EXPECT_EQ(written.json().dump(),
              R"({"fast_leave":false,"querier":true,"querier_ip_mode":"secondary","snooping":false,"unknown_flooding":false})");
    EXPECT_TRUE(changed(igmp, IGMPField::fastLeave, true).fastLeave);
    EXPECT_TRUE(changed(igmp, IGMPField::unknownFlooding, true).unknownFlooding);
    EXPECT_FALSE(changed(igmp, IGMPField::querier, false).querier);
    const auto custom = changedMode(igmp, "custom");
    EXPECT_EQ(custom.querierIPMode, "custom");
    EXPECT_FALSE(custom.json().contains("querier_ip")) << "no stored address, none sent";
    std::vector<std::string> values;
    for (const auto& [text, value] : querierModes()) values.push_back(text + "=" + value);
    EXPECT_EQ(values, (std::vector<std::string>{"Default=default", "Primary=primary", "Secondary=secondary", "Group IP=group_ip",
                                                "Custom=custom"}));
}

TEST(LuminexScreenGroups, ANewGroupStartsAtTheLowestFreeNumberAndIsChecked) {
    Live live;
    EXPECT_EQ(groupFields(nullptr, nullptr).number, "21") << "no poll yet";
    for (std::int64_t n = 1; n <= 30; ++n) live.groups.push_back(groupNumbered(n, n));
    EXPECT_EQ(groupFields(&live, nullptr).number, "31");
    Live full;
    for (std::int64_t n = 21; n <= 254; ++n) full.groups.push_back(groupNumbered(n, 1));
    EXPECT_EQ(groupFields(&full, nullptr).number, "") << "every number taken";

    Live some;
    some.groups = {groupNumbered(1, 1), groupNumbered(22, 22)};
    GroupFields fields;
    fields.name = "  Stage ";
    fields.vid = "100";
    struct Case {
        std::string number;
        bool valid;
    };
    for (const auto& [number, valid] : std::vector<Case>{{"21", true}, {"021", true}, {"+21", true}, {"254", true}, {"20", false},
                                                         {"255", false}, {"", false}, {"22", false}, {"2l", false}}) {
        fields.number = number;
        EXPECT_EQ(groupValid(fields, &some, nullptr), valid) << number;
    }
    fields.number = "22";
    EXPECT_TRUE(groupValid(fields, nullptr, nullptr)) << "without a poll the number is accepted";
    fields.number = "21";
    for (const auto& [vid, valid] : std::vector<Case>{{"1", true}, {"+7", true}, {"4093", true}, {"0", false}, {"4094", false},
                                                      {"", false}, {"12a", false}, {" 5", false}, {"5 ", false}}) {
        fields.vid = vid;
        EXPECT_EQ(groupValid(fields, &some, nullptr), valid) << vid;
    }
    fields.vid = "5";
    fields.name = " \t ";
    EXPECT_FALSE(groupValid(fields, &some, nullptr));
    fields.name = std::string(40, 'x');
    EXPECT_TRUE(groupValid(fields, &some, nullptr)) << "long names go; the switch keeps 31 characters";

    // Editing: the number is not looked at.
    fields.number = "";
    EXPECT_TRUE(groupValid(fields, &some, &some.groups[1]));
}

TEST(LuminexScreenGroups, AnEditedGroupLoadsItsFieldsAndWritesItsQuerierOnlyWhenChanged) {
    Luminex::Group group = groupNumbered(25, 300);
    group.name = "Video";
    group.color = "#1abc9c";
    group.allowConfig = true;
    Live live;
    live.groups = {group};
    EXPECT_EQ(existingGroup(&live, 25), &live.groups[0]);
    EXPECT_EQ(existingGroup(&live, 26), nullptr);
    EXPECT_EQ(existingGroup(&live, std::nullopt), nullptr);
    EXPECT_EQ(existingGroup(nullptr, 25), nullptr);
    const auto fields = groupFields(&live, &group);
    EXPECT_EQ(fields.number, "");
    EXPECT_EQ(fields.name, "Video");
    EXPECT_EQ(fields.vid, "300");
    EXPECT_EQ(hex(fields.color), "#1ABC9C");
    EXPECT_TRUE(fields.allowConfig);
    EXPECT_EQ(fields.custom, "");
    EXPECT_TRUE(losesAccess(&group, false));
    EXPECT_FALSE(losesAccess(&group, true));
    EXPECT_FALSE(losesAccess(nullptr, false)) << "a new group never warns";

    EXPECT_EQ(customQuerierWrite(group, "10.0.0.3"), std::nullopt) << "no IGMP settings";
    group.igmp = Luminex::IGMP{};
    EXPECT_EQ(customQuerierWrite(group, "10.0.0.3"), std::nullopt) << "not in custom mode";
    group.igmp->querierIPMode = "custom";
    group.igmp->querierIP = "10.0.0.2";
    EXPECT_EQ(customQuerierWrite(group, "10.0.0.2"), std::nullopt) << "unchanged";
    EXPECT_EQ(customQuerierWrite(group, "10.0.0.300"), std::nullopt) << "not an address: dropped";
    const auto written = customQuerierWrite(group, "10.0.0.3");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->querierIP, "10.0.0.3");
    EXPECT_EQ(written->querierIPMode, "custom");
    EXPECT_EQ(groupFields(&live, &group).custom, "10.0.0.2");
}

TEST(LuminexScreenGroups, ColoursAreWrittenAsUpperCaseHexCutNotRounded) {
    EXPECT_EQ(hex(rgb(1.0, 0.0, 0.0)), "#FF0000");
    EXPECT_EQ(hex(rgb(0.999, 0.0, 0.0)), "#FE0000");
    EXPECT_EQ(hex(rgb(0.5, 0.25, 1.0)), "#7F3FFF");
    EXPECT_EQ(hex(RGB{26, 188, 156}), "#1ABC9C");
}

TEST(LuminexScreenGroups, AggregationCardsJoinTheirStatusByMemberSet) {
    Live live;
    Luminex::Group management = groupNumbered(1, 1);
    management.name = "Management";
    live.groups = {management};
    const auto status = [](std::int64_t logical, bool up, std::vector<std::int64_t> members, std::vector<std::int64_t> active) {
        return Luminex::LAGStatus{logical, up, std::move(members), std::move(active)};
    };
    live.lagStatus = {status(101, true, {2, 1}, {1, 2}), status(102, true, {1, 2}, {1}), status(103, true, {1, 2, 3}, {1}),
                      status(104, true, {5, 6}, {}), status(105, false, {7, 8}, {})};

    auto config = lagNumbered(1, {1, 2});
    config.member = Luminex::Member{"group", 1};
    auto card = lagCard(config, live);
    EXPECT_EQ(card.title, "Aggregation 1 \u00B7 logical port 101") << "another order matches; the first match wins";
    EXPECT_EQ(card.detail, "LACP \u00B7 ports 1, 2");
    EXPECT_EQ(card.status, (Line{"Up \u2014 active on 1, 2", false}));
    EXPECT_EQ(card.dot, Dot::green);
    EXPECT_EQ(card.in, "In group 1 \u201CManagement\u201D");

    card = lagCard(lagNumbered(2, {1, 2, 3}), live);
    EXPECT_EQ(card.status, (Line{"Up \u2014 active on 1; not carrying traffic: 2, 3", true}));
    EXPECT_EQ(card.in, std::nullopt);
    card = lagCard(lagNumbered(3, {5, 6}), live);
    EXPECT_EQ(card.status, (Line{"Up \u2014 active on ; not carrying traffic: 5, 6", true}));
    card = lagCard(lagNumbered(4, {7, 8}), live);
    EXPECT_EQ(card.status, (Line{"Down", true}));
    EXPECT_EQ(card.dot, Dot::red);

    card = lagCard(lagNumbered(5, {9, 10}), live);
    EXPECT_EQ(card.title, "Aggregation 5") << "no status, no logical port";
    EXPECT_EQ(card.status, std::nullopt);
    EXPECT_EQ(card.dot, Dot::red);
    card = lagCard(lagNumbered(6, {7, 8}, false), live);
    EXPECT_EQ(card.dot, Dot::grey);
    EXPECT_EQ(card.detail, "LACP \u00B7 ports 7, 8 \u00B7 disabled");
    EXPECT_EQ(card.status, (Line{"Down", true})) << "the switch's state still shows";
}

TEST(LuminexScreenGroups, TheAggregationSheetStartsFreeAndWarnsOnlyWhenThisMacsPortMoves) {
    Live live;
    EXPECT_EQ(lowestFreeLAG(nullptr), "1");
    live.lagConfig = {lagNumbered(1, {1, 2}), lagNumbered(2, {3, 4}), lagNumbered(4, {5, 6})};
    EXPECT_EQ(lowestFreeLAG(&live), "3");
    Live full;
    for (std::int64_t n = 1; n <= 64; ++n) full.lagConfig.push_back(lagNumbered(n, {}));
    EXPECT_EQ(lowestFreeLAG(&full), "1") << "all of 1–64 taken";

    EXPECT_EQ(usedElsewhere(&live, std::nullopt), (std::set<std::int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(usedElsewhere(&live, 2), (std::set<std::int64_t>{1, 2, 5, 6})) << "the edited one's own ports are free";
    EXPECT_EQ(existingLAG(&live, 4), &live.lagConfig[2]);
    EXPECT_EQ(existingLAG(&live, 3), nullptr) << "missing: create mode";

    const std::set<std::int64_t> toward{3};
    EXPECT_FALSE(touchesMine({1, 2}, nullptr, toward));
    EXPECT_TRUE(touchesMine({2, 3}, nullptr, toward)) << "adding this Mac's port";
    EXPECT_FALSE(touchesMine({3, 4}, &live.lagConfig[1], toward)) << "keeping it does not count";
    EXPECT_TRUE(touchesMine({4, 7}, &live.lagConfig[1], toward)) << "removing it";
    EXPECT_FALSE(touchesMine({4, 7}, &live.lagConfig[1], {})) << "no port toward this Mac";

    EXPECT_FALSE(lagReady({1}, "3", true));
    EXPECT_TRUE(lagReady({1, 2}, "3", true));
    for (const char* number : {"+3", "0", "-1", "07"}) EXPECT_TRUE(lagReady({1, 2}, number, true)) << number;
    for (const char* number : {"", "abc", " 3", "3 "}) EXPECT_FALSE(lagReady({1, 2}, number, true)) << number;
    EXPECT_TRUE(lagReady({1, 2}, "", false)) << "editing needs no number";
    EXPECT_EQ(lagTypes().front().second, "LACP \u2014 negotiated with the other end");
}

TEST(LuminexScreenGroups, ProfileSlotsShowOneBasedNumbersAndTheirDialogs) {
    const Luminex::Profile empty{0, std::nullopt, false};
    const Luminex::Profile named{2, "Show A", false};
    const Luminex::Profile locked{1, "Factory", true};
    const Luminex::Profile lockedEmpty{3, std::nullopt, true};
    EXPECT_EQ(slotText(empty), "1.");
    EXPECT_TRUE(canSave(empty));
    EXPECT_FALSE(canRecall(empty));
    EXPECT_FALSE(canSave(locked));
    EXPECT_TRUE(canRecall(locked));
    EXPECT_FALSE(canSave(lockedEmpty));
    EXPECT_FALSE(canRecall(lockedEmpty));
    EXPECT_EQ(saveTitle(named), "Save current settings to slot 3?");
    EXPECT_EQ(saveMessage(named), "This replaces \u201CShow A\u201D.");
    EXPECT_EQ(saveMessage(empty), std::nullopt);
    EXPECT_EQ(recallTitle(named), "Recall \u201CShow A\u201D?");
}

}  // namespace

}  // namespace LuminexScreenGroupsTests
