#pragma once
// The network setup tool: parsers of its listings, the command lines of changes, and the quoting that
// joins command lines into one shell script.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Interfaces/ServiceInfo.h"

struct NetworkPreset;

// A command line: the tool's full path, then one element per argument.
using CommandLine = std::vector<std::string>;

namespace NetworkSetup {

inline constexpr const char* tool = "/usr/sbin/networksetup";

struct ListedService {
    std::string name;
    bool enabled = true;
    bool operator==(const ListedService&) const = default;
};

struct PortAndDevice {
    std::optional<std::string> port;
    std::optional<std::string> device;
    bool operator==(const PortAndDevice&) const = default;
};

// Parsers: any text gives a result; nothing fails.
std::vector<ListedService> parseServices(std::string_view output);
std::map<std::string, PortAndDevice> parseServiceOrder(std::string_view output);
CurrentConfig parseInfo(std::string_view output);
std::vector<std::string> parseDNS(std::string_view output);
std::optional<bool> parseLinkActive(std::string_view output);
// The value rule: trimmed; empty, "(null)" and any case of "none" are absent.
std::optional<std::string> nonEmpty(std::string_view value);

// The two command lines that put one preset into effect.
std::vector<CommandLine> commands(const NetworkPreset& preset);

// One single-quoted shell word: ' becomes '\'' and nothing else is escaped.
std::string shellQuote(std::string_view text);
// Every element quoted, elements joined by a space, lines joined by " && ".
std::string shellScript(const std::vector<CommandLine>& lines);
// An AppleScript string literal: backslashes doubled first, then double quotes escaped.
std::string appleScriptString(std::string_view text);
// True when the lower-cased text contains "error", "not valid" or "not a recognized".
bool outputIndicatesError(std::string_view output);

}  // namespace NetworkSetup
