#pragma once
// A GigaCore's MAC address table (/mac/mac_table), its settings profiles (/config/profiles), and the
// snapshot of one poll that the event differ and the port map read.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "Switches/Luminex.h"
#include "Switches/LuminexGroups.h"
#include "Switches/LuminexLAG.h"
#include "Switches/LuminexPoE.h"
#include "Switches/LuminexPorts.h"
#include "Switches/LuminexTopology.h"

namespace Luminex {

struct MACEntry {
    std::string mac;  // MAC key
    std::optional<std::int64_t> vid;
    std::int64_t port = 0;
    bool operator==(const MACEntry&) const = default;
};

struct Profile {
    std::int64_t id = 0;  // the switch's slot number
    std::optional<std::string> name;
    bool isProtected = false;  // "protected"
    bool operator==(const Profile&) const = default;
};

struct Snapshot {
    std::string name;
    std::string mac;  // MAC key, or empty
    std::vector<Port> ports;
    std::optional<PoE> poe;
    std::vector<MACEntry> macTable;
    std::map<std::int64_t, Neighbor> neighbors;
    std::optional<RLinkX> rlinkx;
    std::optional<SpanningTree> stp;
    std::vector<LAGStatus> lags;
    std::map<std::int64_t, SnoopStatus> snoop;
    std::vector<Group> groups;
    std::optional<std::string> statusMessage;
    std::vector<std::string> powerMessages;
    std::vector<std::string> duplicateIPs;
    bool operator==(const Snapshot&) const = default;
};

std::vector<MACEntry> macTable(const Json& reply);  // reply order, duplicates kept
// The ports on which any of `macs` (MAC keys) was learnt.
std::set<std::int64_t> ports(const std::unordered_set<std::string>& leadingTo, const std::vector<MACEntry>& table);
std::vector<Profile> profiles(const Json& reply);  // ascending by slot

}  // namespace Luminex
