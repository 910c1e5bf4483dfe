#pragma once
// What the program knows of one Shure microphone or audio DSP (MXA arrays, DCA901, MXN5, P300,
// IntelliMix, ANI, SCM820), learnt from its command-string replies. apply() folds one parsed reply into
// the device; nothing is ever cleared by a reply, values are only added or replaced.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureWirelessMessage.h"

namespace ShureAudio {

struct Channel {
    std::string name;
    std::optional<bool> muted;
    std::optional<double> gainDB;  // in steps of 0.1 dB
    std::optional<bool> pfl;       // the DCA901's settings from here on
    std::optional<bool> monoAM;
    std::optional<bool> stereoAM;
    std::optional<std::int64_t> pan;  // the device's 0…200 less 100: negative left, 0 centre, positive right
    std::optional<bool> noiseReduction;
    std::optional<std::int64_t> noiseStrength;
    bool operator==(const Channel&) const = default;
};

struct Device {
    std::string model;
    std::string deviceID;
    std::string firmware;
    std::optional<bool> deviceMuted;
    std::optional<std::int64_t> preset;
    std::map<std::int64_t, std::string> presetNames;
    std::optional<std::int64_t> ledBrightness;
    std::optional<std::string> ledColorMuted;  // a colour word as the device reports it ("RED")
    std::optional<std::string> ledColorUnmuted;
    std::optional<std::string> ledStateMuted;  // "ON", "FLASHING" or "OFF" as reported
    std::optional<std::string> ledStateUnmuted;
    std::map<int, Channel> channels;  // channel numbers 1 and up, as the device writes them in its replies
    std::optional<std::string> lastError;
    bool operator==(const Device&) const = default;

    // Changes the device from one reply; only "REP" replies count. A reply with a channel of 1 or more is
    // a channel reply, any other a device reply; a key outside the known ones changes nothing.
    void apply(const ShureWireless::Message& message);

    // The channels that report a mute or a gain, ascending: the rows a card shows.
    std::vector<int> controlChannels() const;
    // The presets with a name that is neither empty nor "empty" in any letter case, ascending.
    std::vector<std::int64_t> usedPresets() const;
};

inline constexpr std::string_view refusedText = "The device refused a command (REP ERR).";

// A decimal number as the C library reads one in the C locale, whatever the process's locale: an
// optional sign, digits with an optional fraction, an optional exponent, and nothing else. Infinity,
// NaN, hexadecimal and a value too large for a double are not numbers.
std::optional<double> readNumber(std::string_view text);

}  // namespace ShureAudio
