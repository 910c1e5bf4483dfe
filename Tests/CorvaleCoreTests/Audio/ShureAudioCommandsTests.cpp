// The commands sent to Shure microphones and DSPs, channel numbers per model and default channel names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Audio/ShureAudio.h"

namespace {

template <std::size_t N>
std::vector<std::string> audioTexts(const std::array<std::string_view, N>& list) {
    return {list.begin(), list.end()};
}

}  // namespace

TEST(ShureAudioCommands, QueryLists) {
    EXPECT_EQ(audioTexts(ShureAudio::getAll), (std::vector<std::string>{"< GET ALL >", "< GET 0 ALL >"}));
    EXPECT_EQ(audioTexts(ShureAudio::individualQueries),
              (std::vector<std::string>{"< GET MODEL >", "< GET DEVICE_ID >", "< GET FW_VER >",
                                        "< GET DEVICE_AUDIO_MUTE >", "< GET PRESET >", "< GET 0 CHAN_NAME >",
                                        "< GET 0 AUDIO_GAIN_HI_RES >", "< GET 0 AUDIO_MUTE >", "< GET LED_BRIGHTNESS >",
                                        "< GET LED_COLOR_MUTED >", "< GET LED_COLOR_UNMUTED >"}));
    EXPECT_EQ(ShureAudio::presetNameQueries(),
              (std::vector<std::string>{"< GET PRESET_NAME 01 >", "< GET PRESET_NAME 02 >", "< GET PRESET_NAME 03 >",
                                        "< GET PRESET_NAME 04 >", "< GET PRESET_NAME 05 >", "< GET PRESET_NAME 06 >",
                                        "< GET PRESET_NAME 07 >", "< GET PRESET_NAME 08 >", "< GET PRESET_NAME 09 >",
                                        "< GET PRESET_NAME 10 >"}));
    EXPECT_EQ(audioTexts(ShureAudio::DCA::queries),
              (std::vector<std::string>{"< GET 0 PFL >", "< GET 0 MONO_AM >", "< GET 0 STEREO_AM >",
                                        "< GET 0 STEREO_AM_PAN >", "< GET 0 NOISE_RED >", "< GET 0 NOISE_RED_STRENGTH >",
                                        "< GET LED_STATE_MUTED >", "< GET LED_STATE_UNMUTED >"}));
    EXPECT_EQ(ShureAudio::flash, "< SET FLASH ON >");
    EXPECT_EQ(audioTexts(ShureAudio::ledColors),
              (std::vector<std::string>{"RED", "ORANGE", "GOLD", "YELLOW", "YELLOWGREEN", "GREEN", "TURQUOISE",
                                        "POWDERBLUE", "CYAN", "SKYBLUE", "BLUE", "PURPLE", "LIGHTPURPLE", "VIOLET",
                                        "ORCHID", "PINK", "WHITE"}));
    EXPECT_EQ(audioTexts(ShureAudio::ledStates), (std::vector<std::string>{"ON", "FLASHING", "OFF"}));
}

TEST(ShureAudioCommands, ModelsAndChannelIndexes) {
    struct Model {
        const char* model;
        bool audio;
        bool dca;
    };
    for (const auto& m : std::vector<Model>{{"MXA910", true, false}, {"mxa920-s", true, false}, {"DCA901", true, true},
                                            {"dca901", true, true},  {"MXN5-C", true, false},   {"P300", true, false},
                                            {"IMX-Room", true, false}, {"intellimix P8", true, false},
                                            {"ANI4IN-XLR", true, false}, {"ANI22", true, false}, {"SCM820-DAN", true, false},
                                            {"SCM800", false, false}, {"ULXD4", false, false}, {"XDCA901", false, false},
                                            {"", false, false}}) {
        EXPECT_EQ(ShureAudio::isAudioDevice(m.model), m.audio) << m.model;
        EXPECT_EQ(ShureAudio::DCA::isDCA(m.model), m.dca) << m.model;
    }

    struct Index {
        int channel;
        const char* model;
        const char* text;
    };
    for (const auto& c : std::vector<Index>{{3, "MXA910", "3"},    {3, "mxa910-60cm", "3"}, {3, "MXA920", "03"},
                                            {3, "P300", "03"},     {9, "MXA310", "9"},      {10, "MXA910", "10"},
                                            {12, "P300", "12"},    {10, "SCM820", "10"},    {0, "ANI4IN", "0"},
                                            {-1, "MXA910", "-1"},  {-1, "P300", "-1"},      {3, "", "03"},
                                            {100, "DCA901", "100"}}) {
        EXPECT_EQ(ShureAudio::index(c.channel, c.model), c.text) << c.channel << " " << c.model;
    }
}

