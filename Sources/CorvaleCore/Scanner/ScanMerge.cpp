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
        ScannedDevice row(update.ip, update.mac, std::move(vendor), update.pingMs, std::nullopt, context.now,
                          context.steadyNow);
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
            changes.insertedAt.push_back(write);
        }
        std::reverse(changes.insertedAt.begin(), changes.insertedAt.end());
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
    std::vector<ScannedDevice> rows;
    rows.reserve(findings.size());
    for (const auto& [ip, finding] : findings) rows.push_back(finding);
    SlicedMerge whole(std::move(rows), addedLive, context);
    whole.step(devices, findings.size());
    return whole.takeFresh();
}

SlicedMerge::SlicedMerge(std::vector<ScannedDevice> findings, std::unordered_set<std::string> addedLive, Context context)
    : m_findings(std::move(findings)), m_addedLive(std::move(addedLive)), m_context(std::move(context)) {
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const ScannedDevice& a, const ScannedDevice& b) {
        return SubnetScan::sortKey(a.ip) < SubnetScan::sortKey(b.ip);
    });
}

SlicedMerge::Step SlicedMerge::step(std::vector<ScannedDevice>& devices, std::size_t count) {
    Step result;
    if (m_done) return result;

    // The findings of this slice, up to where the address value changes; the rows below that value. The
    // last slice takes every row left.
    std::size_t findingsEnd = m_nextFinding + std::min(std::max<std::size_t>(count, 1), m_findings.size() - m_nextFinding);
    while (findingsEnd < m_findings.size() && findingsEnd > m_nextFinding &&
           SubnetScan::sortKey(m_findings[findingsEnd].ip) == SubnetScan::sortKey(m_findings[findingsEnd - 1].ip))
        ++findingsEnd;
    const bool last = findingsEnd == m_findings.size();
    const std::uint32_t limit = last ? 0 : SubnetScan::sortKey(m_findings[findingsEnd].ip);
    std::size_t rowsEnd = m_nextRow;
    while (rowsEnd < devices.size() && (last || SubnetScan::sortKey(devices[rowsEnd].ip) < limit)) ++rowsEnd;

    // The slice's known rows (those added live during this run count as new), by address.
    std::unordered_map<std::string, ScannedDevice> known;
    known.reserve(rowsEnd - m_nextRow + findingsEnd - m_nextFinding);
    for (std::size_t i = m_nextRow; i < rowsEnd; ++i)
        if (!m_addedLive.contains(devices[i].ip)) known.emplace(devices[i].ip, devices[i]);

    std::unordered_set<std::string> found;
    for (std::size_t f = m_nextFinding; f < findingsEnd; ++f) {
        const ScannedDevice& finding = m_findings[f];
        found.insert(finding.ip);
        const auto it = known.find(finding.ip);
        if (it == known.end()) {
            ScannedDevice row = finding;
            row.firstSeen = m_context.now;
            row.lastSeen = m_context.now;
            row.lastSeenSteady = m_context.steadyNow;
            row.isNew = m_context.cycles > 0;
            row.everPinged = finding.pingMs.has_value();
            row.offline = false;
            row.controls.clear();
            known.emplace(finding.ip, std::move(row));
            m_fresh.insert(finding.ip);
            continue;
        }
        ScannedDevice& row = it->second;
        row.pingMs = finding.pingMs;
        if (finding.mac) {
            row.mac = finding.mac;
            row.vendor = finding.vendor;
        }
        if (finding.pingMs) {
            row.lastSeen = m_context.now;
            row.lastSeenSteady = m_context.steadyNow;
            row.offline = false;
            row.everPinged = true;
        } else if (!row.everPinged) {
            // Only ever seen in the ARP table: being listed there counts as seen.
            row.lastSeen = m_context.now;
            row.lastSeenSteady = m_context.steadyNow;
            row.offline = false;
        } else {
            row.offline = true;
        }
        row.isNew = false;
    }
    for (auto& [ip, row] : known) {
        if (found.contains(ip)) continue;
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

    // The same addresses in the same places: the rows change in place. Otherwise the slice is replaced.
    const std::size_t oldCount = rowsEnd - m_nextRow;
    bool samePlaces = keyed.size() == oldCount;
    for (std::size_t k = 0; samePlaces && k < oldCount; ++k) samePlaces = keyed[k].second.ip == devices[m_nextRow + k].ip;
    if (samePlaces) {
        for (std::size_t k = 0; k < oldCount; ++k) {
            ScannedDevice& shown = devices[m_nextRow + k];
            if (shown == keyed[k].second) continue;
            shown = std::move(keyed[k].second);
            result.updated.push_back(m_nextRow + k);
        }
    } else {
        const auto first = devices.begin() + static_cast<std::ptrdiff_t>(m_nextRow);
        devices.erase(first, first + static_cast<std::ptrdiff_t>(oldCount));
        std::vector<ScannedDevice> slice;
        slice.reserve(keyed.size());
        for (auto& [key, row] : keyed) slice.push_back(std::move(row));
        devices.insert(devices.begin() + static_cast<std::ptrdiff_t>(m_nextRow), std::make_move_iterator(slice.begin()),
                       std::make_move_iterator(slice.end()));
        result.reordered = true;
    }
    m_nextRow += keyed.size();
    m_nextFinding = findingsEnd;
    m_done = last;
    return result;
}

}  // namespace ScanMerge
