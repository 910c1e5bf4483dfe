#include "BridgeCheck/BridgeVerdict.h"

#include <algorithm>

#include "Foundation/Text.h"

namespace BridgeVerdict {
namespace {

using Level = BridgeFinding::Level;

std::string number(long long n) { return Text::formatInt(n); }
std::string plural(long long n) { return n == 1 ? "" : "s"; }

std::optional<std::string> lookUp(const VendorLookup& vendor, const std::string& mac) {
    return vendor ? vendor(mac) : std::nullopt;
}

// "address (maker)" per pair, the MAC itself standing in for an unknown maker; sorted as text.
std::string addressList(const std::vector<std::pair<std::string, std::string>>& addressAndMAC,
                        const VendorLookup& vendor) {
    std::vector<std::string> entries;
    for (const auto& [address, mac] : addressAndMAC)
        entries.push_back(address + " (" + lookUp(vendor, mac).value_or(mac) + ")");
    std::sort(entries.begin(), entries.end());
    return Text::joined(entries, ", ");
}

}  // namespace

std::vector<BridgeFinding> findings(const PortReport& report, const std::string& portName, const VendorLookup& vendor) {
    const std::string& p = portName;
    if (report.frameCount == 0)
        return {{Level::info, "No traffic heard on " + p,
                 "Nothing arrived during the capture \u2014 check the cable, link, and that devices are powered."}};

    std::vector<BridgeFinding> out;
    if (!report.ptpSources.empty()) {
        const auto n = static_cast<long long>(report.ptpSources.size());
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& [mac, address] : report.ptpSources) pairs.emplace_back(address, mac);
        out.push_back({Level::warning, "Dante / AES67 clock traffic on " + p,
                       "PTP clock messages from " + number(n) + " device" + plural(n) + ": " +
                           addressList(pairs, vendor) + ". If " + p +
                           " shouldn't carry audio-network traffic, another network may be bridged onto it."});
    } else if (report.danteSignals > 0) {
        const long long n = report.danteSignals;
        out.push_back({Level::info, "Dante devices advertising on " + p,
                       number(n) + " Dante discovery/control packet" + plural(n) + " seen."});
    }

    std::vector<std::string> subnets;
    for (const auto& [key, count] : report.subnets)
        if (count > 0) subnets.push_back(key);  // the map keeps them in text order
    if (subnets.size() >= 2)
        out.push_back({Level::warning, number(static_cast<long long>(subnets.size())) + " subnets talking on one wire",
                       "Devices from " + Text::joined(subnets, ", ") + " are all on " + p +
                           ". Fine if intended \u2014 otherwise two networks may be joined."});

    if (report.dhcpServers.size() >= 2) {
        std::vector<std::pair<std::string, std::string>> pairs(report.dhcpServers.begin(), report.dhcpServers.end());
        out.push_back({Level::warning, number(static_cast<long long>(pairs.size())) + " DHCP servers answering",
                       addressList(pairs, vendor) + ". Two networks with their own DHCP servers are probably bridged."});
    }

    if (report.duplicateBroadcasts >= 3)
        out.push_back({Level::warning, "Duplicate broadcasts (possible loop)",
                       number(report.duplicateBroadcasts) +
                           " broadcasts arrived twice within 5 ms \u2014 typical when a device bridges two ports that "
                           "both lead to the same switch."});

    if (!report.vlanTags.empty()) {
        std::vector<std::string> tags;
        for (const long long tag : report.vlanTags) tags.push_back(number(tag));  // ascending, as the set keeps them
        out.push_back({Level::info, "Tagged VLAN traffic on " + p,
                       "802.1Q tags seen: " + Text::joined(tags, ", ") + ". This port is on a trunk."});
    }
    return out;
}

std::vector<BridgeFinding> compare(const PortReport& a, const std::string& nameA, const std::optional<std::string>& ipA,
                                   const PortReport& b, const std::string& nameB, const std::optional<std::string>& ipB,
                                   const VendorLookup& vendor) {
    const auto heardFrom = [](const PortReport& report, const std::optional<std::string>& ip) {
        if (!ip) return false;
        const auto it = report.markersFrom.find(*ip);
        return it != report.markersFrom.end() && it->second > 0;
    };
    const bool aToB = heardFrom(b, ipA);
    const bool bToA = heardFrom(a, ipB);

    std::vector<BridgeFinding> out;
    if (aToB || bToA) {
        const std::string direction = aToB && bToA ? "in both directions"
                                      : aToB       ? "from " + nameA + " to " + nameB
                                                   : "from " + nameB + " to " + nameA;
        out.push_back({Level::bridged, "Bridged: " + nameA + " and " + nameB + " are the same network",
                       "A test broadcast crossed " + direction +
                           ". Something is joining these two networks at layer 2."});
    }

    std::vector<std::string> shared;  // in text order, as both maps keep their keys
    for (const auto& [mac, addresses] : a.devices)
        if (b.devices.contains(mac)) shared.push_back(mac);
    const auto n = static_cast<long long>(shared.size());
    if (n > 0) {
        std::vector<std::string> entries;
        for (size_t i = 0; i < shared.size() && i < 8; ++i) {
            const std::string& mac = shared[i];
            std::set<std::string> addresses = a.devices.at(mac);
            addresses.insert(b.devices.at(mac).begin(), b.devices.at(mac).end());
            std::string entry = lookUp(vendor, mac).value_or("Unknown maker") + " " + mac;
            if (!addresses.empty())
                entry += " (" + Text::joined(std::vector<std::string>(addresses.begin(), addresses.end()), ", ") + ")";
            entries.push_back(std::move(entry));
        }
        out.push_back({Level::bridged, number(n) + " device" + plural(n) + " seen on both " + nameA + " and " + nameB,
                       "The same hardware address is talking on both networks: " + Text::joined(entries, "; ") +
                           ". If it's one device, it's the likely bridge."});
    } else if (ipA && ipB && out.empty() && a.frameCount >= 1 && b.frameCount >= 1) {
        out.push_back({Level::info, nameA + " and " + nameB + " look separate",
                       "Test broadcasts didn't cross and no device appeared on both."});
    }
    return out;
}

BridgeFinding::Level overall(const std::vector<BridgeFinding>& findings) {
    Level level = Level::info;
    for (const auto& finding : findings) level = std::max(level, finding.level);
    return level;
}

}  // namespace BridgeVerdict
