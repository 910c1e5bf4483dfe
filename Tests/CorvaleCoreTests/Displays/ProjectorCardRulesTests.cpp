#include <gtest/gtest.h>

#include "Displays/ProjectorCardRules.h"

namespace ProjectorCardRulesTests {

using namespace ProjectorCardRules;
using PJLink::Power;
using PJLink::State;

namespace {

State powered(std::optional<Power> power) {
    State state;
    state.power = power;
    return state;
}

}  // namespace

TEST(ProjectorCardRules, TitleAndSubtitle) {
    State state;
    EXPECT_EQ(title(state, "10.0.0.9"), "10.0.0.9");
    EXPECT_EQ(subtitle(state, "10.0.0.9"), "10.0.0.9");
    state.name = "Hall A";
    state.manufacturer = "Alpha";
    EXPECT_EQ(title(state, "10.0.0.9"), "Hall A");
    EXPECT_EQ(subtitle(state, "10.0.0.9"), "Alpha \u00B7 10.0.0.9");
    state.product = "PX-100";
    EXPECT_EQ(subtitle(state, "10.0.0.9"), "Alpha PX-100 \u00B7 10.0.0.9");
    state.manufacturer.clear();
    EXPECT_EQ(subtitle(state, "10.0.0.9"), "PX-100 \u00B7 10.0.0.9");
}

TEST(ProjectorCardRules, PowerRow) {
    struct Case {
        std::optional<Power> power;
        const char* text;
        Tint tint;
        bool on, off, controls;
    };
    const Case cases[] = {
        {std::nullopt, "\u2014", Tint::secondary, true, true, false},
        {Power::off, "Standby", Tint::secondary, true, false, false},
        {Power::on, "On", Tint::green, false, true, true},
        {Power::warming, "Warming up", Tint::orange, false, true, false},
        {Power::cooling, "Cooling down", Tint::orange, true, false, false},
    };
    for (const auto& c : cases) {
        const State state = powered(c.power);
        EXPECT_EQ(powerText(state), c.text);
        EXPECT_EQ(powerTint(state), c.tint) << c.text;
        EXPECT_EQ(onEnabled(state), c.on) << c.text;
        EXPECT_EQ(offEnabled(state), c.off) << c.text;
        EXPECT_EQ(controlsEnabled(state), c.controls) << c.text;
    }
}

TEST(ProjectorCardRules, InputPicker) {
    State state;
    EXPECT_EQ(inputItems(state), (std::vector<InputItem>{{"\u2014", ""}}));
    state.inputs = {"11", "31"};
    EXPECT_EQ(inputItems(state), (std::vector<InputItem>{{"\u2014", ""}, {"RGB 1", "11"}, {"Digital 1", "31"}}));
    EXPECT_EQ(selectedInput(state), "");
    state.inputs.clear();
    state.input = "31";
    EXPECT_EQ(inputItems(state), (std::vector<InputItem>{{"Digital 1", "31"}}));
    // A reported input the list lacks: no entry stands for it, so none is shown as chosen.
    state.inputs = {"11", "31"};
    state.input = "32";
    EXPECT_EQ(inputItems(state), (std::vector<InputItem>{{"RGB 1", "11"}, {"Digital 1", "31"}}));
    EXPECT_EQ(selectedInput(state), "32");
}

TEST(ProjectorCardRules, LampsAndErrors) {
    State state;
    EXPECT_EQ(lampText(state), std::nullopt);
    state.lampHours = {1200};
    EXPECT_EQ(lampText(state), "1200 h");
    state.lampHours = {1200, 310};
    EXPECT_EQ(lampText(state), "1200 h / 310 h");

    EXPECT_EQ(errorLabels(state), std::vector<ErrorLabel>{});
    state.errors = PJLink::Errors::parse("000000");
    EXPECT_EQ(errorLabels(state), (std::vector<ErrorLabel>{{"No errors", "checkmark.circle", Tint::green}}));
    state.errors = PJLink::Errors::parse("020010");
    EXPECT_EQ(errorLabels(state), (std::vector<ErrorLabel>{{"Lamp", "xmark.octagon.fill", Tint::red},
                                                           {"Filter", "exclamationmark.triangle.fill", Tint::orange}}));
    EXPECT_EQ(pictureMute(true), "AVMT 11");
    EXPECT_EQ(pictureMute(false), "AVMT 10");
    EXPECT_EQ(soundMute(true), "AVMT 21");
    EXPECT_EQ(soundMute(false), "AVMT 20");
}

TEST(ProjectorCardRules, SearchArea) {
    EXPECT_EQ(broadcasts({{"Ethernet", "192.168.10.57", "255.255.255.0"}}), std::vector<std::string>{"192.168.10.255"});
    EXPECT_EQ(broadcasts({{"Ethernet", "10.0.5.20", "255.255.0.0"}}), std::vector<std::string>{"10.0.255.255"});
    EXPECT_EQ(broadcasts({{"a", "10.0.5.20", "/16"}, {"b", "", "255.0.0.0"}, {"c", "10.0.5.21", "255.255.0.0"},
                          {"d", "10.0.9.1", "255.255.0.0"}}),
              (std::vector<std::string>{"10.0.255.255", "10.0.255.255"}));
    EXPECT_EQ(broadcasts({}), std::vector<std::string>{});

    EXPECT_EQ(offeredHosts({"10.0.0.9", "10.0.0.10"}, {"10.0.0.9"}), std::vector<std::string>{"10.0.0.10"});
    EXPECT_EQ(offeredHosts({"10.0.0.9"}, {" 10.0.0.9"}), std::vector<std::string>{"10.0.0.9"});
    EXPECT_EQ(searchArea(false, false, false), SearchArea::hint);
    EXPECT_EQ(searchArea(false, true, false), SearchArea::nothing);
    EXPECT_EQ(searchArea(false, false, true), SearchArea::nothing);
    EXPECT_EQ(searchArea(true, true, true), SearchArea::offeredHosts);

    EXPECT_EQ(sortedByAddress({"10.0.0.10", "10.0.0.9", "name", "9.1.1.1"}),
              (std::vector<std::string>{"name", "9.1.1.1", "10.0.0.9", "10.0.0.10"}));
}

}  // namespace ProjectorCardRulesTests
