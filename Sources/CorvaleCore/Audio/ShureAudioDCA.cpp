#include "Audio/ShureAudioDCA.h"

#include <algorithm>
#include <cstdio>

#include "Foundation/Text.h"

namespace ShureAudio::DCA {

namespace {

// printf's "%02d"; integers are written the same in every locale.
std::string twoDigits(int channel) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", channel);
    return text;
}

std::string command(int channel, std::string_view key, std::string_view value) {
    return "< SET " + twoDigits(channel) + " " + std::string(key) + " " + std::string(value) + " >";
}

std::string_view onOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

bool isDCA(std::string_view model) { return Text::uppercasedUnicode(model).starts_with("DCA"); }

std::string pfl(int channel, bool on) { return command(channel, "PFL", onOff(on)); }
std::string monoAM(int channel, bool on) { return command(channel, "MONO_AM", onOff(on)); }
std::string stereoAM(int channel, bool on) { return command(channel, "STEREO_AM", onOff(on)); }
std::string noiseReduction(int channel, bool on) { return command(channel, "NOISE_RED", onOff(on)); }

std::string pan(int channel, std::int64_t pan) {
    return command(channel, "STEREO_AM_PAN", Text::formatInt(std::clamp<std::int64_t>(pan, -100, 100) + 100));
}

std::string noiseStrength(int channel, std::int64_t strength) {
    std::int64_t value = std::clamp<std::int64_t>(strength, 0, 100);
    if (value % 2 != 0) ++value;
    return command(channel, "NOISE_RED_STRENGTH", Text::formatInt(value));
}

std::string label(int channel) {
    if (channel >= lobes.front() && channel <= lobes.back()) return "Lobe " + Text::formatInt(channel);
    switch (channel) {
    case monoOut:
        return "Mono automix";
    case stereoL:
        return "Stereo automix L";
    case stereoR:
        return "Stereo automix R";
    case pflOut:
        return "PFL out";
    default:
        return "Channel " + Text::formatInt(channel);
    }
}

}  // namespace ShureAudio::DCA
