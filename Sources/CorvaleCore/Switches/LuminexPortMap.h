#pragma once
// Where each device is plugged in across the polled GigaCores, and the names of the switches and
// their LLDP neighbours.
#include <string>
#include <unordered_map>
#include <vector>

#include "Switches/LuminexSnapshot.h"
#include "Switches/PortLocation.h"

namespace Luminex {

// MAC key → the port on which it was learnt together with the fewest other devices; never a port
// leading to another listed switch. Linear in the number of MAC table entries.
std::unordered_map<std::string, UniFi::PortLocation> portMap(const std::vector<Snapshot>& snapshots);
// MAC key → name: each switch's own, then its LLDP neighbours'; later entries win.
std::unordered_map<std::string, std::string> nameMap(const std::vector<Snapshot>& snapshots);

}  // namespace Luminex
