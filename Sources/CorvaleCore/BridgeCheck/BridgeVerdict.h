#pragma once
// Turns port reports into findings: what one port heard that hints at a second network, and whether two
// ports are joined (a test broadcast crossed, or one hardware address talks on both).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BridgeCheck/BridgeFinding.h"
#include "BridgeCheck/PortReport.h"

namespace BridgeVerdict {

// MAC address text to maker name, or nothing.
using VendorLookup = std::function<std::optional<std::string>(const std::string&)>;

// The findings of one port, at most one per kind, in a fixed order; a port that heard nothing gets
// only the no-traffic finding.
std::vector<BridgeFinding> findings(const PortReport& report, const std::string& portName, const VendorLookup& vendor);

// The findings about two ports. `ipA` and `ipB` are the addresses their test broadcasts left from.
std::vector<BridgeFinding> compare(const PortReport& a, const std::string& nameA, const std::optional<std::string>& ipA,
                                   const PortReport& b, const std::string& nameB, const std::optional<std::string>& ipB,
                                   const VendorLookup& vendor);

// The highest level among the findings; `info` for none.
BridgeFinding::Level overall(const std::vector<BridgeFinding>& findings);

}  // namespace BridgeVerdict
