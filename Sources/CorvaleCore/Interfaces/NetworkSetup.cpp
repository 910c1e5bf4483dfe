#include "Interfaces/NetworkSetup.h"

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"

namespace NetworkSetup {

namespace {

// The tool's listings are read line by line; each non-empty line is trimmed of white space and line
// breaks, so a carriage return or a stray separator never ends up in a name.
std::vector<std::string> trimmedLines(std::string_view output) {
    std::vector<std::string> out = Text::lines(output);
    for (auto& line : out) line = Text::trimmedAll(line);
    return out;
}

constexpr std::string_view hardwarePortLine = "(Hardware Port:";
constexpr std::string_view portKey = "Hardware Port: ";
constexpr std::string_view deviceKey = "Device: ";
constexpr std::string_view configurationSuffix = "Configuration";
constexpr std::string_view statusPrefix = "status: ";

PortAndDevice parseHardwareLine(std::string_view line) {
    // The line is "(Hardware Port: <port>, Device: <device>)": drop the parentheses, then read the pieces.
    const std::string inner = Text::droppingLast(line.substr(1), 1);
    std::string port;
    std::string device;
    for (const auto& piece : Text::split(inner, ", ")) {
        if (piece.starts_with(portKey)) port = piece.substr(portKey.size());
        if (piece.starts_with(deviceKey)) device = piece.substr(deviceKey.size());
    }
    return {nonEmpty(port), nonEmpty(device)};
}

}  // namespace

std::optional<std::string> nonEmpty(std::string_view value) {
    std::string trimmed = Text::trimmedAll(value);
    if (trimmed.empty() || trimmed == "(null)" || Text::lowercased(trimmed) == "none") return std::nullopt;
    return trimmed;
}

std::vector<ListedService> parseServices(std::string_view output) {
    const auto lines = trimmedLines(output);
    std::vector<ListedService> services;
    // The first line is the tool's explanatory header, whatever it says.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        if (line.starts_with('*'))
            services.push_back({Text::trimmedAll(std::string_view(line).substr(1)), false});
        else
            services.push_back({line, true});
    }
    return services;
}

std::map<std::string, PortAndDevice> parseServiceOrder(std::string_view output) {
    std::map<std::string, PortAndDevice> result;
    std::optional<std::string> pendingName;
    for (const auto& line : trimmedLines(output)) {
        if (line.starts_with(hardwarePortLine) && pendingName) {
            result[*pendingName] = parseHardwareLine(line);
            pendingName.reset();
        } else if (line.starts_with('(')) {
            const auto close = line.find(')');
            if (close == std::string::npos) continue;
            pendingName = Text::trimmedAll(std::string_view(line).substr(close + 1));
        }
    }
    return result;
}

CurrentConfig parseInfo(std::string_view output) {
    CurrentConfig config;
    for (const auto& line : trimmedLines(output)) {
        if (line.ends_with(configurationSuffix)) {
            if (line.starts_with("DHCP"))
                config.mode = CurrentConfig::Mode::dhcp();
            else if (line.starts_with("Manual"))
                config.mode = CurrentConfig::Mode::manual();
            else  // the name without " Configuration"
                config.mode = CurrentConfig::Mode::other(Text::droppingLast(line, configurationSuffix.size() + 1));
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string_view key = std::string_view(line).substr(0, colon);
        const std::string_view value = std::string_view(line).substr(colon + 1);
        if (key == "IP address")
            config.ip = nonEmpty(value);
        else if (key == "Subnet mask")
            config.subnet = nonEmpty(value);
        else if (key == "Router")
            config.router = nonEmpty(value);
    }
    return config;
}

std::vector<std::string> parseDNS(std::string_view output) {
    std::vector<std::string> servers;
    for (auto& line : trimmedLines(output))
        if (IPv4::isValid(line)) servers.push_back(std::move(line));
    return servers;
}

std::optional<bool> parseLinkActive(std::string_view output) {
    for (const auto& line : trimmedLines(output))
        if (line.starts_with(statusPrefix)) return line == "status: active";
    return std::nullopt;
}

}  // namespace NetworkSetup
