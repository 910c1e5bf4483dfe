#pragma once
// The rules of the NDI sources list and its router section, as pure functions over names and texts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ping/Ping.h"

namespace NDISources {

// An advertised name cut into the machine and the source part: "STUDIO-PC (Camera 1)" gives "STUDIO-PC" and
// "Camera 1". A name that does not contain "(" and end with ")" is all source.
struct NameParts {
    std::string machine;
    std::string source;
    bool operator==(const NameParts&) const = default;
};
NameParts split(std::string_view name);

// The title of a source in a router output's picker: "Cam 1 — STUDIO-PC", or the source part alone.
std::string label(std::string_view name);

// The names a router output may carry: every advertised name whose source part is not exactly an output's
// name, sorted code point by code point after canonical (NFC) normalisation.
std::vector<std::string> routableSources(const std::vector<std::string>& outputNames,
                                         const std::vector<std::string>& advertisedNames);

// What a search matches: the query is trimmed and lower-cased; an empty query matches everything;
// otherwise the name, the IPv4 address or the maker must contain it, caselessly.
std::string searchQuery(std::string_view search);
bool matches(std::string_view query, std::string_view name, const std::optional<std::string>& ipv4,
             const std::optional<std::string>& vendor);

// The "IP Address" cell: "192.168.10.20:5961", "IPv6 only" or "resolving…".
std::string addressText(const std::optional<std::string>& ipv4, std::optional<int> port, bool ipv6Only);

// "1 source", "12 sources"; "1 receiver", "0 receivers".
std::string sourceCount(std::int64_t count);
std::string receiverCount(std::int64_t count);

// The "Reachable via" cell: the local network whose subnet holds the source's address.
struct Reach {
    enum class Kind { noAddress, reached, noSubnet } kind = Kind::noAddress;
    std::string text;  // "—", the network's name, or "No matching subnet"
    std::string help;  // for noSubnet: why
    bool operator==(const Reach&) const = default;
};
Reach reach(const std::optional<std::string>& ipv4, const std::vector<Ping::NamedSubnet>& subnets);

// One ping-list target per source with an IPv4 address, named by its source part; sources without an
// address are left out. `ids` makes the identifiers.
struct SourceAddress {
    std::string name;
    std::optional<std::string> ipv4;
};
std::vector<PingTarget> pingTargets(const std::vector<SourceAddress>& sources, const std::function<Uuid()>& ids);

// The ping-list items offered for a set of sources: one per ping list, a divider after them when there is
// one, and a new list named "NDI sources".
struct AddMenuItem {
    enum class Kind { addToList, divider, newList } kind = Kind::addToList;
    std::string title;         // "Add to “Stage”", "New List “NDI sources”"
    std::optional<Uuid> list;  // the list the targets go into; none: a new list
    std::string listName;
    bool operator==(const AddMenuItem&) const = default;
};
inline constexpr const char* newListName = "NDI sources";
std::vector<AddMenuItem> addMenu(const std::vector<PingGroup>& groups);

// The bottom bar's ping-list menu: "Add 2 Selected to Ping List", or "Add All to Ping List" with no selection.
std::string pingMenuTitle(std::size_t selected);

// The entries of a router output's source picker: nothing (black), the output's source marked offline when
// it is not among the routable ones, then the routable sources in their order. The value "" is none.
struct PickerEntry {
    std::string title;
    std::string value;
    bool operator==(const PickerEntry&) const = default;
};
inline constexpr const char* nothingTitle = "— Nothing (black) —";
std::vector<PickerEntry> pickerEntries(const std::optional<std::string>& source, const std::vector<std::string>& routable);

// The tooltip of an output's name field: how the output is published, from the computer's name (none: "this
// Mac") and the output's current name.
std::string publishedTooltip(const std::optional<std::string>& computerName, std::string_view outputName);

// Whether the sources' context menu offers "Route to": one picked source, a loaded runtime, an output.
bool offersRouteTo(std::size_t picked, bool runtimeLoaded, std::size_t outputs);

}  // namespace NDISources
