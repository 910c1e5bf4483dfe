#pragma once
// Where each MAC address of a UniFi site is plugged in, joining the integration API's devices and
// clients with the classic API's stations and devices; and the names to show for MAC addresses.
#include <string>
#include <unordered_map>
#include <vector>

#include "Switches/PortLocation.h"
#include "Switches/UniFi.h"
#include "Switches/UniFiClassic.h"

namespace UniFi {

// Normalised MAC → location. Entries from clients and stations win over devices' own uplinks.
std::unordered_map<std::string, PortLocation> portMap(const std::vector<Device>& devices,
                                                      const std::vector<Client>& clients,
                                                      const std::vector<LegacyStation>& stations,
                                                      const std::vector<LegacyDevice>& legacyDevices);

// Normalised MAC → name: clients with a name, then devices' display names (devices win).
std::unordered_map<std::string, std::string> nameMap(const std::vector<Device>& devices,
                                                     const std::vector<Client>& clients);

}  // namespace UniFi
