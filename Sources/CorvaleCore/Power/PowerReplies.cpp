#include "Power/PowerReplies.h"

#include <limits>

#include "Foundation/JsonRead.h"
#include "Foundation/TerminalText.h"
#include "Foundation/Text.h"

namespace Power {

namespace {

// Lines ended by LF, CR or CR LF; empty lines are kept.
std::vector<std::string> replyLines(std::string_view text) {
    std::string unified = Text::replacingAll(text, "\r\n", "\n");
    unified = Text::replacingAll(unified, "\r", "\n");
    return Text::split(unified, "\n");
}

// The text up to the first LF or CR.
std::string_view toLineEnd(std::string_view text) {
    const auto end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// An optional sign, then decimal digits only, within the integer range.
std::optional<int> decimal(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (!Text::isAsciiDigits(digits)) return std::nullopt;
    const auto value = Text::parseInt(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

std::string removingBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

std::map<int, bool> wattboxStatus(std::string_view reply) {
    static constexpr std::string_view marker = "?OutletStatus=";
    const auto at = reply.find(marker);
    if (at == std::string_view::npos) return {};
    std::map<int, bool> out;
    int number = 0;
    for (const auto& piece : Text::split(toLineEnd(reply.substr(at + marker.size())), ",")) {
        if (piece.empty()) continue;
        out[++number] = Text::trimmed(piece) == "1";
    }
    return out;
}

std::map<int, std::string> wattboxNames(std::string_view reply) {
    static constexpr std::string_view marker = "?OutletName=";
    const auto at = reply.find(marker);
    if (at == std::string_view::npos) return {};
    std::map<int, std::string> out;
    const std::string_view rest = reply.substr(at + marker.size());
    int counter = 0;
    std::string name;
    bool inside = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\n' || (c == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n')) break;
        if (c == '{') {
            name.clear();
            inside = true;
        } else if (c == '}') {
            out[++counter] = name;
            inside = false;
        } else if (inside) {
            name += c;
        }
    }
    return out;
}

std::optional<std::string> wattboxModel(std::string_view reply) {
    static constexpr std::string_view marker = "?Model=";
    const auto at = reply.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(toLineEnd(reply.substr(at + marker.size())));
}

std::vector<Outlet> apcStatus(std::string_view reply) {
    std::vector<Outlet> out;
    for (const auto& line : replyLines(reply)) {
        std::vector<std::string> parts = Text::split(line, ":");
        if (parts.size() < 3) continue;
        for (auto& part : parts) part = Text::trimmed(part);
        const auto number = decimal(parts.front());
        const std::string& state = parts.back();
        if (!number || (state != "On" && state != "Off")) continue;
        const std::vector<std::string> middle(parts.begin() + 1, parts.end() - 1);
        out.push_back(Outlet{*number, Text::joined(middle, ":"), state == "On", std::nullopt});
    }
    return out;
}

std::map<int, bool> panamaxStatus(std::string_view reply) {
    static constexpr std::string_view marker = "$OUTLET";
    std::map<int, bool> out;
    for (const auto& raw : replyLines(reply)) {
        const std::string line = removingBlanks(raw);
        const auto equals = line.find('=');
        if (!line.starts_with(marker) || equals == std::string::npos) continue;
        const auto number = decimal(std::string_view(line).substr(marker.size(), equals - marker.size()));
        if (!number) continue;
        out[*number] = line.substr(equals + 1) == "ON";
    }
    return out;
}

std::map<int, bool> synaccessStatus(std::string_view reply) {
    for (const auto& field : Text::split(Text::trimmedAll(reply), ",")) {
        if (field.empty() || field.find_first_not_of("01") != std::string::npos) continue;
        std::map<int, bool> out;
        int number = 0;
        for (auto c = field.rbegin(); c != field.rend(); ++c) out[++number] = *c == '1';
        return out;
    }
    return {};
}

std::vector<Outlet> ibootStatus(std::string_view reply) {
    std::vector<Outlet> out;
    for (const auto& line : replyLines(reply)) {
        const std::vector<std::string> words = Text::words(line, " ");
        if (words.size() < 5) continue;
        const auto number = decimal(words.front());
        const std::string& state = words[words.size() - 3];
        if (!number || (state != "On" && state != "Off")) continue;
        const std::vector<std::string> name(words.begin() + 1, words.end() - 3);
        out.push_back(Outlet{*number, Text::joined(name, " "), state == "On", std::nullopt});
    }
    return out;
}

std::optional<nlohmann::json> rpcResult(std::string_view body) {
    auto json = JsonRead::parseLimited(body);
    if (!json || !json->is_object()) return std::nullopt;
    const auto result = json->find("result");
    if (result == json->end() || !result->is_object()) return std::nullopt;
    const auto ret = result->find("_ret_");
    if (ret == result->end()) return std::nullopt;
    // Moved out, not copied: a copy walks the whole value again.
    return std::move(*ret);
}

std::vector<std::string> raritanRIDs(std::string_view body) {
    const auto ret = rpcResult(body);
    if (!ret || !ret->is_array()) return {};
    std::vector<std::string> out;
    for (const auto& item : *ret) {
        if (!item.is_object()) return {};
        const auto rid = item.find("rid");
        if (rid != item.end() && rid->is_string()) out.push_back(rid->get<std::string>());
    }
    return out;
}

std::optional<bool> raritanState(std::string_view body) {
    const auto ret = rpcResult(body);
    if (!ret || !ret->is_object()) return std::nullopt;
    const auto state = ret->find("powerState");
    if (state == ret->end()) return std::nullopt;
    if (state->is_boolean()) return state->get<bool>();
    if (state->is_number_integer()) return state->get<std::int64_t>() == 1;
    if (state->is_number_unsigned()) return state->get<std::uint64_t>() == 1;
    // A fraction counts by its whole part.
    if (state->is_number_float()) return state->get<double>() >= 1.0 && state->get<double>() < 2.0;
    return std::nullopt;
}

std::optional<std::string> raritanName(std::string_view body) {
    const auto ret = rpcResult(body);
    if (!ret || !ret->is_object()) return std::nullopt;
    const auto name = ret->find("name");
    if (name == ret->end() || !name->is_string()) return std::nullopt;
    return name->get<std::string>();
}

std::optional<Prompt> prompt(std::string_view text) {
    // Read as the terminal shows it: a prompt in colour, or padded with NULs, is still a prompt.
    const std::string end = Text::trimmedAll(removingBlanks(Text::lowercasedUnicode(TerminalText::shown(text))));
    for (const std::string_view ask : {"password:", "password>"})
        if (end.ends_with(ask)) return Prompt::password;
    for (const std::string_view ask : {"username:", "user:", "user>", "login:"})
        if (end.ends_with(ask)) return Prompt::user;
    return std::nullopt;
}

}  // namespace Power
