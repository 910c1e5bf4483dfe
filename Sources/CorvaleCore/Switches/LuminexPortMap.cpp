#include "Switches/LuminexPortMap.h"

#include <string_view>
#include <unordered_set>

namespace Luminex {

namespace {

struct Candidate {
    size_t count = 0;
    UniFi::PortLocation location;
};

}  // namespace

std::unordered_map<std::string, UniFi::PortLocation> portMap(const std::vector<Snapshot>& snapshots) {
    std::unordered_set<std::string> own;
    for (const auto& s : snapshots) own.insert(s.mac);

    std::unordered_map<std::string, Candidate> candidates;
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
            const auto existing = candidates.find(e->mac);
            if (existing != candidates.end() && existing->second.count <= count) continue;

            UniFi::PortLocation location;
            location.switchName = s.name;
            location.switchDeviceID = s.mac;
            location.port = e->port;
            location.wireless = false;
            if (const auto it = portByID.find(e->port); it != portByID.end()) {
                const Port& port = *it->second;
                location.portName = port.legend;
                location.up = port.linkUp();
                location.speedMbps = port.speedMbps();
            }
            if (const auto it = poeByID.find(e->port); it != poeByID.end()) {
                const PoEPort& poe = *it->second;
                const std::string indication = poe.indication.value_or("");
                location.poeState = indication == "sourcing" ? "UP" : indication == "error" ? "LIMITED" : "DOWN";
                location.poeStandard = poe.pdClass;
                location.poeEnabled = poe.enabled;
                location.poeWatts = poe.watts();
            }
            candidates.insert_or_assign(e->mac, Candidate{count, std::move(location)});
        }
    }

    std::unordered_map<std::string, UniFi::PortLocation> out;
    out.reserve(candidates.size());
    for (auto& [mac, candidate] : candidates) out.emplace(mac, std::move(candidate.location));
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
