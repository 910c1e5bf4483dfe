#pragma once
// Shure wireless receivers over Shure's command strings: the message reading, the receiver model, the
// network settings, and the commands the wireless tool sends. Each builder returns the complete
// command text, brackets and spaces included; channel numbers are plain decimal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Audio/ShureWirelessMessage.h"
#include "Audio/ShureWirelessNetSettings.h"
#include "Audio/ShureWirelessReceiver.h"
#include "Audio/ShureWirelessSplitter.h"

namespace ShureWireless {

// The full state query, sent after each connect.
inline constexpr std::string_view getAll = "< GET 0 ALL >";
// The model query of the receiver search and the network probe.
inline constexpr std::string_view getModel = "< GET MODEL >";

// "< SET 1 AUDIO_GAIN 030 >": the raw gain is dB + 18, kept within 0…60.
std::string setGain(int channel, std::int64_t dB);
// "< SET 1 AUDIO_MUTE ON >"
std::string setMute(int channel, bool on);
// "< SET 2 CHAN_NAME {Lead Vox} >": braces and angle brackets removed, then at most 8 characters.
std::string setName(int channel, std::string_view name);
// "< SET FLASH ON >" for the whole receiver, "< SET 2 FLASH ON >" for a channel.
std::string flash(std::optional<int> channel);
// "< SET 2 METER_RATE 00200 >": the interval in milliseconds, five digits, not clamped.
std::string meterRate(int channel, std::int64_t ms);

// Meter positions from 0 to 1: −60…0 dBFS and −100…−40 dBm.
double audioFraction(std::int64_t dBFS);
double rfFraction(std::int64_t dBm);

}  // namespace ShureWireless
