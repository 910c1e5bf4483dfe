// The Shure microphone and DSP model fed with replies.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>

#include "Audio/ShureAudio.h"
#include "Audio/ShureAudioExercise.h"

namespace {

ShureAudio::Device audioFed(const std::vector<std::string>& bodies, ShureAudio::Device d = {}) {
    for (const auto& body : bodies) {
        const auto m = ShureWireless::parse(body);
        EXPECT_TRUE(m) << body;
        if (m) d.apply(*m);
    }
    return d;
}

const ShureAudio::Channel* audioChannel(const ShureAudio::Device& d, int number) {
    const auto it = d.channels.find(number);
    return it == d.channels.end() ? nullptr : &it->second;
}

}  // namespace

TEST(ShureAudioModel, GainRepliesReadNumbersAsTheCLocaleDoes) {
    struct Case {
        const char* value;
        std::optional<double> gainDB;
    };
    const std::vector<Case> cases = {
        {"1100", 0.0},     {"1000", -10.0},   {"1105", 0.5},     {"1400", 30.0},   {"1280", 18.0},
        {"0", -110.0},     {"1123", 2.3},     {"1099", -0.1},    {"+1100", 0.0},   {"-100", -120.0},
        {"1100.", 0.0},    {"1100.5", 0.05},  {".5", -109.95},   {"11e2", 0.0},    {"1.1E+3", 0.0},
        {"110000e-2", 0.0}, {"1e-400", -110.0},
        // Not numbers: the channel appears, without a gain.
        {"abc", std::nullopt}, {"inf", std::nullopt}, {"-INF", std::nullopt}, {"nan", std::nullopt},
        {"infinity", std::nullopt}, {"0x44C", std::nullopt}, {"0x1p10", std::nullopt}, {"1e400", std::nullopt},
        {"-1e400", std::nullopt}, {"1100,5", std::nullopt}, {"1e", std::nullopt}, {"e5", std::nullopt},
        {".", std::nullopt}, {"+", std::nullopt}, {"+-1", std::nullopt}, {"1100 1", std::nullopt}, {"1_100", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto d = audioFed({std::string("REP 1 AUDIO_GAIN_HI_RES {") + c.value + "}"});
        const auto* channel = audioChannel(d, 1);
        ASSERT_NE(channel, nullptr) << c.value;
        ASSERT_EQ(channel->gainDB.has_value(), c.gainDB.has_value()) << c.value;
        if (c.gainDB) {
            EXPECT_DOUBLE_EQ(*channel->gainDB, *c.gainDB) << c.value;
        }
        EXPECT_EQ(ShureAudio::readNumber(c.value).has_value(), c.gainDB.has_value()) << c.value;
    }
    // An unreadable report keeps the gain known before.
    const auto kept = audioFed({"REP 2 AUDIO_GAIN_HI_RES 1160", "REP 2 AUDIO_GAIN_HI_RES -"});
    EXPECT_EQ(kept.channels.at(2).gainDB, 6.0);
}

TEST(ShureAudioModel, NumbersIgnoreACommaLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(ShureAudio::readNumber("1100.5"), 1100.5);
    EXPECT_FALSE(ShureAudio::readNumber("1100,5"));
    EXPECT_EQ(audioFed({"REP 1 AUDIO_GAIN_HI_RES 1105.0"}).channels.at(1).gainDB, 0.5);
    std::setlocale(LC_ALL, "C");
}

TEST(ShureAudioModel, ChannelReplies) {
    using Check = std::function<bool(const ShureAudio::Channel&)>;
    struct Case {
        std::vector<std::string> bodies;
        Check holds;
    };
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    const std::vector<Case> cases = {
        {{"REP 1 CHAN_NAME {Lead  Vox      }"}, [](auto& c) { return c.name == "Lead  Vox"; }},
        {{"REP 1 CHAN_NAME Two Words"}, [](auto& c) { return c.name == "Two Words"; }},
        {{"REP 1 AUDIO_MUTE ON"}, [](auto& c) { return c.muted == true; }},
        {{"REP 1 AUDIO_MUTE OFF"}, [](auto& c) { return c.muted == false; }},
        {{"REP 1 AUDIO_MUTE on"}, [](auto& c) { return c.muted == false; }},
        {{"REP 1 AUDIO_MUTE"}, [](auto& c) { return c.muted == false; }},
        {{"REP 1 PFL ON"}, [](auto& c) { return c.pfl == true; }},
        {{"REP 1 PFL TOGGLE"}, [](auto& c) { return c.pfl == false; }},
        {{"REP 1 MONO_AM ON"}, [](auto& c) { return c.monoAM == true; }},
        {{"REP 1 STEREO_AM OFF"}, [](auto& c) { return c.stereoAM == false; }},
        {{"REP 1 NOISE_RED {ON}"}, [](auto& c) { return c.noiseReduction == true; }},
        {{"REP 1 STEREO_AM_PAN 150"}, [](auto& c) { return c.pan == 50; }},
        {{"REP 1 STEREO_AM_PAN 0"}, [](auto& c) { return c.pan == -100; }},
        {{"REP 1 STEREO_AM_PAN 200"}, [](auto& c) { return c.pan == 100; }},
        {{"REP 1 STEREO_AM_PAN 140", "REP 1 STEREO_AM_PAN LEFT"}, [](auto& c) { return c.pan == 40; }},
        {{"REP 1 STEREO_AM_PAN 140", "REP 1 STEREO_AM_PAN"}, [](auto& c) { return c.pan == 40; }},
        {{"REP 1 STEREO_AM_PAN 1.5"}, [](auto& c) { return !c.pan; }},
        // The lowest 64-bit value less 100 does not fit: the pan stays as it was.
        {{"REP 1 STEREO_AM_PAN 140", "REP 1 STEREO_AM_PAN -9223372036854775808"}, [](auto& c) { return c.pan == 40; }},
        {{"REP 1 STEREO_AM_PAN -9223372036854775708"}, [=](auto& c) { return c.pan == lowest; }},
        {{"REP 1 STEREO_AM_PAN 9223372036854775807"}, [=](auto& c) { return c.pan == highest - 100; }},
        {{"REP 1 STEREO_AM_PAN 140", "REP 1 STEREO_AM_PAN 9223372036854775808"}, [](auto& c) { return c.pan == 40; }},
        {{"REP 1 NOISE_RED_STRENGTH 40"}, [](auto& c) { return c.noiseStrength == 40; }},
        {{"REP 1 NOISE_RED_STRENGTH 40", "REP 1 NOISE_RED_STRENGTH high"}, [](auto& c) { return !c.noiseStrength; }},
        {{"REP 1 NOISE_RED_STRENGTH -9223372036854775808"}, [=](auto& c) { return c.noiseStrength == lowest; }},
        // A key that is not a channel key changes nothing of a channel that exists.
        {{"REP 1 AUDIO_MUTE ON", "REP 1 FLASH OFF", "REP 1 MODEL {x}"}, [](auto& c) { return c.muted == true && c.name.empty(); }},
    };
    for (const auto& c : cases) {
        const auto d = audioFed(c.bodies);
        const auto* channel = audioChannel(d, 1);
        ASSERT_NE(channel, nullptr) << testing::PrintToString(c.bodies);
        EXPECT_TRUE(c.holds(*channel)) << testing::PrintToString(c.bodies);
        EXPECT_EQ(d.channels.size(), 1u) << testing::PrintToString(c.bodies);
    }
}

TEST(ShureAudioModel, WhichRepliesMakeChannels) {
    // A name alone makes a channel, but not a row.
    auto d = audioFed({"REP 3 CHAN_NAME {Podium}"});
    ASSERT_NE(audioChannel(d, 3), nullptr);
    ShureAudio::Channel named;
    named.name = "Podium";
    EXPECT_EQ(*audioChannel(d, 3), named);
    EXPECT_EQ(d.controlChannels(), std::vector<int>{});
    d = audioFed({"REP 3 AUDIO_MUTE OFF"}, d);
    EXPECT_EQ(d.controlChannels(), std::vector<int>{3});
    EXPECT_EQ(audioChannel(d, 3)->muted, false);

    // DCA settings alone make no row either; a gain, even one that has not been read, makes the channel.
    d = audioFed({"REP 12 PFL ON", "REP 10 AUDIO_GAIN_HI_RES 1100", "REP 2 AUDIO_MUTE ON", "REP 7 AUDIO_GAIN_HI_RES x"});
    EXPECT_EQ(d.controlChannels(), (std::vector<int>{2, 10}));
    EXPECT_EQ(d.channels.size(), 4u);
    EXPECT_EQ(*audioChannel(d, 7), ShureAudio::Channel());

    const std::vector<std::vector<std::string>> nothing = {
        {"REP 2 FLASH ON"},          // not a channel key
        {"REP 0 AUDIO_MUTE ON"},     // channel 0 is the device, which has no such key
        {"REP AUDIO_MUTE ON"},       //
        {"REP -1 AUDIO_MUTE ON"},    //
        {"SAMPLE 1 AUDIO_MUTE ON"},  // only replies count
        {"SAMPLE MODEL {MXA910}"},   //
        {"REP 1 MODEL {MXA910}"},    // device keys need the device
        {"REP 1 ERR"},               //
        {"REP 1 PRESET 3"},          //
        {"REP UNKNOWN 1"},           //
        {"REP model {MXA910}"},      // keys are matched exactly
    };
    for (const auto& bodies : nothing) EXPECT_EQ(audioFed(bodies), ShureAudio::Device()) << bodies.front();
}

TEST(ShureAudioModel, DeviceReplies) {
    const auto d = audioFed({"REP MODEL {MXA910-60CM}", "REP DEVICE_ID {Room 4 Ceiling}", "REP FW_VER {4.7.13}",
                             "REP DEVICE_AUDIO_MUTE ON", "REP PRESET 03", "REP LED_BRIGHTNESS 3",
                             "REP LED_COLOR_MUTED RED", "REP LED_COLOR_UNMUTED {GREEN}", "REP LED_STATE_MUTED FLASHING",
                             "REP LED_STATE_UNMUTED ON", "REP ERR"});
    EXPECT_EQ(d.model, "MXA910-60CM");
    EXPECT_EQ(d.deviceID, "Room 4 Ceiling");
    EXPECT_EQ(d.firmware, "4.7.13");
    EXPECT_EQ(d.deviceMuted, true);
    EXPECT_EQ(d.preset, 3);
    EXPECT_EQ(d.ledBrightness, 3);
    EXPECT_EQ(d.ledColorMuted, "RED");
    EXPECT_EQ(d.ledColorUnmuted, "GREEN");
    EXPECT_EQ(d.ledStateMuted, "FLASHING");
    EXPECT_EQ(d.ledStateUnmuted, "ON");
    EXPECT_EQ(d.lastError, "The device refused a command (REP ERR).");
    EXPECT_TRUE(d.channels.empty());

    // Channel 0 and negative channels are the device too.
    EXPECT_EQ(audioFed({"REP 0 MODEL {P300}"}).model, "P300");
    EXPECT_EQ(audioFed({"REP -1 FW_VER {1.2}"}).firmware, "1.2");
    EXPECT_EQ(audioFed({"REP DEVICE_AUDIO_MUTE on"}).deviceMuted, false);

    // Numbers that do not read make the value absent again.
    const auto unread = audioFed({"REP PRESET -", "REP LED_BRIGHTNESS bright"}, d);
    EXPECT_FALSE(unread.preset);
    EXPECT_FALSE(unread.ledBrightness);
    EXPECT_EQ(audioFed({"REP PRESET 3"}).preset, 3);
    EXPECT_EQ(audioFed({"REP PRESET -9223372036854775808"}).preset, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(audioFed({"REP PRESET 9223372036854775808"}).preset);
    EXPECT_FALSE(audioFed({"REP PRESET 1.0"}).preset);
}

TEST(ShureAudioModel, PresetNames) {
    struct Case {
        const char* body;
        std::map<std::int64_t, std::string> names;
    };
    const std::vector<Case> cases = {
        {"REP PRESET_NAME 01 {Main}", {{1, "Main"}}},
        {"REP PRESET_NAME 02 Two Words", {{2, "Two Words"}}},
        {"REP PRESET_NAME 02    Two    Words  ", {{2, "Two Words"}}},
        {"REP PRESET_NAME 03 {  Padded Name   }", {{3, "Padded Name"}}},
        {"REP PRESET_NAME +4 {Four}", {{4, "Four"}}},
        {"REP PRESET_NAME 05 {05 Five}", {{5, "Five"}}},
        {"REP PRESET_NAME 06 {}", {{6, ""}}},
        {"REP PRESET_NAME 07", {{7, ""}}},
        {"REP PRESET_NAME 8 {Empty}", {{8, "Empty"}}},
        {"REP PRESET_NAME 09 {09\xCC\x81 Accent}", {{9, "09\xCC\x81 Accent"}}},
        // No number first: nothing is stored.
        {"REP PRESET_NAME {01} Main", {}},
        {"REP PRESET_NAME x {Main}", {}},
        {"REP PRESET_NAME 1.0 {Main}", {}},
        {"REP PRESET_NAME", {}},
        {"REP 1 PRESET_NAME 01 {Main}", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(audioFed({c.body}).presetNames, c.names) << c.body;
    EXPECT_EQ(audioFed({"REP PRESET_NAME 01 {Main}", "REP PRESET_NAME 01 {Spare}"}).presetNames,
              (std::map<std::int64_t, std::string>{{1, "Spare"}}));
}

TEST(ShureAudioModel, UsedPresetsLeaveFreeSlotsOut) {
    const auto d = audioFed({"REP PRESET_NAME 10 {Ten}", "REP PRESET_NAME 02 {Two}", "REP PRESET_NAME 07 {Seven}",
                             "REP PRESET_NAME 03 {Empty}", "REP PRESET_NAME 04 {EMPTY}", "REP PRESET_NAME 05 {eMpTy}",
                             "REP PRESET_NAME 06 {}", "REP PRESET_NAME 08 {Empty 2}", "REP PRESET_NAME 09 { empty }"});
    EXPECT_EQ(d.usedPresets(), (std::vector<std::int64_t>{2, 7, 8, 10}));
    EXPECT_EQ(ShureAudio::Device().usedPresets(), std::vector<std::int64_t>{});
}

TEST(ShureAudioModel, ArbitraryInputKeepsItsPromises) {
    for (const char* input :
         {"<<<<>>>>", "<\xFF\xFE>", "< SAMPLE 1 ALL >", "< REP 99 STEREO_AM_PAN -9223372036854775808 >< REP -9 X >",
          "< REP 1 AUDIO_GAIN_HI_RES 1e308 >< REP 2 AUDIO_GAIN_HI_RES -1e308 >< REP 3 AUDIO_GAIN_HI_RES 1e-320 >",
          "< REP PRESET_NAME 9223372036854775807 {x} >< REP PRESET_NAME -9223372036854775808 Empty >",
          "< REP MODEL {DCA901} >< REP 12 PFL ON >< REP 99 AUDIO_MUTE ON >< REP -5 ERR >"}) {
        EXPECT_EQ(exerciseShureAudio(input), std::vector<std::string>{}) << input;
    }
}
