#include "Scanner/ScanMerge.h"

#include <algorithm>
#include <unordered_map>

#include "Scanner/SubnetScan.h"

namespace ScanMerge {
namespace {

// The row with exactly this address text, found by its sort key.
std::optional<std::size_t> find(const std::vector<ScannedDevice>& devices, const std::string& ip, std::uint32_t key) {
    auto it = std::lower_bound(devices.begin(), devices.end(), key, [](const ScannedDevice& row, std::uint32_t k) {
        return SubnetScan::sortKey(row.ip) < k;
    });
    for (; it != devices.end() && SubnetScan::sortKey(it->ip) == key; ++it)
        if (it->ip == ip) return std::size_t(it - devices.begin());
    return std::nullopt;
}

void applyToExisting(ScannedDevice& row, const LiveUpdate& update, const Context& context) {
    if (update.pingMs) {
        row.pingMs = update.pingMs;
        row.offline = false;
    }
    if (update.mac && !row.mac) {
        row.mac = update.mac;
        row.vendor = context.vendorOf ? context.vendorOf(*update.mac) : std::nullopt;
    }
}

}  // namespace

Changes showLive(std::vector<ScannedDevice>& devices, const std::vector<LiveUpdate>& updates,
                 std::unordered_set<std::string>& added, const Context& context) {
    Changes changes;
    std::vector<std::string> changedIPs;
    // New rows of this batch, in the order they were made; a later update of the same address in the batch
    // updates its new row.
    std::vector<ScannedDevice> fresh;
    std::unordered_map<std::string, std::size_t> freshIndex;

    for (const auto& update : updates) {
        if (const auto at = find(devices, update.ip, SubnetScan::sortKey(update.ip))) {
            applyToExisting(devices[*at], update, context);
            changedIPs.push_back(update.ip);
            continue;
        }
        if (const auto it = freshIndex.find(update.ip); it != freshIndex.end()) {
            applyToExisting(fresh[it->second], update, context);
            continue;
        }
        std::optional<std::string> vendor;
        if (update.mac && context.vendorOf) vendor = context.vendorOf(*update.mac);
        ScannedDevice row(update.ip, update.mac, std::move(vendor), update.pingMs, std::nullopt, context.now);
        row.isNew = context.cycles > 0;
        row.everPinged = update.pingMs.has_value();
        freshIndex.emplace(update.ip, fresh.size());
        fresh.push_back(std::move(row));
        added.insert(update.ip);
    }

    if (!fresh.empty()) {
        // A stable merge from the back, in place: existing rows stay ahead of new ones with the same key, and
        // only rows after the first insertion point move, so replies in address order (a sweep's) only append.
        std::vector<std::pair<std::uint32_t, std::size_t>> order;
        order.reserve(fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) order.emplace_back(SubnetScan::sortKey(fresh[i].ip), i);
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        const std::size_t oldCount = devices.size();
        devices.resize(oldCount + fresh.size());
        std::size_t write = devices.size();
        std::size_t oldLeft = oldCount;
        for (std::size_t j = order.size(); j-- > 0;) {
            while (oldLeft > 0 && SubnetScan::sortKey(devices[oldLeft - 1].ip) > order[j].first)
                devices[--write] = std::move(devices[--oldLeft]);
            devices[--write] = std::move(fresh[order[j].second]);
        }
        changes.inserted = true;
    }

    for (const auto& ip : changedIPs)
        if (const auto at = find(devices, ip, SubnetScan::sortKey(ip))) changes.updated.push_back(*at);
    std::sort(changes.updated.begin(), changes.updated.end());
    changes.updated.erase(std::unique(changes.updated.begin(), changes.updated.end()), changes.updated.end());
    return changes;
}

std::unordered_set<std::string> merge(std::vector<ScannedDevice>& devices,
                                      const std::map<std::string, ScannedDevice>& findings,
                                      const std::unordered_set<std::string>& addedLive, const Context& context) {
    std::unordered_map<std::string, ScannedDevice> known;
    known.reserve(devices.size() + findings.size());
    for (auto& row : devices) {
        if (addedLive.contains(row.ip)) continue;  // added during this run: counts as new
        known.emplace(row.ip, std::move(row));
    }

    std::unordered_set<std::string> result;
    for (const auto& [ip, finding] : findings) {
        const auto it = known.find(ip);
        if (it == known.end()) {
            ScannedDevice row = finding;
            row.firstSeen = context.now;
            row.lastSeen = context.now;
            row.isNew = context.cycles > 0;
            row.everPinged = finding.pingMs.has_value();
            row.offline = false;
            row.controls.clear();
            known.emplace(ip, std::move(row));
            result.insert(ip);
            continue;
        }
        ScannedDevice& row = it->second;
        row.pingMs = finding.pingMs;
        if (finding.mac) {
            row.mac = finding.mac;
            row.vendor = finding.vendor;
        }
        if (finding.pingMs) {
            row.lastSeen = context.now;
            row.offline = false;
            row.everPinged = true;
        } else if (!row.everPinged) {
            // Only ever seen in the ARP table: being listed there counts as seen.
            row.lastSeen = context.now;
            row.offline = false;
        } else {
            row.offline = true;
        }
        row.isNew = false;
    }

    for (auto& [ip, row] : known) {
        if (findings.contains(ip)) continue;
        row.offline = true;
        row.isNew = false;
    }

    std::vector<std::pair<std::uint32_t, ScannedDevice>> keyed;
    keyed.reserve(known.size());
    for (auto& [ip, row] : known) keyed.emplace_back(SubnetScan::sortKey(ip), std::move(row));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.ip < b.second.ip;  // texts that are not addresses: a fixed order
    });
    devices.clear();
    devices.reserve(keyed.size());
    for (auto& [key, row] : keyed) devices.push_back(std::move(row));
    return result;
}

}  // namespace ScanMerge
