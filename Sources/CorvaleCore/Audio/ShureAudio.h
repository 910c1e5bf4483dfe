#pragma once
// Shure microphones and audio DSPs over Shure's command strings: the device model, the queries sent on
// connecting, the setters a card sends and the default channel names per model. Each builder returns
// the complete command text, brackets and spaces included. Model names are compared upper-cased and by
// their beginning.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureAudioDCA.h"
#include "Audio/ShureAudioDevice.h"

namespace ShureAudio {

// The full state, device-wide and for every channel.
inline constexpr std::array<std::string_view, 2> getAll{"< GET ALL >", "< GET 0 ALL >"};
// One query per setting, for devices that do not answer "ALL". The 0 addresses every channel.
inline constexpr std::array<std::string_view, 11> individualQueries{
    "< GET MODEL >",
    "< GET DEVICE_ID >",
    "< GET FW_VER >",
    "< GET DEVICE_AUDIO_MUTE >",
    "< GET PRESET >",
    "< GET 0 CHAN_NAME >",
    "< GET 0 AUDIO_GAIN_HI_RES >",
    "< GET 0 AUDIO_MUTE >",
    "< GET LED_BRIGHTNESS >",
    "< GET LED_COLOR_MUTED >",
    "< GET LED_COLOR_UNMUTED >",
};
// "< GET PRESET_NAME 01 >" to "< GET PRESET_NAME 10 >".
std::vector<std::string> presetNameQueries();

// Makes the device's lights flash so that it can be found.
inline constexpr std::string_view flash = "< SET FLASH ON >";
inline constexpr std::array<std::string_view, 17> ledColors{
    "RED",     "ORANGE", "GOLD",   "YELLOW",      "YELLOWGREEN", "GREEN",  "TURQUOISE", "POWDERBLUE", "CYAN",
    "SKYBLUE", "BLUE",   "PURPLE", "LIGHTPURPLE", "VIOLET",      "ORCHID", "PINK",      "WHITE"};
inline constexpr std::array<std::string_view, 3> ledStates{"ON", "FLASHING", "OFF"};

// MXA, DCA, MXN, P300, IMX, IntelliMix, ANI and SCM820 models.
bool isAudioDevice(std::string_view model);
// A channel number as a command writes it: plain for an MXA910, MXA310, ANI4IN or SCM820 below 10,
// otherwise at least two digits ("03", "12").
std::string index(int channel, std::string_view model);

// "< SET DEVICE_AUDIO_MUTE ON >"
std::string deviceMute(bool muted);
// "< SET 03 AUDIO_MUTE ON >" ("3" for the models with plain channel numbers)
std::string mute(int channel, bool muted, std::string_view model);
// The highest raw gain: 1280 (+18 dB) for an SCM820, else 1400 (+30 dB).
int maxGainRaw(std::string_view model);
// "< SET 03 AUDIO_GAIN_HI_RES 1160 >": ten times the dB rounded half away from zero, plus 1100, within
// 0…maxGainRaw. Values outside any control's reach land on a limit (not a number: the lowest).
std::string gain(int channel, double dB, std::string_view model);
// "< SET PRESET 03 >" with twoDigit, "< SET PRESET 3 >" without; the number is not checked.
std::string preset(std::int64_t number, bool twoDigit);
// "< SET LED_BRIGHTNESS 3 >", the level within 0…5.
std::string ledBrightness(std::int64_t level);
// "< SET LED_COLOR_MUTED RED >" / "< SET LED_COLOR_UNMUTED RED >"; the word goes in as given.
std::string ledColor(bool muted, std::string_view color);
// "< SET LED_STATE_MUTED FLASHING >" / "< SET LED_STATE_UNMUTED …>"; the word goes in as given.
std::string ledState(bool muted, std::string_view state);

// The name of a channel that reports none, from the model's channel layout; "Channel n" where the
// model or the number is not in a table.
std::string channelLabel(int channel, std::string_view model);

}  // namespace ShureAudio
