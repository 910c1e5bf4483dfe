#pragma once
// Q-SYS Remote Control (QRC): JSON-RPC 2.0 objects exchanged with a Q-SYS Core over TCP 1710, each ended
// by one zero byte. The requests the Q-SYS client sends and the reading of the replies it uses. Nothing
// here fails: what cannot be read is left out or given its default.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Audio/QSYSChange.h"
#include "Audio/QSYSComponent.h"
#include "Audio/QSYSControl.h"
#include "Audio/QSYSFramer.h"
#include "Audio/QSYSStatus.h"

namespace QSYS {

using Json = nlohmann::json;

inline constexpr std::uint16_t port = 1710;
// The id of the client's one change group.
inline constexpr const char* group = "vantrel";

// The bytes of one request: the compact JSON of {"jsonrpc":"2.0","method":…,"params":…} with "id" only
// when one is given, followed by one zero byte. A method or params the writer refuses (text that is not
// UTF-8) gives the zero byte alone.
std::string request(std::string_view method, const Json& params, std::optional<std::int64_t> id = std::nullopt);
// The keep-alive: "NoOp" with empty params and no id.
std::string keepAlive();

// A request the client sends with an id of its own choosing.
struct Call {
    std::string method;
    Json params;
    bool operator==(const Call&) const = default;
    std::string bytes(std::int64_t id) const { return request(method, params, id); }
};

Call logon(const std::string& user, const std::string& password);
Call statusGet();
Call getComponents();
Call destroyGroup();
Call getControls(const std::string& component);
// Adds every listed control of the component to the change group, in the order given.
Call addComponentControls(const std::string& component, const std::vector<Control>& controls);
// Asks the Core to poll the change group by itself every 0.2 s.
Call autoPoll();
// Writes a value to a control: a Boolean control gets true for every number but 0 (NaN included) and false
// for 0; any other control gets the number itself, and a number JSON cannot express (NaN, an infinity)
// builds nothing.
std::optional<Call> set(const std::string& component, const Control& control, double value);
// Fires a control with the integer 1.
Call trigger(const std::string& component, const Control& control);

// A member read as a number: a JSON number; true as 1 and false as 0; a text that is one number as a whole
// in strtod's C-locale syntax (no leading white space); nothing for anything else, null included.
std::optional<double> num(const Json& value);

// The readers below take a reply's member as it is, null when the reply has none.
// The result of "Component.GetComponents": an array of objects (else nothing), each with a text "Name"
// (else skipped). Sorted by name in the user's locale ignoring case; equal names keep the reply's order.
std::vector<Component> components(const Json& result);
// The result of "Component.GetControls": the "Controls" array of an object, every element an object (else
// nothing); elements without a text "Name" are skipped. A control is writable unless its "Direction" text
// lacks "Write" (a missing one counts as "Read/Write"). Sorted by name as a file browser sorts: ignoring
// case, runs of digits by their value; equal names keep the reply's order.
std::vector<Control> controls(const Json& result);
// A change-group poll result: the "Changes" array of an object, every element an object (else nothing);
// elements without a text "Name" are skipped; the reply's order is kept.
std::vector<Change> changes(const Json& result);

}  // namespace QSYS
