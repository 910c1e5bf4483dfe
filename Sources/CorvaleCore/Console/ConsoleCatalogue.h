#pragma once
// Reading and checking the device template catalogue, a JSON document shipped with the program:
//   {"templates": [{"id": "pjlink", "name": "PJLink projector", "category": "Projectors", "port": 4352,
//                   "transport": "TCP", "auth": "pjlink", "commands": [{"name": …, "payload": …,
//                   "format": "text", "ending": "cr"}], "notes": …, "source": …}, …]}
// Categories are written as their labels, transports and login kinds as their raw texts; "tls", "auth",
// "user", "onConnectHex", "keepalive", "keepaliveSeconds", "commands", "notes" and "source" may be left
// out. Commands carry no identifiers: a device made from a template gets fresh ones.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Console/ConsoleTemplate.h"
#include "Foundation/JsonRead.h"

namespace ConsoleCatalogue {

// The templates in file order, or a message naming the first fault: a syntax error, a field that does
// not read (with its path), an empty or repeated id, an empty name, or a port outside 1–65535.
JsonRead::Result<std::vector<ConsoleTemplate>> read(std::string_view json);

// The first template whose id equals the given one exactly (case counts); none for an absent id.
std::optional<ConsoleTemplate> find(const std::vector<ConsoleTemplate>& templates, const std::optional<std::string>& id);

// A category from its label, matched exactly.
std::optional<ConsoleTemplate::Category> category(std::string_view label);

}  // namespace ConsoleCatalogue
