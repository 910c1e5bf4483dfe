#include "Displays/DisplayCardRules.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Text.h"

namespace DisplayCardRules {

std::string title(const Displays::Config& config) { return config.name ? *config.name : config.host; }

std::string subtitle(const Displays::Config& config) {
    std::string out = std::string(toRaw(config.brand)) + " \u00B7 " + config.host;
    if (config.displayID != 1) out += " \u00B7 ID " + Text::formatInt(config.displayID);
    return out;
}

std::string powerLabel(Displays::Brand brand, const Displays::State& state) {
    if (brand == Displays::Brand::lg) return "Status not reported";
    if (!state.power) return "\u2014";
    return *state.power ? "On" : "Standby";
}

std::string onHelp(const Displays::Config& config) {
    return config.mac ? "Sends Wake-on-LAN and the power command" : "Sends the power command";
}

OnAction onAction(const Displays::Config& config) {
    OnAction action;
    action.wakeMAC = config.mac;
    if (config.brand != Displays::Brand::lg) action.frame = Displays::power(config.brand, config.displayID, true);
    return action;
}

std::vector<InputItem> inputItems(Displays::Brand brand, const Displays::State& state) {
    std::vector<InputItem> items;
    const auto& inputs = Displays::inputs(brand);
    if (!state.input) {
        items.push_back({"\u2014", noInput});
    } else {
        bool listed = false;
        for (const auto& input : inputs) listed = listed || input.code == *state.input;
        if (!listed) {
            static constexpr char hex[] = "0123456789ABCDEF";
            std::string digits;
            for (unsigned v = unsigned(*state.input); v > 0 || digits.size() < 2; v >>= 4)
                digits.insert(digits.begin(), hex[v & 0xF]);
            items.push_back({"Code " + digits, *state.input});
        }
    }
    for (const auto& input : inputs) items.push_back({std::string(input.label), input.code});
    return items;
}

int selectedInput(const Displays::State& state) { return state.input.value_or(noInput); }

Displays::Frame inputFrame(const Displays::Config& config, int value) {
    if (value == noInput) return {};
    return Displays::input(config.brand, config.displayID, value);
}

std::string volumeText(const Displays::State& state) {
    return state.volume ? Text::formatInt(*state.volume) : "\u2014";
}

double sliderPosition(bool dragging, double dragged, const Displays::State& state) {
    return dragging ? dragged : double(state.volume.value_or(0));
}

int volumeLevel(double position) {
    if (!std::isfinite(position)) return 0;
    return int(std::trunc(std::clamp(position, -1e9, 1e9)));
}

bool muteShown(Displays::Brand brand, const Displays::State& state, std::optional<bool> lastSent) {
    if (Displays::hasMuteRead(brand)) return state.muted.value_or(false);
    return lastSent.value_or(false);
}

}  // namespace DisplayCardRules
