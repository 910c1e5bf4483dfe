#include "Switches/LuminexPortMap.h"

#include <string_view>
#include <unordered_set>

namespace Luminex {

namespace {

// The port chosen so far for a MAC; its location is built once, at the end.
struct Candidate {
    size_t count = 0;
    const Snapshot* snapshot = nullptr;
    std::int64_t port = 0;
    const Port* portRecord = nullptr;
    const PoEPort* poe = nullptr;
};

UniFi::PortLocation location(const Candidate& c) {
    UniFi::PortLocation location;
    location.switchName = c.snapshot->name;
    location.switchDeviceID = c.snapshot->mac;
    location.port = c.port;
    location.wireless = false;
    if (const Port* port = c.portRecord) {
        location.portName = port->legend;
        location.up = port->linkUp();
        location.speedMbps = port->speedMbps();
    }
    if (const PoEPort* poe = c.poe) {
        const std::string indication = poe->indication.value_or("");
        location.poeState = indication == "sourcing" ? "UP" : indication == "error" ? "LIMITED" : "DOWN";
        location.poeStandard = poe->pdClass;
        location.poeEnabled = poe->enabled;
        location.poeWatts = poe->watts();
    }
    return location;
}

}  // namespace

std::unordered_map<std::string, UniFi::PortLocation> portMap(const std::vector<Snapshot>& snapshots) {
    std::unordered_set<std::string> own;
    for (const auto& s : snapshots) own.insert(s.mac);

    std::unordered_map<std::string_view, Candidate> candidates;  // keys point into the snapshots
    for (const auto& s : snapshots) {
        std::unordered_map<std::int64_t, const Port*> portByID;
        for (const auto& p : s.ports) portByID.emplace(p.id, &p);
        std::unordered_map<std::int64_t, const PoEPort*> poeByID;
        if (s.poe)
            for (const auto& p : s.poe->ports) poeByID.emplace(p.id, &p);
        // Ports whose LLDP neighbour is another listed switch.
        std::unordered_set<std::int64_t> uplinks;
        for (const auto& [port, neighbor] : s.neighbors) {
            if (!neighbor.chassisID) continue;
            const auto chassis = normalizeMAC(*neighbor.chassisID);
            if (chassis && own.contains(*chassis)) uplinks.insert(port);
        }

        std::vector<const MACEntry*> kept;
        kept.reserve(s.macTable.size());
        std::unordered_map<std::int64_t, std::unordered_set<std::string_view>> macsByPort;
        for (const auto& e : s.macTable) {
            if (own.contains(e.mac)) continue;
            kept.push_back(&e);
            macsByPort[e.port].insert(e.mac);
        }

        for (const MACEntry* e : kept) {
            if (uplinks.contains(e->port)) continue;
            const size_t count = macsByPort[e->port].size();
            const auto [it, added] = candidates.try_emplace(e->mac);
            if (!added && it->second.count <= count) continue;
            const auto portIt = portByID.find(e->port);
            const auto poeIt = poeByID.find(e->port);
            it->second = Candidate{count, &s, e->port, portIt == portByID.end() ? nullptr : portIt->second,
                                   poeIt == poeByID.end() ? nullptr : poeIt->second};
        }
    }

    std::unordered_map<std::string, UniFi::PortLocation> out;
    out.reserve(candidates.size());
    for (const auto& [mac, candidate] : candidates) out.emplace(std::string(mac), location(candidate));
    return out;
}

std::unordered_map<std::string, std::string> nameMap(const std::vector<Snapshot>& snapshots) {
    std::unordered_map<std::string, std::string> out;
    for (const auto& s : snapshots) {
        out[s.mac] = s.name;
        for (const auto& [port, neighbor] : s.neighbors) {
            if (!neighbor.chassisID || !neighbor.name) continue;
            if (const auto mac = normalizeMAC(*neighbor.chassisID)) out[*mac] = *neighbor.name;
        }
    }
    return out;
}

}  // namespace Luminex
