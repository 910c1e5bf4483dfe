// The Shure microphones and DSPs screen's rules: the add rule, the found devices not listed, the card's
// entries and channel rows, and the DCA901 row's rounding and labels.
#include <gtest/gtest.h>

#include <clocale>

#include "Audio/ShureAudioScreen.h"

namespace ShureAudioScreenTests {

using namespace ShureAudio;
using namespace ShureAudio::Screen;

TEST(ShureAudioScreen, AddsOnlyAnAddressWithoutBlanksAround) {
    EXPECT_EQ(addTarget(" 192.168.1.20\t"), "192.168.1.20");
    for (const char* refused : {"mic.local", "10.0.0", "", " ", "10.0.0.1\n"}) EXPECT_EQ(addTarget(refused), std::nullopt) << refused;
    const std::vector<FoundEntry> found{{"10.0.0.9", "DCA901"}, {"10.0.0.12", "P300"}, {"10.0.0.3", "MXA910"}};
    EXPECT_EQ(unaddedFound(found, {"10.0.0.12", " 10.0.0.9"}), (std::vector<FoundEntry>{{"10.0.0.9", "DCA901"}, {"10.0.0.3", "MXA910"}}));
    EXPECT_TRUE(unaddedFound(found, {"10.0.0.3", "10.0.0.9", "10.0.0.12"}).empty());
}

TEST(ShureAudioScreen, PresetEntriesAndLabels) {
    Device none;
    EXPECT_EQ(presetEntries(none), std::nullopt);

    Device four;
    four.preset = 4;
    const auto numbered = presetEntries(four);
    ASSERT_TRUE(numbered);
    ASSERT_EQ(numbered->size(), 10u);
    EXPECT_EQ(numbered->front(), (Entry{1, "Preset 1"}));
    EXPECT_EQ(numbered->back(), (Entry{10, "Preset 10"}));

    for (const char* free : {"", "empty", "EMPTY"}) {
        Device named;
        named.preset = 0;
        named.presetNames = {{2, "Main"}, {5, free}};
        EXPECT_EQ(presetEntries(named), (std::vector<Entry>{{0, "—"}, {2, "2 · Main"}})) << free;
        // A free slot still labels its number with whatever name it has.
        EXPECT_EQ(presetLabel(5, named), "5 · " + std::string(free));
    }

    Device unreported;
    unreported.presetNames = {{3, "Talk"}};
    EXPECT_EQ(presetEntries(unreported), (std::vector<Entry>{{0, "—"}, {3, "3 · Talk"}}));
    EXPECT_EQ(presetLabel(4, unreported), "Preset 4");
}

TEST(ShureAudioScreen, LEDEntries) {
    EXPECT_EQ(ledBrightnessEntries(),
              (std::vector<Entry>{{0, "Off"}, {1, "20%"}, {2, "40%"}, {3, "60%"}, {4, "80%"}, {5, "100%"}}));
    EXPECT_EQ(capitalised("YELLOWGREEN"), "Yellowgreen");
    EXPECT_EQ(capitalised("LIGHTPURPLE"), "Lightpurple");
    EXPECT_EQ(capitalised("FLASHING"), "Flashing");

    // The words are the protocol's: their letter case does not follow the process locale, not even a Turkish
    // one, whose capital I lowers to a dotless ı and whose small i raises to a dotted İ.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr) << "the tr_TR.UTF-8 locale is not installed";
    const std::vector<std::string> turkish{capitalised("TURQUOISE"), capitalised("LIGHTPURPLE"), capitalised("VIOLET"),
                                           capitalised("PINK"), capitalised("indigo")};
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(turkish, (std::vector<std::string>{"Turquoise", "Lightpurple", "Violet", "Pink", "Indigo"}));

    Device device;
    device.ledStateMuted = "ON";
    for (const char* model : {"DCA901", "dca901"}) {
        device.model = model;
        EXPECT_TRUE(showsLEDRow(device)) << model;
    }
    device.model = "MXA910";
    device.ledColorUnmuted = "RED";
    EXPECT_FALSE(showsLEDRow(device));
    device.model = "DCA901";
    device.ledColorUnmuted.reset();
    device.ledStateMuted.reset();
    device.ledColorMuted = "RED";
    EXPECT_FALSE(showsLEDRow(device));
}

TEST(ShureAudioScreen, GainRoundingAndText) {
    const struct {
        double in;
        double out;
    } cases[] = {{-12.26, -12.5}, {-12.24, -12.0}, {0.25, 0.5}, {-0.25, -0.5}, {0.0, 0.0}, {29.9, 30.0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundGain(c.in), c.out) << c.in;
    // The slider works in hundredths.
    EXPECT_DOUBLE_EQ(roundGain(-1226 / 100.0), -12.5);
    EXPECT_EQ(gainSliderPosition(-70), gainSliderMin);
    EXPECT_EQ(gainSliderPosition(40), gainSliderMax);
    EXPECT_EQ(gainSliderPosition(-12.3), -1230);

    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(gainText(-70), "-70.0 dB");
    EXPECT_EQ(gainText(0), "+0.0 dB");
    EXPECT_EQ(gainText(2.25), "+2.2 dB");
    EXPECT_EQ(gainText(12.5), "+12.5 dB");
    std::setlocale(LC_ALL, "C");
}

TEST(ShureAudioScreen, ChannelRows) {
    Device device;
    device.model = "DCA901";
    device.channels[9].gainDB = 0;                 // gain only, no name: the model's label
    device.channels[3].muted = true;               // mute only
    device.channels[3].name = "Lectern";
    device.channels[5].pan = 20;                   // neither: no row
    device.channels[12].gainDB = -3;
    const auto rows = channelRows(device);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].number, 3);
    EXPECT_EQ(rows[0].numberText, "03");
    EXPECT_EQ(rows[0].name, "Lectern");
    EXPECT_EQ(rows[1].numberText, "09");
    EXPECT_EQ(rows[1].name, "Mono automix");
    EXPECT_EQ(rows[2].numberText, "12");
    EXPECT_EQ(cardTitle(device), "DCA901");
    EXPECT_EQ(cardTitle(Device{}), "Shure device");
}

TEST(ShureAudioScreen, DCARowRules) {
    Channel channel;
    channel.noiseStrength = 40;
    EXPECT_FALSE(hasDCAExtras(channel));
    channel.noiseReduction = false;
    EXPECT_TRUE(hasDCAExtras(channel));
    EXPECT_FALSE(strengthEnabled(channel));
    channel.noiseReduction = true;
    EXPECT_TRUE(strengthEnabled(channel));

    EXPECT_TRUE(panEnabled(channel));
    channel.stereoAM = false;
    EXPECT_FALSE(panEnabled(channel));
    channel.stereoAM = true;
    EXPECT_TRUE(panEnabled(channel));

    const struct {
        double in;
        std::int64_t out;
    } pans[] = {{37.4, 40}, {45, 50}, {-45, -50}, {4.9, 0}, {-100, -100}, {100, 100}};
    for (const auto& c : pans) EXPECT_EQ(roundPan(c.in), c.out) << c.in;
    EXPECT_EQ(panLabel(0), "C");
    EXPECT_EQ(panLabel(30), "R30");
    EXPECT_EQ(panLabel(-40), "L40");
    EXPECT_EQ(panLabel(-100), "L100");
    EXPECT_EQ(truncateStrength(50.7), 50);
    EXPECT_EQ(truncateStrength(51.2), 51);
    EXPECT_EQ(panKey(3), "pan3");
    EXPECT_EQ(strengthKey(3), "nr3");
}

}  // namespace ShureAudioScreenTests
