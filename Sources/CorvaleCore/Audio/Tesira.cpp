#include "Audio/Tesira.h"

#include <charconv>
#include <cmath>

#include "Foundation/Text.h"

namespace Tesira {

LineCutter lineCutter() {
    return LineCutter("\r\n", maxLine);
}

std::optional<Reply> parse(std::string_view line) {
    const std::string trimmed = Text::trimmedAll(line);
    const std::string_view text(trimmed);
    if (text.starts_with("+OK")) return Reply::ok(Text::trimmed(text.substr(3)));
    if (text.starts_with("-ERR")) return Reply::error(Text::trimmed(text.substr(4)));
    if (text.starts_with("!")) {
        const auto token = field("publishToken", text);
        return Reply::publish(token ? Text::trimmedChars(*token, "\"") : std::string(),
                              field("value", text).value_or(std::string()));
    }
    return std::nullopt;
}

std::optional<std::string> field(std::string_view name, std::string_view text) {
    std::string key;
    key.reserve(name.size() + 3);
    key.append("\"").append(name).append("\":");
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(at + key.size());
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close != std::string_view::npos) return std::string(rest.substr(0, close + 1));
    } else if (rest.starts_with('"')) {
        rest.remove_prefix(1);
        const std::size_t close = rest.find('"');
        if (close != std::string_view::npos) return "\"" + std::string(rest.substr(0, close)) + "\"";
    }
    return std::string(rest.substr(0, rest.find(' ')));
}

std::optional<double> number(std::string_view text) {
    const auto value = field("value", text);
    return value ? Text::parseDoubleC(*value) : std::nullopt;
}

std::optional<bool> boolean(std::string_view text) {
    const auto value = field("value", text);
    if (value == "true") return true;
    if (value == "false") return false;
    return std::nullopt;
}

std::vector<std::string> list(std::string_view text) {
    std::vector<std::string> strings;
    const std::string value = field("list", text).value_or(std::string());
    bool inside = false;
    std::string current;
    for (const char c : value) {
        if (c == '"') {
            if (inside) strings.push_back(std::move(current));
            current.clear();
            inside = !inside;
        } else if (inside) {
            current += c;
        }
    }
    return strings;
}

std::string tag(std::string_view alias) {
    std::string out = "\"";
    for (const char c : alias)
        if (c != '"') out += c;
    out += '"';
    return out;
}

std::string get(std::string_view alias, std::string_view attribute, std::optional<long long> index) {
    std::string line = tag(alias) + " get " + std::string(attribute);
    if (index) line += " " + Text::formatInt(*index);
    return line;
}

std::string set(std::string_view alias, std::string_view attribute, long long index, std::string_view value) {
    return tag(alias) + " set " + std::string(attribute) + " " + Text::formatInt(index) + " " + std::string(value);
}

std::string recallPreset(long long id) {
    return "DEVICE recallPreset " + Text::formatInt(id);
}

std::string levelText(double dB) {
    // Room for the largest double written out in full (309 digits), its sign, the point and the digit.
    char buffer[320];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, dB, std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<std::string> setLevel(std::string_view alias, long long channel, double dB) {
    if (!std::isfinite(dB)) return std::nullopt;
    return set(alias, "level", channel, levelText(dB));
}

std::string setMute(std::string_view alias, long long channel, bool on) {
    return set(alias, "mute", channel, on ? "true" : "false");
}

std::optional<int> channelCount(std::string_view text) {
    const auto count = number(text);
    if (!count || !std::isfinite(*count)) return std::nullopt;
    const double whole = std::trunc(*count);
    // -2^63 ... 2^63 - 1: what a signed 64-bit integer holds.
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0) return std::nullopt;
    if (whole <= 0) return std::nullopt;
    return whole >= maxChannels ? maxChannels : static_cast<int>(whole);
}

double levelBound(std::string_view text, double fallback) {
    const auto bound = number(text);
    return bound && std::isfinite(*bound) ? *bound : fallback;
}

}  // namespace Tesira