TEST(ShureAudioCommands, Gains) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int channel;
        double dB;
        const char* model;
        const char* command;
    };
    const std::vector<Case> cases = {
        {1, 0, "P300", "< SET 01 AUDIO_GAIN_HI_RES 1100 >"},
        {3, 6, "MXA920", "< SET 03 AUDIO_GAIN_HI_RES 1160 >"},
        {3, 6, "MXA910", "< SET 3 AUDIO_GAIN_HI_RES 1160 >"},
        {1, 2.25, "P300", "< SET 01 AUDIO_GAIN_HI_RES 1123 >"},
        {1, -0.05, "P300", "< SET 01 AUDIO_GAIN_HI_RES 1099 >"},
        {1, 0.05, "P300", "< SET 01 AUDIO_GAIN_HI_RES 1101 >"},
        {1, -12.5, "P300", "< SET 01 AUDIO_GAIN_HI_RES 975 >"},
        {1, 30, "P300", "< SET 01 AUDIO_GAIN_HI_RES 1400 >"},
        {1, 35, "P300", "< SET 01 AUDIO_GAIN_HI_RES 1400 >"},
        {1, 35, "SCM820", "< SET 1 AUDIO_GAIN_HI_RES 1280 >"},
        {1, 35, "scm820-dan", "< SET 1 AUDIO_GAIN_HI_RES 1280 >"},
        {1, 18, "SCM820", "< SET 1 AUDIO_GAIN_HI_RES 1280 >"},
        {1, 17.9, "SCM820", "< SET 1 AUDIO_GAIN_HI_RES 1279 >"},
        {1, -110, "P300", "< SET 01 AUDIO_GAIN_HI_RES 0 >"},
        {1, -120, "P300", "< SET 01 AUDIO_GAIN_HI_RES 0 >"},
        // Beyond any control: the limits, and not a number the lowest.
        {1, 1e300, "P300", "< SET 01 AUDIO_GAIN_HI_RES 1400 >"},
        {1, inf, "P300", "< SET 01 AUDIO_GAIN_HI_RES 1400 >"},
        {1, -inf, "P300", "< SET 01 AUDIO_GAIN_HI_RES 0 >"},
        {1, std::nan(""), "P300", "< SET 01 AUDIO_GAIN_HI_RES 0 >"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShureAudio::gain(c.channel, c.dB, c.model), c.command) << c.dB << " " << c.model;
    EXPECT_EQ(ShureAudio::maxGainRaw("Scm820"), 1280);
    EXPECT_EQ(ShureAudio::maxGainRaw("P300"), 1400);
    EXPECT_EQ(ShureAudio::maxGainRaw(""), 1400);
}

