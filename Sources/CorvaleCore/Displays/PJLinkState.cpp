#include "Displays/PJLinkState.h"

#include "Foundation/Text.h"

namespace PJLink {

namespace {

std::optional<std::string_view> errorText(std::string_view value) {
    if (value == "ERR1") return "not supported";
    if (value == "ERR2") return "out of range";
    if (value == "ERR3") return "not available right now";
    if (value == "ERR4") return "projector failure";
    return std::nullopt;
}

bool quietWhenUnavailable(std::string_view command) {
    return command == "INPT" || command == "AVMT" || command == "INST" || command == "LAMP";
}

// The two characters of an AVMT value; anything else is no value.
std::optional<std::pair<std::string_view, std::string_view>> twoCharacters(std::string_view value) {
    const auto bounds = Text::graphemeBoundaries(value);
    if (bounds.size() != 3) return std::nullopt;
    return std::pair{value.substr(0, bounds[1]), value.substr(bounds[1])};
}

}  // namespace

std::optional<Power> powerFromRaw(long long raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return Power(raw);
}

std::string_view label(Power power) {
    switch (power) {
    case Power::off: return "Standby";
    case Power::on: return "On";
    case Power::cooling: return "Cooling down";
    case Power::warming: return "Warming up";
    }
    return {};
}

std::optional<Errors> Errors::parse(std::string_view value) {
    std::vector<int> digits;
    for (const char c : value)
        if (c >= '0' && c <= '9') digits.push_back(c - '0');
    if (digits.size() != 6) return std::nullopt;
    Errors errors;
    std::copy(digits.begin(), digits.end(), errors.levels.begin());
    return errors;
}

std::vector<Errors::Problem> Errors::problems() const {
    std::vector<Problem> out;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] >= 1) out.push_back({names[i], levels[i]});
    return out;
}

void State::apply(const Reply& reply) {
    const std::string& command = reply.command;
    const std::string& value = reply.value;
    if (reply.isError()) {
        if (!(value == "ERR3" && quietWhenUnavailable(command)))
            lastError = command + ": " + std::string(errorText(value).value_or(value));
        if (command == "LAMP" && value == "ERR1") lampHours.clear();
        return;
    }
    if (command == "POWR") {
        if (const auto raw = Text::parseInt(value); raw && Text::isAsciiDigits(value)) {
            if (const auto status = powerFromRaw(*raw)) power = status;
        } else if (value == "OK") {
            lastError.reset();
        }
    } else if (command == "INPT") {
        if (value != "OK") input = value;
    } else if (command == "INST") {
        inputs = Text::words(value, " ");
    } else if (command == "AVMT") {
        if (const auto chars = twoCharacters(value)) {
            const bool flag = chars->second == "1";
            if (chars->first == "1") videoMuted = flag;
            else if (chars->first == "2") audioMuted = flag;
            else if (chars->first == "3") videoMuted = audioMuted = flag;
        }
    } else if (command == "ERST") {
        errors = Errors::parse(value);
    } else if (command == "LAMP") {
        lampHours.clear();
        for (const auto& lamp : lamps(value)) lampHours.push_back(lamp.hours);
    } else if (command == "NAME") {
        name = value;
    } else if (command == "INF1") {
        manufacturer = value;
    } else if (command == "INF2") {
        product = value;
    }
}

}  // namespace PJLink
