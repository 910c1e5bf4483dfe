#pragma once
// Which catalogue templates describe how a device can be controlled, judged from its open TCP ports, the
// greetings some of those ports send, and the maker of its MAC address. Pure; the tables are built once.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Console/ConsoleTemplate.h"
#include "Scanner/ControlMatch.h"

namespace ControlDetection {

// A greeting that contains `marker` (case-sensitive) identifies the template `templateID`.
struct Greeting {
    std::string_view templateID;
    std::string_view marker;
};

const std::vector<Greeting>& greetings();
// The ports whose greeting the caller reads.
const std::set<int>& greetingPorts();
// Ports that prove nothing by themselves: a template there needs a greeting or maker match.
const std::set<int>& ambiguousPorts();
// Template identifier → lower-case maker words; a template is likely when the lower-cased maker name
// contains one. Identifiers that are missing behave like an empty list.
const std::unordered_map<std::string, std::vector<std::string>>& vendorKeywords();

// The ports of the TCP, Telnet and HTTP templates, ascending, each once.
std::vector<int> probePorts(const std::vector<ConsoleTemplate>& templates);

// The templates on open ports, best first: confirmed by the port's greeting, likely by the maker,
// possible by the port alone (never on an ambiguous port). On each port only the best confidence found
// there stays. Ties keep the template list's order within one port.
std::vector<ControlMatch> matches(const std::set<int>& openPorts, const std::map<int, std::string>& greetings,
                                  const std::optional<std::string>& vendor, const std::vector<ConsoleTemplate>& templates);

}  // namespace ControlDetection
