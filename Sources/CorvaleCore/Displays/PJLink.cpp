#include "Displays/PJLink.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace PJLink {

namespace {

// The user-perceived characters of a text.
std::vector<std::string_view> characters(std::string_view text) {
    const auto bounds = Text::graphemeBoundaries(text);
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) out.push_back(text.substr(bounds[i], bounds[i + 1] - bounds[i]));
    return out;
}

}  // namespace

std::string command(std::string_view body, int cls) {
    return "%" + Text::formatInt(cls) + std::string(body) + "\r";
}

std::optional<Reply> parse(std::string_view line) {
    const std::string trimmed = Text::trimmedAll(line);
    const auto chars = characters(trimmed);
    if (chars.size() < 7 || chars[0] != "%") return std::nullopt;
    if (chars[1].size() != 1 || chars[1][0] < '0' || chars[1][0] > '9') return std::nullopt;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos) return std::nullopt;
    Reply reply;
    reply.cls = chars[1][0] - '0';
    // "%" and the digit are one byte each, so the command starts at byte 2.
    reply.command = Text::uppercasedUnicode(std::string_view(trimmed).substr(2, equals - 2));
    reply.value = trimmed.substr(equals + 1);
    return reply;
}

std::string inputName(std::string_view code) {
    const auto chars = characters(code);
    if (chars.size() != 2) return std::string(code);
    std::string type = "Input";
    if (chars[0] == "1") type = "RGB";
    else if (chars[0] == "2") type = "Video";
    else if (chars[0] == "3") type = "Digital";
    else if (chars[0] == "4") type = "Storage";
    else if (chars[0] == "5") type = "Network";
    return type + " " + std::string(chars[1]);
}

std::vector<Lamp> lamps(std::string_view value) {
    std::vector<long long> numbers;
    for (const auto& piece : Text::words(value, " "))
        if (const auto number = Text::parseInt(piece)) numbers.push_back(*number);
    std::vector<Lamp> out;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) out.push_back({numbers[i], numbers[i + 1] == 1});
    return out;
}

std::vector<std::string> searchTargets(const std::vector<std::string>& broadcasts) {
    std::vector<std::string> out{std::string(limitedBroadcast)};
    for (const auto& address : broadcasts)
        if (std::find(out.begin(), out.end(), address) == out.end()) out.push_back(address);
    return out;
}

}  // namespace PJLink
