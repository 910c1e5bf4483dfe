#include "Audio/ShureAudioScreen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "Audio/ShureAudio.h"
#include "Audio/ShureAudioDCA.h"
#include "Foundation/Text.h"

namespace ShureAudio::Screen {

namespace {

std::string twoDigits(std::int64_t n) {
    std::string text = std::to_string(n);
    if (n >= 0 && n < 10) text.insert(0, "0");
    return text;
}

}  // namespace

std::optional<std::string> addTarget(std::string_view draft) { return ShureWireless::Screen::addTarget(draft); }

std::vector<FoundEntry> unaddedFound(const std::vector<FoundEntry>& found, const std::vector<std::string>& hosts) {
    return ShureWireless::Screen::freshFound(found, hosts);
}

std::string cardTitle(const Device& device) { return device.model.empty() ? "Shure device" : device.model; }

std::string presetLabel(std::int64_t number, const Device& device) {
    const auto name = device.presetNames.find(number);
    if (name != device.presetNames.end()) return std::to_string(number) + " · " + name->second;
    return "Preset " + std::to_string(number);
}

std::optional<std::vector<Entry>> presetEntries(const Device& device) {
    const std::vector<std::int64_t> used = device.usedPresets();
    if (used.empty() && !device.preset) return std::nullopt;
    std::vector<Entry> entries;
    if (device.preset.value_or(0) == 0) entries.push_back({0, "—"});
    if (used.empty()) {
        for (std::int64_t n = 1; n <= 10; ++n) entries.push_back({n, presetLabel(n, device)});
    } else {
        for (std::int64_t n : used) entries.push_back({n, presetLabel(n, device)});
    }
    return entries;
}

std::vector<Entry> ledBrightnessEntries() {
    std::vector<Entry> entries{{0, "Off"}};
    for (std::int64_t level = 1; level <= 5; ++level) entries.push_back({level, std::to_string(level * 20) + "%"});
    return entries;
}

std::string capitalised(std::string_view word) {
    // ASCII letter case by hand: the C library's follows the process locale, whose Turkish capital I lowers
    // to no ASCII letter at all.
    std::string out = Text::lowercased(word);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

bool showsLEDRow(const Device& device) {
    return DCA::isDCA(device.model) && (device.ledColorUnmuted || device.ledStateUnmuted || device.ledStateMuted);
}

double roundGain(double dB) { return std::round(dB * 2) / 2; }

int gainSliderPosition(double dB) {
    if (std::isnan(dB)) return gainSliderMin;
    return static_cast<int>(std::lround(std::clamp(dB, -60.0, 30.0) * 100));
}

std::string gainText(double dB) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), dB, std::chars_format::fixed, 1);
    std::string number = error == std::errc() ? std::string(buffer.data(), end) : std::string("0.0");
    if (number.front() != '-') number.insert(0, "+");
    return number + " dB";
}

std::vector<ChannelRow> channelRows(const Device& device) {
    std::vector<ChannelRow> rows;
    for (int number : device.controlChannels()) {
        ChannelRow row;
        row.number = number;
        row.numberText = twoDigits(number);
        const auto found = device.channels.find(number);
        if (found != device.channels.end()) row.channel = found->second;
        row.name = row.channel.name.empty() ? channelLabel(number, device.model) : row.channel.name;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool hasDCAExtras(const Channel& channel) {
    return channel.pfl || channel.monoAM || channel.stereoAM || channel.pan || channel.noiseReduction;
}

std::int64_t roundPan(double position) {
    if (std::isnan(position)) return 0;
    return static_cast<std::int64_t>(std::round(std::clamp(position, -1000.0, 1000.0) / 10)) * 10;
}

std::string panLabel(std::int64_t pan) {
    if (pan == 0) return "C";
    if (pan > 0) return "R" + std::to_string(pan);
    // The magnitude of the lowest value does not fit; its digits are written without the sign.
    return "L" + std::to_string(pan).substr(1);
}

std::int64_t truncateStrength(double position) {
    if (std::isnan(position)) return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(position, -1000.0, 1000.0)));
}

bool panEnabled(const Channel& channel) { return channel.stereoAM.value_or(true); }

bool strengthEnabled(const Channel& channel) { return channel.noiseReduction.value_or(true); }

std::string panKey(int channel) { return "pan" + std::to_string(channel); }

std::string strengthKey(int channel) { return "nr" + std::to_string(channel); }

}  // namespace ShureAudio::Screen
