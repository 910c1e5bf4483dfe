#pragma once
// The requests that go to a power controller: Telnet command and query lines (each with its own line
// ending, written as they stand), Synaccess request paths and Raritan JSON-RPC bodies.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Power/PowerTraits.h"

namespace Power {

// The Telnet line that switches one outlet; nothing for the HTTP brands and for a Panamax reboot.
std::optional<std::string> command(Brand brand, Action action, int outlet);
// The Telnet lines that read the outlets, in sending order (WattBox: model, names, states).
std::vector<std::string> statusCommands(Brand brand);

// "$A3 <n> 1", "$A3 <n> 0" or "$A4 <n>".
std::string synaccessCommand(Action action, int outlet);
// The command in the request path: blanks become "%20", "/cmd.cgi?" in front.
std::string synaccessPath(std::string_view command);
inline constexpr std::string_view synaccessStatusCommand = "$A5";

// A JSON-RPC 2.0 request: {"jsonrpc":"2.0","method":…,"params":…,"id":1}, compact.
std::string rpc(std::string_view method, const nlohmann::json& params = nlohmann::json::object());
inline constexpr std::string_view raritanOutletsPath = "/model/pdu/0";

}  // namespace Power
