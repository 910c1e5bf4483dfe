#include "Audio/ShureWireless.h"

#include <algorithm>
#include <cstdio>

#include "Foundation/Text.h"

namespace ShureWireless {

namespace {

// printf's "%0<width>d": the sign counts towards the width. Integers are written the same in every locale.
std::string zeroPadded(std::int64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
    return text;
}

std::string channelCommand(int channel, std::string_view rest) {
    return "< SET " + Text::formatInt(channel) + " " + std::string(rest) + " >";
}

}  // namespace

std::string setGain(int channel, std::int64_t dB) {
    const std::int64_t raw = dB > 42 ? 60 : dB < -18 ? 0 : dB + 18;
    return channelCommand(channel, "AUDIO_GAIN " + zeroPadded(raw, 3));
}

std::string setMute(int channel, bool on) { return channelCommand(channel, on ? "AUDIO_MUTE ON" : "AUDIO_MUTE OFF"); }

std::string setName(int channel, std::string_view name) {
    std::string kept;
    for (char c : name)
        if (c != '{' && c != '}' && c != '<' && c != '>') kept += c;
    return channelCommand(channel, "CHAN_NAME {" + std::string(Text::prefixGraphemes(kept, 8)) + "}");
}

std::string flash(std::optional<int> channel) {
    if (!channel) return "< SET FLASH ON >";
    return channelCommand(*channel, "FLASH ON");
}

std::string meterRate(int channel, std::int64_t ms) { return channelCommand(channel, "METER_RATE " + zeroPadded(ms, 5)); }

double audioFraction(std::int64_t dBFS) { return std::clamp((double(dBFS) + 60.0) / 60.0, 0.0, 1.0); }

double rfFraction(std::int64_t dBm) { return std::clamp((double(dBm) + 100.0) / 60.0, 0.0, 1.0); }

}  // namespace ShureWireless
