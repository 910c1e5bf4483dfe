#include "LEDWalls/LEDWallCardRules.h"

#include <algorithm>
#include <cmath>

#include "Foundation/HostPort.h"
#include "Foundation/Text.h"

namespace LEDWallCardRules {

namespace {
const std::string dash = "\u2014";
}

std::optional<std::string> draftHost(std::string_view text) { return HostPort::typedIPv4(text); }

std::string title(LEDWall::Brand brand, const Brompton::State& state) {
    if (brand != LEDWall::Brand::brompton || state.name.empty()) return std::string(toRaw(brand));
    std::string out = state.name + " \u00B7 " + Text::uppercasedUnicode(state.type);
    if (!state.project.empty()) out += " \u00B7 " + state.project;
    return out;
}

std::int64_t presetButtons(std::int64_t presets) { return std::max<std::int64_t>(presets, 1); }

std::string levelText(double level) {
    const double whole = std::trunc(level);
    return Text::formatInt(std::isfinite(whole) ? static_cast<long long>(std::clamp(whole, -1e15, 1e15)) : 0) + "%";
}

long long levelByte(double level) {
    if (!std::isfinite(level)) return 0;
    return std::llround(std::clamp(level, 0.0, 100.0) / 100.0 * 255.0);
}

std::string note(const std::optional<std::string>& acknowledged) {
    std::string out = "NovaStar's protocol can't read state back \u2014 this shows what Vantrel last sent";
    if (acknowledged) out += " \u00B7 last acknowledged " + *acknowledged;
    return out + ".";
}

std::int64_t nitsToWrite(double nits) {
    if (!std::isfinite(nits)) return 0;
    return std::int64_t(std::llround(std::clamp(nits, -1e15, 1e15) / 10.0)) * 10;
}

double sliderNits(const Brompton::State& state, double nits) {
    return state.brightness ? double(*state.brightness) : std::trunc(nits);
}

std::string brightnessText(const Brompton::State& state) {
    return state.brightness ? Text::formatInt(*state.brightness) + " nits" : dash;
}

std::string presetLabel(const Brompton::State& state) { return state.preset ? Text::formatInt(*state.preset) : dash; }

std::int64_t presetValue(const Brompton::State& state) { return state.preset.value_or(1); }

std::optional<std::int64_t> presetStep(const Brompton::State& state, int delta) {
    const std::int64_t now = presetValue(state);
    const std::int64_t next = std::clamp<std::int64_t>(std::clamp<std::int64_t>(now, -1000, 1000) + delta,
                                                       lowestPreset, highestPreset);
    if (next == now) return std::nullopt;
    return next;
}

std::string patternTitle(std::string_view name) {
    std::string out;
    bool start = true;
    for (char c : name) {
        if (c == '-') c = ' ';
        if (c == ' ') {
            start = true;
            out += c;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter) {
            const char lower = char(c | 0x20);
            out += start ? char(lower - 'a' + 'A') : lower;
        } else {
            out += c;
        }
        start = false;
    }
    return out;
}

std::vector<Entry> patternEntries() {
    std::vector<Entry> out;
    for (const auto name : Brompton::testPatterns) out.push_back({patternTitle(name), std::string(name)});
    return out;
}

std::string patternValue(const Brompton::State& state) { return state.pattern.value_or("smpte-bars"); }

std::vector<Entry> inputTypeEntries(const Brompton::State& state) {
    std::vector<Entry> out;
    if (!state.inputType) out.push_back({dash, std::string()});
    for (const auto name : Brompton::inputTypes) out.push_back({Text::uppercasedUnicode(name), std::string(name)});
    return out;
}

std::string inputTypeValue(const Brompton::State& state) { return state.inputType.value_or(std::string()); }

std::vector<Entry> inputNumberEntries() { return {{"1", "1"}, {"2", "2"}}; }

std::string inputNumberValue(const Brompton::State& state) { return Text::formatInt(state.inputNumber.value_or(1)); }

std::optional<std::size_t> entryIndex(const std::vector<Entry>& entries, std::string_view value) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == value) return i;
    return std::nullopt;
}

Confirmation blackoutConfirmation(LEDWall::Brand brand) {
    return {"Black out the wall?",
            brand == LEDWall::Brand::brompton ? "The output goes black until you turn Blackout off."
                                              : "The receiving cards go black until you choose Normal display.",
            "Blackout"};
}

}  // namespace LEDWallCardRules
