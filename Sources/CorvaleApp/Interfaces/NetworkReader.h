#pragma once
// One picture of the Mac's network state, read from its tools: the services with their IPv4 settings and
// interface details, the VLANs, the VLAN-capable devices, the service order and the Internet device.
// Every call starts new processes, several at a time (the reads are independent), and blocks until all
// have ended; nothing is cached. The result does not depend on the order in which the tools finish.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Interfaces/ServiceInfo.h"
#include "Interfaces/VLAN.h"

namespace NetworkReader {

struct Snapshot {
    std::vector<ServiceInfo> services;
    std::vector<VLANInfo> vlans;
    std::set<std::string> vlanCapable;
    std::vector<std::string> serviceOrder;
    std::optional<std::string> internetDevice;  // the device of the default route

    bool operator==(const Snapshot&) const = default;
};

// Every service in listing order. Only an enabled service is read further: its settings and DNS servers,
// and its interface when the order listing gives it a device.
std::vector<ServiceInfo> readAll();
Snapshot snapshot();

}  // namespace NetworkReader
