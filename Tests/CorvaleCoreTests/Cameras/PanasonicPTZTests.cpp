#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <locale>
#include <set>
#include <string>
#include <vector>

#include "Cameras/PanasonicPTZ.h"

namespace {

using PanasonicPTZ::State;

std::string awPath(const std::string& command) {
    return "/cgi-bin/aw_ptz?cmd=%23" + command + "&res=1";
}

TEST(PanasonicPTZ, SpeedCodesFollowTheCamerasScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, int>> cases{
        {0, 50},  {1, 99},   {2, 99},     {-1, 1},   {-3, 1},   {0.5, 75},   {-0.5, 25},
        {0.01, 50}, {0.011, 51}, {nan, 50}, {inf, 50}, {-inf, 50}, {-0.011, 49}, {0.6, 79},
    };
    for (const auto& [value, code] : cases) EXPECT_EQ(PanasonicPTZ::speed(value), code) << value;
}

TEST(PanasonicPTZ, BuildsCommandPaths) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {PanasonicPTZ::ptz("O"), "/cgi-bin/aw_ptz?cmd=%23O&res=1"},
        {PanasonicPTZ::cam("QID"), "/cgi-bin/aw_cam?cmd=QID&res=1"},
        {PanasonicPTZ::panTilt(1, -1), awPath("PTS9901")},
        {PanasonicPTZ::panTilt(-1, 1), awPath("PTS0199")},
        {PanasonicPTZ::panTilt(0, 0), PanasonicPTZ::stop()},
        {PanasonicPTZ::stop(), "/cgi-bin/aw_ptz?cmd=%23PTS5050&res=1"},
        {PanasonicPTZ::panTilt(0.6, 0.6), awPath("PTS7979")},
        {PanasonicPTZ::panTilt(-0.6, -0.6), awPath("PTS2121")},
        {PanasonicPTZ::panTilt(-0.9, 0), awPath("PTS0650")},  // a one-digit code keeps its leading zero
        {PanasonicPTZ::zoom(0.1), awPath("Z55")},
        {PanasonicPTZ::zoom(-0.1), awPath("Z45")},
        {PanasonicPTZ::zoom(0), awPath("Z50")},
        {PanasonicPTZ::focus(1), awPath("F99")},
        {PanasonicPTZ::focus(-1), awPath("F01")},
        {PanasonicPTZ::focus(0), awPath("F50")},
        {PanasonicPTZ::recall(1), awPath("R00")},
        {PanasonicPTZ::save(12), awPath("M11")},
        {PanasonicPTZ::deletePreset(100), awPath("C99")},
        {PanasonicPTZ::power(true), awPath("O1")},
        {PanasonicPTZ::power(false), awPath("O0")},
        {PanasonicPTZ::tally(true), awPath("DA1")},
        {PanasonicPTZ::tally(false), awPath("DA0")},
        {PanasonicPTZ::autoFocus(true), awPath("D11")},
        {PanasonicPTZ::autoFocus(false), awPath("D10")},
        {PanasonicPTZ::presetEntries(0), awPath("PE00")},
        {PanasonicPTZ::presetEntries(2), awPath("PE02")},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
    EXPECT_EQ(PanasonicPTZ::queries(),
              (std::vector<std::string>{awPath("O"), awPath("DA"), awPath("D1"), awPath("S")}));
}

TEST(PanasonicPTZ, PathsAndRepliesIgnoreTheLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    EXPECT_EQ(PanasonicPTZ::panTilt(0.5, -0.5), awPath("PTS7525"));
    EXPECT_EQ(PanasonicPTZ::presetEntries(1), awPath("PE01"));
    State state;
    state.apply("s42");
    EXPECT_EQ(state.lastPreset, 43);
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}

// A state with every field set, so that a reply that must change nothing shows it.
State knownPanasonicState() {
    State state;
    state.power = true;
    state.tally = false;
    state.autoFocus = true;
    state.lastPreset = 3;
    state.storedPresets = {1, 41, 90};
    return state;
}

TEST(PanasonicPTZState, AppliesSwitchAndPresetReplies) {
    struct Case {
        const char* reply;
        void (*change)(State&);
    };
    const std::vector<Case> cases{
        {"  p1\r\n", [](State& s) { s.power = true; }},
        {"p0", [](State& s) { s.power = false; }},
        {"p3", [](State& s) { s.power = false; }},
        {"pX", [](State&) {}},
        {"p10", [](State&) {}},
        {"dA1", [](State& s) { s.tally = true; }},
        {"dA0", [](State& s) { s.tally = false; }},
        {"dA", [](State&) {}},
        {"d11", [](State& s) { s.autoFocus = true; }},
        {"d10", [](State& s) { s.autoFocus = false; }},
        {"s05", [](State& s) { s.lastPreset = 6; }},
        {"q00", [](State& s) { s.lastPreset = 1; }},
        {"s99", [](State& s) { s.lastPreset = 100; }},
        {"s5", [](State&) {}},
        {"sXY", [](State&) {}},
        {"s-5", [](State&) {}},
        {"P1", [](State&) {}},  // letter case matters outside the error check
        {"pE0100000000F", [](State&) {}},  // 13 characters
        {"pE0100000000FF",
         [](State& s) {
             s.storedPresets = {1, 90};
             for (int n = 41; n <= 48; ++n) s.storedPresets.insert(n);
         }},
        {"pE00FFFFFFFFFFtrailing",
         [](State& s) {
             s.storedPresets = {41, 90};
             for (int n = 1; n <= 40; ++n) s.storedPresets.insert(n);
         }},
        {"pE020000000000", [](State& s) { s.storedPresets = {1, 41}; }},
        {"pEx10000000000", [](State&) {}},
        {"pE01zz00000000", [](State&) {}},
        {"pE+1000000000F", [](State&) {}},
    };
    for (const auto& c : cases) {
        State state = knownPanasonicState();
        state.lastError = "Camera busy or in standby (ER2)";
        State expected = knownPanasonicState();
        c.change(expected);
        state.apply(c.reply);
        EXPECT_EQ(state, expected) << c.reply;
    }
}

TEST(PanasonicPTZState, ErrorRepliesSetOnlyTheError) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"ER1:O1", "Command not supported (ER1)"},
        {"er2", "Camera busy or in standby (ER2)"},
        {" Er3\n", "Value out of range (ER3)"},
        {"ER4", "ER4"},
        {"  eRx trailing  \r\n", "eRx trailing"},
        {"ER", "ER"},
    };
    for (const auto& [reply, message] : cases) {
        State state = knownPanasonicState();
        state.apply(reply);
        State expected = knownPanasonicState();
        expected.lastError = message;
        EXPECT_EQ(state, expected) << reply;
    }
    State fresh;
    fresh.apply("");
    EXPECT_EQ(fresh, State{});
}

}  // namespace
