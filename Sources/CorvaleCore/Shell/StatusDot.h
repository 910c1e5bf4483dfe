#pragma once
// How a network service's state reads everywhere it is named: the short phrase of a list subtitle, the
// long phrase of a detail pane or tooltip, and the coloured dot with its tooltip.
#include <string>

#include "Interfaces/ServiceInfo.h"

namespace ServiceStatus {

// A VLAN interface by its device name ("vlan0"); the prefix test is exact and case-sensitive.
bool isVLANDevice(const ServiceInfo& info);
std::string shortStatus(const ServiceInfo& info);
// With " · " and the link speed appended when one is known, except for the states without a link.
std::string longStatus(const ServiceInfo& info);

}  // namespace ServiceStatus

struct StatusDot {
    // Filled circles in a state colour, or the dashed ring of an adapter that is not plugged in.
    enum class Look { green, orange, yellow, red, grey, dashedRing };

    Look look = Look::grey;
    std::string tooltip;

    static StatusDot of(const ServiceInfo& info);

    bool operator==(const StatusDot&) const = default;
};