TEST(ShureAudioCommands, Setters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {ShureAudio::mute(2, true, "MXA310"), "< SET 2 AUDIO_MUTE ON >"},
        {ShureAudio::mute(2, true, "MXA920"), "< SET 02 AUDIO_MUTE ON >"},
        {ShureAudio::mute(10, false, "MXA910"), "< SET 10 AUDIO_MUTE OFF >"},
        {ShureAudio::deviceMute(false), "< SET DEVICE_AUDIO_MUTE OFF >"},
        {ShureAudio::deviceMute(true), "< SET DEVICE_AUDIO_MUTE ON >"},
        {ShureAudio::preset(3, true), "< SET PRESET 03 >"},
        {ShureAudio::preset(3, false), "< SET PRESET 3 >"},
        {ShureAudio::preset(0, true), "< SET PRESET 00 >"},
        {ShureAudio::preset(12, true), "< SET PRESET 12 >"},
        {ShureAudio::preset(-1, true), "< SET PRESET -1 >"},
        {ShureAudio::ledBrightness(9), "< SET LED_BRIGHTNESS 5 >"},
        {ShureAudio::ledBrightness(-1), "< SET LED_BRIGHTNESS 0 >"},
        {ShureAudio::ledBrightness(3), "< SET LED_BRIGHTNESS 3 >"},
        {ShureAudio::ledColor(false, "GREEN"), "< SET LED_COLOR_UNMUTED GREEN >"},
        {ShureAudio::ledColor(true, "RED"), "< SET LED_COLOR_MUTED RED >"},
        {ShureAudio::ledState(true, "FLASHING"), "< SET LED_STATE_MUTED FLASHING >"},
        {ShureAudio::ledState(false, "OFF"), "< SET LED_STATE_UNMUTED OFF >"},
        {ShureAudio::DCA::pfl(12, true), "< SET 12 PFL ON >"},
        {ShureAudio::DCA::pfl(1, true), "< SET 01 PFL ON >"},
        {ShureAudio::DCA::monoAM(1, false), "< SET 01 MONO_AM OFF >"},
        {ShureAudio::DCA::stereoAM(3, true), "< SET 03 STEREO_AM ON >"},
        {ShureAudio::DCA::noiseReduction(8, false), "< SET 08 NOISE_RED OFF >"},
        {ShureAudio::DCA::pan(10, -150), "< SET 10 STEREO_AM_PAN 0 >"},
        {ShureAudio::DCA::pan(11, 0), "< SET 11 STEREO_AM_PAN 100 >"},
        {ShureAudio::DCA::pan(3, 100), "< SET 03 STEREO_AM_PAN 200 >"},
        {ShureAudio::DCA::pan(3, 40), "< SET 03 STEREO_AM_PAN 140 >"},
        {ShureAudio::DCA::pan(3, -60), "< SET 03 STEREO_AM_PAN 40 >"},
        {ShureAudio::DCA::pan(3, std::numeric_limits<std::int64_t>::min()), "< SET 03 STEREO_AM_PAN 0 >"},
        {ShureAudio::DCA::noiseStrength(1, 51), "< SET 01 NOISE_RED_STRENGTH 52 >"},
        {ShureAudio::DCA::noiseStrength(1, 100), "< SET 01 NOISE_RED_STRENGTH 100 >"},
        {ShureAudio::DCA::noiseStrength(1, 101), "< SET 01 NOISE_RED_STRENGTH 100 >"},
        {ShureAudio::DCA::noiseStrength(1, 99), "< SET 01 NOISE_RED_STRENGTH 100 >"},
        {ShureAudio::DCA::noiseStrength(1, -5), "< SET 01 NOISE_RED_STRENGTH 0 >"},
        {ShureAudio::DCA::noiseStrength(1, 1), "< SET 01 NOISE_RED_STRENGTH 2 >"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(ShureAudioCommands, ChannelLabels) {
    struct Case {
        const char* model;
        std::vector<std::pair<int, const char*>> labels;
    };
    const std::vector<Case> cases = {
        {"DCA901",
         {{0, "Channel 0"}, {1, "Lobe 1"}, {8, "Lobe 8"}, {9, "Mono automix"}, {10, "Stereo automix L"},
          {11, "Stereo automix R"}, {12, "PFL out"}, {13, "Channel 13"}}},
        {"P300",
         {{0, "Channel 0"}, {1, "Dante in 1 (mic)"}, {3, "Dante in 3 (mic)"}, {8, "Dante in 8 (mic)"}, {9, "Dante in 9"},
          {10, "Dante in 10"}, {11, "Analog in 1"}, {12, "Analog in 2"}, {13, "USB in"}, {14, "Mobile in"},
          {15, "Dante out 1"}, {16, "Dante out 2"}, {17, "Analog out 1"}, {18, "Analog out 2"}, {19, "USB out"},
          {20, "Mobile out"}, {21, "Automixer out"}, {22, "AEC reference"}, {23, "Dante out 3"}, {24, "Dante out 4"},
          {28, "Dante out 8"}, {29, "Channel 29"}}},
        {"MXA910-60CM",
         {{1, "Lobe 1"}, {8, "Lobe 8"}, {9, "Automix out"}, {10, "AEC reference"}, {11, "Channel 11"}}},
        {"MXA310", {{1, "Lobe 1"}, {4, "Lobe 4"}, {5, "Automix out"}, {6, "Channel 6"}}},
        {"MXA920-S",
         {{1, "Channel 1"}, {8, "Channel 8"}, {9, "Automix out"}, {10, "AEC reference"}, {11, "Channel 11"}}},
        {"MXA710-2FT", {{1, "Channel 1"}, {4, "Channel 4"}, {5, "Automix out"}, {6, "Channel 6"}}},
        {"mxa710 b 2ft", {{5, "Automix out"}}},
        {"MXA710-4FT", {{1, "Channel 1"}, {5, "Channel 5"}, {8, "Channel 8"}, {9, "Automix out"}, {10, "Channel 10"}}},
        {"ANI4IN-BLOCK", {{1, "Input 1"}, {4, "Input 4"}, {5, "Channel 5"}}},
        {"SCM820",
         {{1, "Input 1"}, {8, "Input 8"}, {9, "Aux in"}, {10, "Direct out 1"}, {12, "Direct out 3"},
          {17, "Direct out 8"}, {18, "Output A"}, {19, "Output B"}, {20, "Channel 20"}}},
        {"IMX-Room",
         {{1, "Dante mic 1"}, {16, "Dante mic 16"}, {17, "Dante line 1"}, {20, "Dante line 4"}, {24, "Dante line 8"},
          {25, "Virtual audio in"}, {26, "PC in"}, {27, "Dante out 1"}, {30, "Dante out 4"}, {34, "Dante out 8"},
          {35, "Virtual audio out"}, {36, "PC out"}, {37, "Automix out"}, {38, "Channel 38"}}},
        {"IntelliMix", {{20, "Dante line 4"}, {30, "Dante out 4"}, {38, "Channel 38"}}},
        {"MXN5-C", {{2, "Channel 2"}}},
        {"", {{1, "Channel 1"}, {-4, "Channel -4"}}},
    };
    for (const auto& c : cases)
        for (const auto& [channel, label] : c.labels)
            EXPECT_EQ(ShureAudio::channelLabel(channel, c.model), label) << c.model << " " << channel;
    for (int channel = -1; channel <= 14; ++channel)
        EXPECT_EQ(ShureAudio::DCA::label(channel), ShureAudio::channelLabel(channel, "dca901"));
}
