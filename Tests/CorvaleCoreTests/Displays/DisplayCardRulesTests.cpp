#include <gtest/gtest.h>

#include "Displays/AddressDraft.h"
#include "Displays/DisplayCardRules.h"

namespace DisplayCardRulesTests {

using namespace DisplayCardRules;
using Displays::Brand;
using Displays::Config;
using Displays::State;

namespace {

State reported(std::optional<bool> power, std::optional<int> input = {}, std::optional<int> volume = {},
               std::optional<bool> muted = {}) {
    State state;
    state.power = power;
    state.input = input;
    state.volume = volume;
    state.muted = muted;
    return state;
}

}  // namespace

TEST(DisplayCardRules, AddRow) {
    EXPECT_EQ(AddressDraft::address("  10.0.0.20\t"), "10.0.0.20");
    EXPECT_EQ(AddressDraft::address("10.0.0.256"), std::nullopt);
    EXPECT_EQ(AddressDraft::address(""), std::nullopt);
    EXPECT_EQ(AddressDraft::address("10.0.0.20\n"), std::nullopt);
    EXPECT_EQ(AddressDraft::address("192.168.10"), std::nullopt);
    EXPECT_EQ(AddressDraft::address("projector.local"), std::nullopt);
}

TEST(DisplayCardRules, TitleAndSubtitle) {
    Config config{"10.0.0.20", Brand::nec, 1, std::nullopt, std::nullopt};
    EXPECT_EQ(title(config), "10.0.0.20");
    EXPECT_EQ(subtitle(config), "Sharp NEC \u00B7 10.0.0.20");
    config.displayID = 3;
    EXPECT_EQ(subtitle(config), "Sharp NEC \u00B7 10.0.0.20 \u00B7 ID 3");
    config.name = "Lobby";
    EXPECT_EQ(title(config), "Lobby");
    EXPECT_EQ(subtitle(config), "Sharp NEC \u00B7 10.0.0.20 \u00B7 ID 3");
}

TEST(DisplayCardRules, PowerLabelAndOn) {
    EXPECT_EQ(powerLabel(Brand::samsung, {}), "\u2014");
    EXPECT_EQ(powerLabel(Brand::samsung, reported(true)), "On");
    EXPECT_EQ(powerLabel(Brand::philips, reported(false)), "Standby");
    EXPECT_EQ(powerLabel(Brand::lg, reported(true)), "Status not reported");

    Config samsung{"10.0.0.20", Brand::samsung, 1, "00:11:22:33:44:55", std::nullopt};
    EXPECT_EQ(onAction(samsung), (OnAction{"00:11:22:33:44:55", Displays::power(Brand::samsung, 1, true)}));
    EXPECT_EQ(onHelp(samsung), "Sends Wake-on-LAN and the power command");
    samsung.mac.reset();
    EXPECT_EQ(onAction(samsung), (OnAction{std::nullopt, Displays::power(Brand::samsung, 1, true)}));
    EXPECT_EQ(onHelp(samsung), "Sends the power command");
    const Config lg{"10.0.0.21", Brand::lg, 1, "00:11:22:33:44:66", std::nullopt};
    EXPECT_EQ(onAction(lg), (OnAction{"00:11:22:33:44:66", {}}));
    EXPECT_EQ(onHelp(lg), "Sends Wake-on-LAN and the power command");
    EXPECT_EQ(onAction({"10.0.0.21", Brand::lg, 1, std::nullopt, std::nullopt}), OnAction{});
}

TEST(DisplayCardRules, InputItems) {
    const auto labels = [](const std::vector<InputItem>& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.label);
        return out;
    };
    EXPECT_EQ(labels(inputItems(Brand::samsung, {})),
              (std::vector<std::string>{"\u2014", "HDMI 1", "HDMI 2", "DisplayPort", "DVI", "MagicInfo"}));
    EXPECT_EQ(inputItems(Brand::samsung, {}).front().value, noInput);
    const auto unknown = inputItems(Brand::samsung, reported(true, 0x1A));
    EXPECT_EQ(unknown.front(), (InputItem{"Code 1A", 0x1A}));
    EXPECT_EQ(unknown.size(), 6u);
    EXPECT_EQ(inputItems(Brand::nec, reported(true, 0x05)).front(), (InputItem{"Code 05", 0x05}));
    EXPECT_EQ(inputItems(Brand::nec, reported(true, 0x1A2)).front(), (InputItem{"Code 1A2", 0x1A2}));
    EXPECT_EQ(inputItems(Brand::nec, reported(true, 0x11)).size(), 5u);
    EXPECT_EQ(selectedInput(reported(true, 0x11)), 0x11);
    EXPECT_EQ(selectedInput({}), noInput);
    // Choosing "—" sends nothing.
    const Config config{"10.0.0.20", Brand::samsung, 1, std::nullopt, std::nullopt};
    EXPECT_TRUE(inputFrame(config, noInput).empty());
    EXPECT_EQ(inputFrame(config, 0x21), Displays::input(Brand::samsung, 1, 0x21));
}

TEST(DisplayCardRules, Volume) {
    EXPECT_EQ(volumeText({}), "\u2014");
    EXPECT_EQ(volumeText(reported(true, {}, 20)), "20");
    EXPECT_EQ(sliderPosition(false, 57.8, reported(true, {}, 20)), 20.0);
    EXPECT_EQ(sliderPosition(true, 57.8, reported(true, {}, 20)), 57.8);
    EXPECT_EQ(sliderPosition(false, 57.8, {}), 0.0);
    EXPECT_EQ(volumeLevel(57.8), 57);
    EXPECT_EQ(volumeLevel(99.999), 99);
    EXPECT_EQ(volumeLevel(0.4), 0);
}

TEST(DisplayCardRules, MuteToggle) {
    EXPECT_FALSE(muteShown(Brand::samsung, {}, true));
    EXPECT_TRUE(muteShown(Brand::samsung, reported(true, {}, {}, true), false));
    // LG reports no mute: the toggle follows what was sent last, so a muted LG can be unmuted.
    EXPECT_FALSE(muteShown(Brand::lg, reported(true, {}, {}, true), std::nullopt));
    EXPECT_TRUE(muteShown(Brand::lg, {}, true));
    EXPECT_FALSE(muteShown(Brand::lg, {}, false));
}

}  // namespace DisplayCardRulesTests
