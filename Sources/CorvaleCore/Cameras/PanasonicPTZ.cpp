#include "Cameras/PanasonicPTZ.h"

#include "Foundation/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace PanasonicPTZ {

namespace {

// At least two digits, as "%02d" writes them; locale-free.
std::string twoDigits(int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (value >= 0 && text.size() < 2) text.insert(0, 1, '0');
    return text;
}

bool allOf(std::string_view text, bool (*accept)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), accept);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A text of decimal digits only (no sign), read whole.
std::optional<int> decimal(std::string_view text) {
    if (!Text::isAsciiDigits(text)) return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<std::uint64_t> hexadecimal(std::string_view text) {
    if (!allOf(text, isHexDigit)) return std::nullopt;
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

std::string errorText(std::string_view reply) {
    const std::string code = Text::lowercased(reply.substr(0, 3));
    if (code == "er1") return "Command not supported (ER1)";
    if (code == "er2") return "Camera busy or in standby (ER2)";
    if (code == "er3") return "Value out of range (ER3)";
    return std::string(reply);
}

std::string switched(std::string_view command, bool on) {
    return ptz(std::string(command) + (on ? "1" : "0"));
}

std::string preset(char command, int number) {
    return ptz(std::string(1, command) + twoDigits(number - 1));
}

}  // namespace

void State::apply(std::string_view reply) {
    const std::string text = Text::trimmedAll(reply);
    const std::string_view t = text;
    if (Text::lowercased(t.substr(0, 2)) == "er") {
        lastError = errorText(t);
        return;
    }
    lastError.reset();
    if (t.starts_with("pE") && t.size() >= 14) {
        const auto block = decimal(t.substr(2, 2));
        const auto bits = hexadecimal(t.substr(4, 10));
        if (block && bits) {
            for (int i = 0; i < 40; ++i) {
                const int number = *block * 40 + i + 1;
                if ((*bits >> i) & 1U)
                    storedPresets.insert(number);
                else
                    storedPresets.erase(number);
            }
            return;
        }
    }
    if (t.starts_with("dA") && t.size() > 2) {
        tally = t[2] == '1';
        return;
    }
    if (t.starts_with("d1") && t.size() > 2) {
        autoFocus = t[2] == '1';
        return;
    }
    if (t.starts_with("p") && t.size() == 2 && isDigit(t[1])) {
        power = t[1] == '1';
        return;
    }
    if ((t.starts_with("s") || t.starts_with("q")) && t.size() == 3) {
        if (const auto number = decimal(t.substr(1, 2))) lastPreset = *number + 1;
    }
}

std::string ptz(std::string_view command) {
    return "/cgi-bin/aw_ptz?cmd=%23" + std::string(command) + "&res=1";
}

std::string cam(std::string_view command) {
    return "/cgi-bin/aw_cam?cmd=" + std::string(command) + "&res=1";
}

int speed(double value) {
    if (!std::isfinite(value)) return 50;
    if (value >= 1) return 99;
    const double held = std::max(value, -1.0);
    return std::clamp(static_cast<int>(std::lround(held * 49)) + 50, 1, 99);
}

std::string panTilt(double pan, double tilt) {
    return ptz("PTS" + twoDigits(speed(pan)) + twoDigits(speed(tilt)));
}

const std::string& stop() {
    static const std::string path = ptz("PTS5050");
    return path;
}

std::string zoom(double value) {
    return ptz("Z" + twoDigits(speed(value)));
}

std::string focus(double value) {
    return ptz("F" + twoDigits(speed(value)));
}

std::string recall(int number) {
    return preset('R', number);
}

std::string save(int number) {
    return preset('M', number);
}

std::string deletePreset(int number) {
    return preset('C', number);
}

std::string power(bool on) {
    return switched("O", on);
}

std::string tally(bool on) {
    return switched("DA", on);
}

std::string autoFocus(bool on) {
    return switched("D1", on);
}

std::string presetEntries(int block) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, block);
    return ptz("PE0" + std::string(buffer, result.ptr));
}

const std::vector<std::string>& queries() {
    static const std::vector<std::string> paths{ptz("O"), ptz("DA"), ptz("D1"), ptz("S")};
    return paths;
}

}  // namespace PanasonicPTZ
