#pragma once
// What the bridge check sheet shows, as plain values: the services offered for comparison, the countdown,
// the verdict banner, the interface section headings and the device rows of each section.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BridgeCheck/BridgeFinding.h"
#include "BridgeCheck/PortReport.h"
#include "Interfaces/ServiceInfo.h"

namespace BridgeSheet {

// From the start of a run to the end the countdown counts towards.
inline constexpr double countdownSpan = 16.5;

// The services offered under "Compare with": every service but `serviceName` that has a device, is
// enabled and is not adapter-missing, disabled or inactive, in the given order.
std::vector<ServiceInfo> candidates(const std::vector<ServiceInfo>& services, const std::string& serviceName);
// "Name — short status".
std::string candidateTitle(const ServiceInfo& service);
// The explanation under the picker, for one interface or two.
std::string explanation(bool comparing);

// The progress bar's filled share and the line under it, for the seconds left (0 when negative).
double countdownProgress(double remaining);
std::string countdownText(double remaining);

struct Banner {
    std::string text;
    std::string symbol;  // the system symbol's name
    BridgeFinding::Level level;
    bool operator==(const Banner&) const = default;
};
Banner verdict(BridgeFinding::Level overall, std::size_t portCount);
std::string levelSymbol(BridgeFinding::Level level);

// "Name (device) — n packets, n devices, n subnets"
std::string sectionHeading(const std::string& name, const std::string& device, const PortReport& report);
// "Subnets: …" with the self-assigned block last; nothing when the report has no subnet at all.
std::optional<std::string> subnetsLine(const PortReport& report);

struct DeviceRow {
    std::string mac;
    std::string ips;     // the addresses in text order, joined with ", "
    std::string vendor;  // the maker, or "Unknown maker"
    bool ptp = false;
    bool operator==(const DeviceRow&) const = default;
};
// One row per device of the report, ordered by maker, then MAC address.
std::vector<DeviceRow> deviceRows(const PortReport& report,
                                  const std::function<std::optional<std::string>(const std::string&)>& vendor);

}  // namespace BridgeSheet
