#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "LEDWalls/LEDWallCardRules.h"

namespace Rules = LEDWallCardRules;
using LEDWall::Brand;

TEST(LEDWallCardRules, TitleNamesATesseraOnceItsNameIsRead) {
    Brompton::State state;
    EXPECT_EQ(Rules::title(Brand::novastar, state), "NovaStar");
    EXPECT_EQ(Rules::title(Brand::brompton, state), "Brompton Tessera");
    state.type = "sx40";
    state.project = "Show";
    EXPECT_EQ(Rules::title(Brand::brompton, state), "Brompton Tessera");  // no name yet
    state.name = "Wall A";
    EXPECT_EQ(Rules::title(Brand::brompton, state), "Wall A \u00B7 SX40 \u00B7 Show");
    state.project.clear();
    EXPECT_EQ(Rules::title(Brand::brompton, state), "Wall A \u00B7 SX40");
    EXPECT_EQ(Rules::title(Brand::novastar, state), "NovaStar");  // a NovaStar card never reads a name
}

TEST(LEDWallCardRules, NovaStarBrightnessAndPresets) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    const struct {
        double level;
        const char* text;
        long long byte;
    } cases[] = {{50, "50%", 128},  {99.6, "99%", 254}, {0.2, "0%", 1}, {33, "33%", 84},
                 {100, "100%", 255}, {0, "0%", 0},      {12.5, "12%", 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::levelText(c.level), c.text) << c.level;
        EXPECT_EQ(Rules::levelByte(c.level), c.byte) << c.level;
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(Rules::levelByte(std::numeric_limits<double>::quiet_NaN()), 0);

    EXPECT_EQ(Rules::presetButtons(8), 8);
    EXPECT_EQ(Rules::presetButtons(26), 26);
    EXPECT_EQ(Rules::presetButtons(0), 1);
    EXPECT_EQ(Rules::presetButtons(-3), 1);
    EXPECT_EQ((std::vector<int>(Rules::presetChoices.begin(), Rules::presetChoices.end())),
              (std::vector<int>{4, 8, 16, 26, 32}));
}

TEST(LEDWallCardRules, NoteLineAddsTheLastAcknowledgement) {
    EXPECT_EQ(Rules::note(std::nullopt),
              "NovaStar's protocol can't read state back \u2014 this shows what Vantrel last sent.");
    EXPECT_EQ(Rules::note("20:15:07"),
              "NovaStar's protocol can't read state back \u2014 this shows what Vantrel last sent \u00B7 last "
              "acknowledged 20:15:07.");
}

TEST(LEDWallCardRules, TesseraBrightnessRoundsToTensOnRelease) {
    const struct {
        double nits;
        std::int64_t written;
    } cases[] = {{1234, 1230}, {1235, 1240}, {5, 10}, {4.9, 0}, {1995, 2000}, {0, 0}, {2000, 2000}};
    for (const auto& c : cases) EXPECT_EQ(Rules::nitsToWrite(c.nits), c.written) << c.nits;

    Brompton::State state;
    EXPECT_EQ(Rules::brightnessText(state), "\u2014");
    EXPECT_EQ(Rules::sliderNits(state, 1234.7), 1234.0);
    state.brightness = 800;
    EXPECT_EQ(Rules::brightnessText(state), "800 nits");
    EXPECT_EQ(Rules::sliderNits(state, 1234.7), 800.0);
}

TEST(LEDWallCardRules, PresetStepperStaysWithinOneTo128) {
    Brompton::State state;
    EXPECT_EQ(Rules::presetLabel(state), "\u2014");
    EXPECT_EQ(Rules::presetValue(state), 1);
    EXPECT_EQ(Rules::presetStep(state, +1), 2);
    EXPECT_EQ(Rules::presetStep(state, -1), std::nullopt);
    state.preset = 128;
    EXPECT_EQ(Rules::presetLabel(state), "128");
    EXPECT_EQ(Rules::presetStep(state, +1), std::nullopt);
    EXPECT_EQ(Rules::presetStep(state, -1), 127);
    state.preset = 500;  // reported outside the stepper's range
    EXPECT_EQ(Rules::presetStep(state, -1), 128);
    state.preset = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(Rules::presetStep(state, +1), 1);
}

TEST(LEDWallCardRules, PickerEntries) {
    EXPECT_EQ(Rules::patternTitle("smpte-bars"), "Smpte Bars");
    EXPECT_EQ(Rules::patternTitle("forty-five-degree-grid"), "Forty Five Degree Grid");
    EXPECT_EQ(Rules::patternTitle("brompton"), "Brompton");
    EXPECT_EQ(Rules::patternTitle("SCROLLING-grid"), "Scrolling Grid");
    const auto patterns = Rules::patternEntries();
    ASSERT_EQ(patterns.size(), Brompton::testPatterns.size());
    EXPECT_EQ(patterns.front(), (Rules::Entry{"Brompton", "brompton"}));

    Brompton::State state;
    EXPECT_EQ(Rules::patternValue(state), "smpte-bars");
    EXPECT_EQ(patterns[*Rules::entryIndex(patterns, Rules::patternValue(state))].title, "Smpte Bars");
    state.pattern = "scrolling-grid";
    EXPECT_EQ(patterns[*Rules::entryIndex(patterns, Rules::patternValue(state))].title, "Scrolling Grid");
    state.pattern = "plaid";  // a pattern the list does not know marks no entry
    EXPECT_EQ(Rules::entryIndex(patterns, Rules::patternValue(state)), std::nullopt);

    const std::vector<Rules::Entry> unknown{{"\u2014", ""}, {"DVI", "dvi"}, {"HDMI", "hdmi"}, {"SDI", "sdi"}};
    EXPECT_EQ(Rules::inputTypeEntries(state), unknown);
    EXPECT_EQ(Rules::entryIndex(unknown, Rules::inputTypeValue(state)), 0u);
    state.inputType = "hdmi";
    const auto known = Rules::inputTypeEntries(state);
    EXPECT_EQ(known, std::vector<Rules::Entry>(unknown.begin() + 1, unknown.end()));
    EXPECT_EQ(Rules::entryIndex(known, Rules::inputTypeValue(state)), 1u);

    const auto numbers = Rules::inputNumberEntries();
    EXPECT_EQ(Rules::entryIndex(numbers, Rules::inputNumberValue(state)), 0u);
    state.inputNumber = 2;
    EXPECT_EQ(Rules::entryIndex(numbers, Rules::inputNumberValue(state)), 1u);
    state.inputNumber = 7;
    EXPECT_EQ(Rules::entryIndex(numbers, Rules::inputNumberValue(state)), std::nullopt);
}
