#include "BridgeCheck/DanteRow.h"

#include <algorithm>
#include <set>

#include "Foundation/IPv4.h"

DanteRow::Clock DanteRow::clockOf(const PTP::Heard& heard, PTP::Time now) {
    return heard.lastSync && now - *heard.lastSync < leaderWindow ? Clock::leader : Clock::follower;
}

std::vector<DanteRow> DanteRow::rows(const std::vector<DanteDevice>& devices,
                                     const std::map<std::string, PTP::Heard>& heard, PTP::Time now,
                                     const VendorLookup& vendor) {
    const auto makerOf = [&](const std::string& mac) { return vendor ? vendor(mac) : std::nullopt; };
    std::vector<DanteRow> out;
    std::set<std::string> matched;
    for (const auto& device : devices) {
        DanteRow row{"n:" + device.name, device.name, device.ipv4, device.ipv6Only, device.vendor, device.mac,
                     device.heardOn, Clock::unknown, true};
        if (device.ipv4) {
            if (const auto it = heard.find(*device.ipv4); it != heard.end()) {
                row.clock = clockOf(it->second, now);
                if (!device.mac && it->second.mac) {
                    row.mac = it->second.mac;
                    row.vendor = makerOf(*it->second.mac);
                }
                matched.insert(*device.ipv4);
            }
        }
        out.push_back(std::move(row));
    }

    std::vector<const PTP::Heard*> senders;
    for (const auto& [ip, entry] : heard) senders.push_back(&entry);
    std::stable_sort(senders.begin(), senders.end(), [](const PTP::Heard* a, const PTP::Heard* b) {
        return IPv4::parse(a->ip).value_or(0) < IPv4::parse(b->ip).value_or(0);
    });
    for (const PTP::Heard* entry : senders) {
        if (matched.contains(entry->ip)) continue;
        out.push_back(DanteRow{"p:" + entry->ip, std::nullopt, entry->ip, false,
                               entry->mac ? makerOf(*entry->mac) : std::nullopt, entry->mac, {},
                               clockOf(*entry, now), false});
    }
    return out;
}
