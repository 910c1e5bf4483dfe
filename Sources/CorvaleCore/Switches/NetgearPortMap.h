#pragma once
// Where each device is plugged in across the NETGEAR switches read, the names of the switches and their
// LLDP neighbours, the Bonjour name test and the ports that lead toward given MAC addresses.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Switches/NetgearPorts.h"
#include "Switches/PortLocation.h"

namespace Netgear {

struct SwitchSnapshot {
    std::string name;
    std::string mac;  // normalised
    std::vector<Port> ports;  // merged with the PoE settings
    std::vector<FDBEntry> fdb;
};

// Normalised MAC → the port on which it was learnt together with the fewest other devices. Linear in
// the number of forwarding entries.
std::unordered_map<std::string, UniFi::PortLocation> portMap(const std::vector<SwitchSnapshot>& switches);
// Normalised MAC → name: each switch's own, then its LLDP neighbours'; later entries win.
std::unordered_map<std::string, std::string> nameMap(const std::vector<SwitchSnapshot>& switches);
// An M4250, M4300, M4350 or M4500 Bonjour service name.
bool looksLikeAVLine(std::string_view serviceName);
// The ports of the entries (learnt or not) whose MAC is one of `macs` (normalised).
std::set<std::int64_t> ports(const std::unordered_set<std::string>& leadingTo, const std::vector<FDBEntry>& fdb);

}  // namespace Netgear
