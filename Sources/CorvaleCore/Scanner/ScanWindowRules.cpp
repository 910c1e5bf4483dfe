#include "Scanner/ScanWindowRules.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "Foundation/IPv4.h"
#include "Foundation/Text.h"
#include "Scanner/SubnetScan.h"

namespace ScanWindowRules {

namespace {

// The text, lower-cased, holds the query (lower-cased by the caller).
bool matches(std::string_view text, const std::string& query) {
    return Text::lowercasedUnicode(text).find(query) != std::string::npos;
}

}  // namespace

std::string groupedDefault(long long value) {
    const std::string digits = Text::formatInt(value);
    const std::size_t sign = digits.starts_with('-') ? 1 : 0;
    std::string out = digits.substr(0, sign);
    const std::size_t count = digits.size() - sign;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) out += ',';
        out += digits[sign + i];
    }
    return out;
}

std::string duration(int count) { return Text::formatInt(SubnetScan::estimatedSeconds(count)) + " s"; }

std::string rangeLabel(int count, const Grouping& group, bool sends) {
    if (count <= 0) return "invalid range (max " + group(SubnetScan::maxHosts) + ", a /16)";
    // From this size on the scanner sweeps, and the wait is long enough to be worth stating.
    if (count <= 4096 || !sends) return group(count) + " addresses";
    return group(count) + " addresses · about " + duration(count);
}

std::string wholeSubnetButton(int wholeCount, const Grouping& group, bool sends) {
    if (!sends) return "Scan whole subnet (" + group(wholeCount) + " addresses)";
    return "Scan whole subnet (" + group(wholeCount) + " addresses, " + duration(wholeCount) + ")";
}

std::optional<std::string> usableIP(const ServiceInfo* service) {
    if (!service) return std::nullopt;
    const auto kind = service->state().kind;
    if (kind != LinkState::Kind::connected && kind != LinkState::Kind::selfAssigned) return std::nullopt;
    if (!service->config) return std::nullopt;
    return service->config->ip;
}

std::string subtitle(std::string_view serviceName, const ServiceInfo* service) {
    if (!service) return std::string(serviceName);
    const auto& config = service->config;
    const std::string address = config && config->ip ? *config->ip : "no IP";
    std::string suffix;
    if (config && config->subnet) {
        if (const auto mask = IPv4::parse(*config->subnet)) {
            const std::uint32_t m = *mask;
            // One run of one-bits from the top; unsigned wrap makes 0.0.0.0 pass as /0.
            if (((m - 1u) | m) == 0xFFFFFFFFu) suffix = "/" + Text::formatInt(std::popcount(m));
        }
    }
    return std::string(serviceName) + " · " + service->device.value_or("") + " · this Mac " + address + suffix;
}

std::string noAddressWarning(std::string_view serviceName) {
    return std::string(serviceName) +
           " has no usable IP address — devices that need ARP replies to a matching subnet may not show up.";
}

std::string scanButtonLabel(const ScanPhase& phase) {
    return phase.kind == ScanPhase::Kind::idle ? "Scan" : "Scan Again";
}

bool scanEnabled(int rangeCount, const ScanPhase& phase, bool serviceFound, bool serviceHasDevice) {
    return rangeCount > 0 && !phase.busy() && serviceFound && serviceHasDevice;
}

Progress progress(const ScanPhase& phase, int found) {
    Progress out;
    switch (phase.kind) {
    case ScanPhase::Kind::scanning:
        out.determinate = true;
        out.value = phase.done;
        out.maximum = std::max(phase.total, 1);
        out.text = "Probing " + Text::formatInt(phase.done) + " of " + Text::formatInt(phase.total) + " · " +
                   Text::formatInt(found) + " found";
        break;
    case ScanPhase::Kind::checkingWeb: out.text = "Checking web pages…"; break;
    default: out.text = "Looking for control protocols…"; break;
    }
    return out;
}

std::string placeholder(const ScanPhase& phase, std::string_view lastRange, bool sentNothing) {
    if (phase.busy()) return "Devices appear here as they answer.";
    if (phase.kind == ScanPhase::Kind::idle)
        return "Pings every address and asks the network who's there — catches devices that ignore ping too. "
               "No password needed.";
    if (sentNothing) return "Nothing was sent to " + std::string(lastRange) + ", so no device could answer.";
    return "No devices answered in " + std::string(lastRange) + ".";
}

std::string searchCount(int shown, int total) { return Text::formatInt(shown) + " of " + Text::formatInt(total); }

std::vector<ScannedDevice> filter(const std::vector<ScannedDevice>& devices, std::string_view query,
                                  const SwitchPortLookup::Maps& maps) {
    const std::string q = Text::lowercasedUnicode(Text::trimmed(query));
    if (q.empty()) return devices;
    std::vector<ScannedDevice> out;
    for (const auto& device : devices) {
        bool hit = matches(device.ip, q) || matches(device.mac.value_or(""), q) ||
                   matches(device.vendor.value_or(""), q);
        if (!hit) {
            const auto location = SwitchPortLookup::portLocation(maps, device.mac);
            hit = location && matches(location->location.switchName, q);
        }
        if (!hit) {
            const auto name = SwitchPortLookup::clientName(maps, device.mac);
            hit = name && matches(*name, q);
        }
        if (!hit)
            hit = std::any_of(device.controls.begin(), device.controls.end(),
                              [&](const ControlMatch& match) { return matches(match.protocolName, q); });
        if (hit) out.push_back(device);
    }
    return out;
}

std::optional<RangeHook> rangeHook(std::string_view value) {
    std::vector<std::string> pieces;
    for (auto& piece : Text::split(value, "-"))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    if (pieces.size() != 2) return std::nullopt;
    return RangeHook{pieces[0], pieces[1]};
}

std::string powerCycleTitle(std::string_view switchName, long long port) {
    return "Power-cycle PoE on " + std::string(switchName) + " port " + Text::formatInt(port) + "?";
}

std::string powerCycleMessage(std::string_view ip) {
    return std::string(ip) + " and anything else powered from this port will lose power briefly and restart.";
}

}  // namespace ScanWindowRules
