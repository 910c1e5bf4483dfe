#pragma once
// The scan window's derived texts and rules: range label, subtitle, progress strip, Scan button,
// placeholder, search filter and the environment hooks. Pure.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Interfaces/ServiceInfo.h"
#include "Scanner/ScanPhase.h"
#include "Scanner/ScannedDevice.h"
#include "Scanner/SwitchPortLookup.h"

namespace ScanWindowRules {

// Writes a count with the user's digit grouping; `groupedDefault` groups with commas.
using Grouping = std::function<std::string(long long)>;
std::string groupedDefault(long long value);

// "<s> s": the estimated scan time, at least 1 second.
std::string duration(int count);
// "invalid range (max 65,536, a /16)" for 0, "<n> addresses" up to 4,096, then
// "<n> addresses · about <duration>". A scan that sends nothing (its interface is not on this computer)
// takes no time worth stating: "<n> addresses".
std::string rangeLabel(int count, const Grouping& group = groupedDefault, bool sends = true);
// "Scan whole subnet (<count> addresses, <duration>)"; without the duration for a scan that sends nothing.
std::string wholeSubnetButton(int wholeCount, const Grouping& group = groupedDefault, bool sends = true);

// The service's usable address: its current address while it is connected or self-assigned.
std::optional<std::string> usableIP(const ServiceInfo* service);
// "<service> · <device> · this Mac <address>/<prefix>", or the name alone when there is no such service.
std::string subtitle(std::string_view serviceName, const ServiceInfo* service);
// "<service> has no usable IP address — devices that need ARP replies to a matching subnet may not show up."
std::string noAddressWarning(std::string_view serviceName);

// "Scan" while idle, "Scan Again" otherwise.
std::string scanButtonLabel(const ScanPhase& phase);
// A valid range, a scanner at rest, and a service with an interface.
bool scanEnabled(int rangeCount, const ScanPhase& phase, bool serviceFound, bool serviceHasDevice);

struct Progress {
    bool determinate = false;
    int value = 0;
    int maximum = 1;
    std::string text;
    bool operator==(const Progress&) const = default;
};
// The strip under the controls; `found` counts the rows that are not offline.
Progress progress(const ScanPhase& phase, int found);

// What the window shows while it has no rows at all. `sentNothing`: the latest scan sent nothing (its
// interface is not on this computer), so silence says nothing about the devices.
std::string placeholder(const ScanPhase& phase, std::string_view lastRange, bool sentNothing = false);
// "<shown> of <total>" beside a non-empty search.
std::string searchCount(int shown, int total);

// The rows a search leaves, in the scanner's order. The query is trimmed of spaces and tabs and compared
// lower-cased with the address, MAC, maker, switch name, client name and control protocol names.
std::vector<ScannedDevice> filter(const std::vector<ScannedDevice>& devices, std::string_view query,
                                  const SwitchPortLookup::Maps& maps);

// The "CORVALE_SCAN_RANGE" hook: exactly two non-empty pieces between hyphens, taken as they stand.
struct RangeHook {
    std::string start;
    std::string end;
    bool operator==(const RangeHook&) const = default;
};
std::optional<RangeHook> rangeHook(std::string_view value);

// The power-cycle confirmation: "Power-cycle PoE on <switch> port <port>?" and its message.
std::string powerCycleTitle(std::string_view switchName, long long port);
std::string powerCycleMessage(std::string_view ip);

}  // namespace ScanWindowRules
