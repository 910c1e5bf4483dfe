#include "Audio/ShureAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "Foundation/Text.h"

namespace ShureAudio {

namespace {

// printf's "%02d": the sign counts towards the width. Integers are written the same in every locale.
std::string twoDigits(std::int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

std::string upper(std::string_view model) { return Text::uppercasedUnicode(model); }

bool beginsWithAny(const std::string& upperModel, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return upperModel.starts_with(p); });
}

std::string_view onOff(bool on) { return on ? "ON" : "OFF"; }

// Channels first…last are named `text`, followed by n − offset when numbered, then `suffix`.
struct Span {
    int first;
    int last;
    std::string_view text;
    bool numbered = false;
    int offset = 0;
    std::string_view suffix = {};
};

constexpr Span numbered(int first, int last, std::string_view text, int offset = 0, std::string_view suffix = {}) {
    return {first, last, text, true, offset, suffix};
}
constexpr Span fixed(int channel, std::string_view text) { return {channel, channel, text}; }

constexpr std::array p300{numbered(1, 8, "Dante in ", 0, " (mic)"), numbered(9, 10, "Dante in "),
                          numbered(11, 12, "Analog in ", 10),       fixed(13, "USB in"),
                          fixed(14, "Mobile in"),                   numbered(15, 16, "Dante out ", 14),
                          numbered(17, 18, "Analog out ", 16),      fixed(19, "USB out"),
                          fixed(20, "Mobile out"),                  fixed(21, "Automixer out"),
                          fixed(22, "AEC reference"),               numbered(23, 28, "Dante out ", 20)};
constexpr std::array mxa910{numbered(1, 8, "Lobe "), fixed(9, "Automix out"), fixed(10, "AEC reference")};
constexpr std::array mxa310{numbered(1, 4, "Lobe "), fixed(5, "Automix out")};
constexpr std::array mxa920{numbered(1, 8, "Channel "), fixed(9, "Automix out"), fixed(10, "AEC reference")};
constexpr std::array mxa710TwoFoot{numbered(1, 4, "Channel "), fixed(5, "Automix out")};
constexpr std::array mxa710{numbered(1, 8, "Channel "), fixed(9, "Automix out")};
constexpr std::array ani4in{numbered(1, 4, "Input ")};
constexpr std::array scm820{numbered(1, 8, "Input "), fixed(9, "Aux in"), numbered(10, 17, "Direct out ", 9),
                            fixed(18, "Output A"), fixed(19, "Output B")};
constexpr std::array intelliMix{numbered(1, 16, "Dante mic "),     numbered(17, 24, "Dante line ", 16),
                                fixed(25, "Virtual audio in"),     fixed(26, "PC in"),
                                numbered(27, 34, "Dante out ", 26), fixed(35, "Virtual audio out"),
                                fixed(36, "PC out"),                fixed(37, "Automix out")};

template <std::size_t N>
std::string lookUp(const std::array<Span, N>& spans, int channel) {
    for (const Span& s : spans) {
        if (channel < s.first || channel > s.last) continue;
        std::string label(s.text);
        if (s.numbered) label += Text::formatInt(channel - s.offset);
        return label + std::string(s.suffix);
    }
    return "Channel " + Text::formatInt(channel);
}

}  // namespace

std::vector<std::string> presetNameQueries() {
    std::vector<std::string> out;
    for (int n = 1; n <= 10; ++n) out.push_back("< GET PRESET_NAME " + twoDigits(n) + " >");
    return out;
}

bool isAudioDevice(std::string_view model) {
    return beginsWithAny(upper(model), {"MXA", "DCA", "MXN", "P300", "IMX", "INTELLIMIX", "ANI", "SCM820"});
}

std::string index(int channel, std::string_view model) {
    if (channel <= 9 && beginsWithAny(upper(model), {"MXA910", "MXA310", "ANI4IN", "SCM820"})) return Text::formatInt(channel);
    return twoDigits(channel);
}

std::string deviceMute(bool muted) { return "< SET DEVICE_AUDIO_MUTE " + std::string(onOff(muted)) + " >"; }

std::string mute(int channel, bool muted, std::string_view model) {
    return "< SET " + index(channel, model) + " AUDIO_MUTE " + std::string(onOff(muted)) + " >";
}

int maxGainRaw(std::string_view model) { return upper(model).starts_with("SCM820") ? 1280 : 1400; }

std::string gain(int channel, double dB, std::string_view model) {
    const std::int64_t highest = maxGainRaw(model);
    // Far beyond either limit (and not a number) is decided before rounding, which has to fit 64 bits.
    const double tenfold = dB * 10.0;
    std::int64_t raw = 0;
    if (tenfold > 1e6) raw = highest;
    else if (tenfold >= -1e6) raw = std::clamp<std::int64_t>(std::llround(tenfold) + 1100, 0, highest);
    return "< SET " + index(channel, model) + " AUDIO_GAIN_HI_RES " + Text::formatInt(raw) + " >";
}

std::string preset(std::int64_t number, bool twoDigit) {
    return "< SET PRESET " + (twoDigit ? twoDigits(number) : Text::formatInt(number)) + " >";
}

std::string ledBrightness(std::int64_t level) {
    return "< SET LED_BRIGHTNESS " + Text::formatInt(std::clamp<std::int64_t>(level, 0, 5)) + " >";
}

std::string ledColor(bool muted, std::string_view color) {
    return std::string(muted ? "< SET LED_COLOR_MUTED " : "< SET LED_COLOR_UNMUTED ") + std::string(color) + " >";
}

std::string ledState(bool muted, std::string_view state) {
    return std::string(muted ? "< SET LED_STATE_MUTED " : "< SET LED_STATE_UNMUTED ") + std::string(state) + " >";
}

std::string channelLabel(int channel, std::string_view model) {
    const std::string m = upper(model);
    if (m.starts_with("DCA")) return DCA::label(channel);
    if (m.starts_with("P300")) return lookUp(p300, channel);
    if (m.starts_with("MXA910")) return lookUp(mxa910, channel);
    if (m.starts_with("MXA310")) return lookUp(mxa310, channel);
    if (m.starts_with("MXA920")) return lookUp(mxa920, channel);
    if (m.starts_with("MXA710")) return m.find("2FT") != std::string::npos ? lookUp(mxa710TwoFoot, channel) : lookUp(mxa710, channel);
    if (m.starts_with("ANI4IN")) return lookUp(ani4in, channel);
    if (m.starts_with("SCM820")) return lookUp(scm820, channel);
    if (beginsWithAny(m, {"IMX", "INTELLIMIX"})) return lookUp(intelliMix, channel);
    return "Channel " + Text::formatInt(channel);
}

}  // namespace ShureAudio
