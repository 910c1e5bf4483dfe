#pragma once
// What the Shure microphones and DSPs screen shows, as values: the add rule and the found devices not
// listed yet, the device card's preset and LED entries, its channel rows with the gain slider's rounding,
// and the DCA901 row's pan and strength rules. The widgets only draw these and send the builders' commands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/ShureAudioDevice.h"
#include "Audio/ShureWirelessScreen.h"

namespace ShureAudio::Screen {

inline constexpr std::string_view title = "Shure Mics & DSP";
inline constexpr std::string_view subtitle = "MXA · DCA901 · MXN5 · P300 · IntelliMix · ANI — command strings (TCP 2202)";
inline constexpr std::string_view hint = "Add a Shure mic, speaker or DSP by IP, or Find on Network.";
inline constexpr std::string_view noChannels = "No channel mutes or gains reported.";
inline constexpr std::string_view pflHelp = "PFL: hear this lobe on the PFL output (channel 12)";

using FoundEntry = ShureWireless::Screen::FoundEntry;
// The address the field adds: the text without spaces and tabs at both ends, when it is an IPv4 address.
std::optional<std::string> addTarget(std::string_view draft);
// The found devices, in order, whose address is not exactly the host of a listed device.
std::vector<FoundEntry> unaddedFound(const std::vector<FoundEntry>& found, const std::vector<std::string>& hosts);

// The card's title: the model, or "Shure device" while it is not known.
std::string cardTitle(const Device& device);

struct Entry {
    std::int64_t value = 0;
    std::string label;
    bool operator==(const Entry&) const = default;
};
// "2 · Main" when the device named the preset (whatever the name), else "Preset 2".
std::string presetLabel(std::int64_t number, const Device& device);
// The preset picker's entries; none when the device reported neither a preset nor a used preset name.
// "—" (0) leads while no preset or preset 0 is reported; then the used presets, or 1 to 10 without any.
std::optional<std::vector<Entry>> presetEntries(const Device& device);
// Off, 20% … 100% for 0 to 5.
std::vector<Entry> ledBrightnessEntries();
// "YELLOWGREEN" as "Yellowgreen".
std::string capitalised(std::string_view word);
// The second LED row: DCA models only, once any of its three settings is reported.
bool showsLEDRow(const Device& device);

// The gain slider works in hundredths of a decibel over -60 to +30 dB.
inline constexpr int gainSliderMin = -6000;
inline constexpr int gainSliderMax = 3000;
// The nearest half decibel, halves away from zero: -12.26 gives -12.5, 0.25 gives 0.5.
double roundGain(double dB);
// The slider position of a reported gain, limited to the slider's range.
int gainSliderPosition(double dB);
// "+0.0 dB", "-70.0 dB"; the same whatever the locale.
std::string gainText(double dB);

struct ChannelRow {
    int number = 0;
    std::string numberText;  // at least two digits
    std::string name;        // the reported name, or the model's label for the number
    Channel channel;
    bool operator==(const ChannelRow&) const = default;
};
// The channels that report a mute or a gain, ascending.
std::vector<ChannelRow> channelRows(const Device& device);

// The DCA901 row under a channel: shown when it reports PFL, a mix assignment, a pan or noise reduction.
bool hasDCAExtras(const Channel& channel);
// The pan slider position taken to the nearest ten, halves away from zero (37.4 gives 40, -45 gives -50).
std::int64_t roundPan(double position);
// "C", "R30", "L40".
std::string panLabel(std::int64_t pan);
// The strength slider position cut toward zero (50.7 gives 50).
std::int64_t truncateStrength(double position);
// The pan slider is off while the channel is reported out of the stereo mix.
bool panEnabled(const Channel& channel);
// The strength slider is off while noise reduction is reported off.
bool strengthEnabled(const Channel& channel);
// Coalescing keys of the two sliders: "pan3", "nr3".
std::string panKey(int channel);
std::string strengthKey(int channel);

}  // namespace ShureAudio::Screen
