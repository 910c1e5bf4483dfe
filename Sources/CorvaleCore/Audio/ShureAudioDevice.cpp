#include "Audio/ShureAudioDevice.h"

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Foundation/Text.h"

namespace ShureAudio {

namespace {

bool isOn(std::string_view value) { return value == "ON"; }

std::size_t skipDigits(std::string_view s, std::size_t at) {
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    return at;
}

// The device's 0…200 less 100; a result that does not fit is unreadable.
std::optional<std::int64_t> panOf(std::string_view value) {
    const auto raw = ShureWireless::readField(value);
    std::int64_t pan = 0;
    if (!raw || __builtin_sub_overflow(*raw, std::int64_t(100), &pan)) return std::nullopt;
    return pan;
}

// "< REP PRESET_NAME 02 Two Words >" carries the number in the value too; "{Name}" does not.
void applyPresetName(Device& d, const ShureWireless::Message& m) {
    if (m.fields.empty()) return;
    const std::string& first = m.fields.front();
    const auto number = ShureWireless::readField(first);
    if (!number) return;
    std::string_view name = m.value;
    // The number is cut off only where it ends a whole character, so that a combining mark after it
    // does not leave half a character behind.
    bool startsWithNumber = name.starts_with(first);
    if (startsWithNumber && name.size() > first.size()) {
        const auto boundaries = Text::graphemeBoundaries(name);
        startsWithNumber = std::binary_search(boundaries.begin(), boundaries.end(), first.size());
    }
    d.presetNames[*number] = startsWithNumber ? Text::trimmed(name.substr(first.size())) : std::string(name);
}

void applyDeviceKey(Device& d, const ShureWireless::Message& m) {
    const std::string& key = m.key;
    const std::string& value = m.value;
    if (key == "MODEL") d.model = value;
    else if (key == "DEVICE_ID") d.deviceID = value;
    else if (key == "FW_VER") d.firmware = value;
    else if (key == "DEVICE_AUDIO_MUTE") d.deviceMuted = isOn(value);
    else if (key == "PRESET") d.preset = ShureWireless::readField(value);
    else if (key == "PRESET_NAME") applyPresetName(d, m);
    else if (key == "LED_BRIGHTNESS") d.ledBrightness = ShureWireless::readField(value);
    else if (key == "LED_COLOR_MUTED") d.ledColorMuted = value;
    else if (key == "LED_COLOR_UNMUTED") d.ledColorUnmuted = value;
    else if (key == "LED_STATE_MUTED") d.ledStateMuted = value;
    else if (key == "LED_STATE_UNMUTED") d.ledStateUnmuted = value;
    else if (key == "ERR") d.lastError = std::string(refusedText);
}

// False when the key is not a channel key, so that no channel is made for it.
bool applyChannelKey(Channel& c, const ShureWireless::Message& m) {
    const std::string& key = m.key;
    const std::string& value = m.value;
    if (key == "CHAN_NAME") {
        c.name = value;
    } else if (key == "AUDIO_MUTE") {
        c.muted = isOn(value);
    } else if (key == "AUDIO_GAIN_HI_RES") {
        if (const auto raw = readNumber(value)) c.gainDB = (*raw - 1100.0) / 10.0;
    } else if (key == "PFL") {
        c.pfl = isOn(value);
    } else if (key == "MONO_AM") {
        c.monoAM = isOn(value);
    } else if (key == "STEREO_AM") {
        c.stereoAM = isOn(value);
    } else if (key == "STEREO_AM_PAN") {
        if (const auto pan = panOf(value)) c.pan = pan;
    } else if (key == "NOISE_RED") {
        c.noiseReduction = isOn(value);
    } else if (key == "NOISE_RED_STRENGTH") {
        c.noiseStrength = ShureWireless::readField(value);
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::optional<double> readNumber(std::string_view text) {
    // The grammar is checked here, so that what strtod would also take ("inf", "nan", "0x1p3", leading
    // white space) is refused.
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t whole = skipDigits(text, at);
    std::size_t end = whole;
    std::size_t digits = whole - at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = skipDigits(text, end + 1);
        digits += fraction - (end + 1);
        end = fraction;
    }
    if (digits == 0) return std::nullopt;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponentEnd = skipDigits(text, exponent);
        if (exponentEnd == exponent) return std::nullopt;
        end = exponentEnd;
    }
    if (end != text.size()) return std::nullopt;
    // The process locale may use a decimal comma; strtod_l reads with the C locale's rules.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string copy(text);
    const double value = strtod_l(copy.c_str(), nullptr, cLocale);
    if (std::isinf(value)) return std::nullopt;  // an exponent past the range of a double
    return value;
}

void Device::apply(const ShureWireless::Message& m) {
    if (m.kind != "REP") return;
    if (!m.channel || *m.channel < 1) {
        applyDeviceKey(*this, m);
        return;
    }
    const auto existing = channels.find(*m.channel);
    Channel working = existing == channels.end() ? Channel() : existing->second;
    if (applyChannelKey(working, m)) channels[*m.channel] = std::move(working);
}

std::vector<int> Device::controlChannels() const {
    std::vector<int> out;
    for (const auto& [number, channel] : channels)
        if (channel.muted || channel.gainDB) out.push_back(number);
    return out;
}

std::vector<std::int64_t> Device::usedPresets() const {
    std::vector<std::int64_t> out;
    for (const auto& [number, name] : presetNames)
        if (!name.empty() && Text::lowercasedUnicode(name) != "empty") out.push_back(number);
    return out;
}

}  // namespace ShureAudio
