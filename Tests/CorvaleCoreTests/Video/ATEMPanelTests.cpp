#include <gtest/gtest.h>

#include "Video/ATEMPanel.h"

namespace ATEMPanelTests {

namespace {

using ATEM::ConnectionStatus;
using namespace ATEM::Panel;

ATEM::State switcher(int banks) {
    ATEM::State state;
    state.mixEffects = banks;
    state.inputs[1] = {1, "Camera 1", "CAM1", 0};
    state.inputs[2] = {2, "Camera 2", "", 0};
    state.inputs[3010] = {3010, "Media Player 1", "MP1", 4};
    state.program = {{0, 1}, {1, 3010}};
    state.preview = {{0, 2}};
    return state;
}

TEST(ATEMPanel, HeaderAndContentFollowTheStatus) {
    ATEM::State state;
    const struct {
        ConnectionStatus status;
        std::string product;
        Header header;
        Content content;
    } cases[] = {
        {ConnectionStatus::idle(), "", {"ATEM Switcher", "Blackmagic ATEM", false},
         {Content::Kind::placeholder, "Enter the switcher's IP address and connect.", "rectangle.split.3x1"}},
        {ConnectionStatus::connecting(), "ATEM Mini", {"ATEM Switcher", "Blackmagic ATEM", true},
         {Content::Kind::connecting, "Connecting to 10.0.0.5\u2026", ""}},
        {ConnectionStatus::connected(), "ATEM Mini Pro", {"ATEM Mini Pro", "10.0.0.5", true}, {Content::Kind::surface, "", ""}},
        {ConnectionStatus::connected(), "", {"ATEM", "10.0.0.5", true}, {Content::Kind::surface, "", ""}},
        {ConnectionStatus::failed("No answer from an ATEM at 10.0.0.5 (UDP 9910)."), "ATEM Mini",
         {"ATEM Switcher", "Blackmagic ATEM", false},
         {Content::Kind::placeholder, "No answer from an ATEM at 10.0.0.5 (UDP 9910).", "exclamationmark.triangle"}},
    };
    for (const auto& c : cases) {
        state.product = c.product;
        EXPECT_EQ(header(c.status, "10.0.0.5", state), c.header) << c.header.title;
        EXPECT_EQ(content(c.status, "10.0.0.5"), c.content) << c.content.text;
    }
    EXPECT_TRUE(canConnect(" 10.0.0.5 "));
    EXPECT_FALSE(canConnect(" \t "));
    EXPECT_FALSE(canConnect(""));
}

TEST(ATEMPanel, TheFieldStartsWithTheClientsHostOrTheLatestRecentHost) {
    EXPECT_EQ(initialDraft("typed", "10.0.0.9", {"10.0.0.1"}), "typed");
    EXPECT_EQ(initialDraft("", "10.0.0.9", {"10.0.0.1"}), "10.0.0.9");
    EXPECT_EQ(initialDraft("", "", {"10.0.0.1", "10.0.0.2"}), "10.0.0.1");
    EXPECT_EQ(initialDraft("", "", {}), "");
}

TEST(ATEMPanel, APickedBankBeyondTheSwitchersBanksFallsBackToTheFirst) {
    EXPECT_EQ(bankLabels(switcher(1)), std::vector<std::string>{});
    EXPECT_EQ(bankLabels(switcher(4)), (std::vector<std::string>{"M/E 1", "M/E 2", "M/E 3", "M/E 4"}));
    EXPECT_EQ(bank(1, switcher(4)), 1);
    EXPECT_EQ(bank(3, switcher(4)), 3);
    EXPECT_EQ(bank(3, switcher(2)), 0);  // chosen on a larger switcher
    EXPECT_EQ(bank(1, switcher(1)), 0);
    EXPECT_EQ(programSource(switcher(2), 1), 3010);
    EXPECT_EQ(previewSource(switcher(2), 1), std::nullopt);
}

TEST(ATEMPanel, BusRowsShowNamesIdsAndTheActiveSource) {
    const auto state = switcher(2);
    const auto row = bus(state.busSources(), programSource(state, 0));
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], (SourceButton{1, "CAM1", "Camera 1", "Camera 1 (source 1)", true}));
    EXPECT_EQ(row[1], (SourceButton{2, "2", "Camera 2", "Camera 2 (source 2)", false}));
    EXPECT_EQ(row[2], (SourceButton{3010, "MP1", "Media Player 1", "Media Player 1 (source 3010)", false}));
    for (const auto& button : bus(state.busSources(), std::nullopt)) EXPECT_FALSE(button.active);
}

TEST(ATEMPanel, ActionRowAndMacrosShowOnlyWhatTheSwitcherReported) {
    auto state = switcher(2);
    EXPECT_EQ(actions(state, 0), Actions{});
    state.fadeToBlack = {{1, true}};
    state.recordingStatus = 0x0000;
    state.streamingStatus = 0x0006;
    EXPECT_EQ(actions(state, 0), (Actions{false, true, false, true, true}));
    EXPECT_EQ(actions(state, 1), (Actions{true, true, false, true, true}));

    EXPECT_TRUE(macros(state).empty());
    EXPECT_FALSE(showsStopMacro(state));
    state.macros = {{5, ""}, {0, "Opener"}};
    state.macroRunning = 5;
    EXPECT_EQ(macros(state), (std::vector<MacroButton>{{0, "Opener", false}, {5, "Macro 6", true}}));
    EXPECT_TRUE(showsStopMacro(state));
}

}  // namespace

}  // namespace ATEMPanelTests
