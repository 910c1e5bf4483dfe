#include "Switches/LuminexPortMap.h"

#include <unordered_set>

#include "Switches/PortChoice.h"

namespace Luminex {

namespace {

// A port a MAC may be placed on, with its records where the switch reported them.
struct Place {
    const Snapshot* snapshot = nullptr;
    std::int64_t port = 0;
    const Port* portRecord = nullptr;
    const PoEPort* poe = nullptr;
};

UniFi::PortLocation location(const Place& at) {
    auto location = UniFi::PortLocation::wired(at.snapshot->name, at.snapshot->mac, at.port);
    if (const Port* port = at.portRecord) {
        location.portName = port->legend;
        location.up = port->linkUp();
        location.speedMbps = port->speedMbps();
    }
    if (const PoEPort* poe = at.poe) {
        const std::string indication = poe->indication.value_or("");
        location.poeState = indication == "sourcing" ? "UP" : indication == "error" ? "LIMITED" : "DOWN";
        location.poeStandard = poe->pdClass;
        location.poeEnabled = poe->enabled;
        location.poeWatts = poe->watts();
    }
    return location;
}

template <class Record>
const Record* byID(const std::unordered_map<std::int64_t, const Record*>& records, std::int64_t id) {
    const auto found = records.find(id);
    return found == records.end() ? nullptr : found->second;
}

}  // namespace

std::unordered_map<std::string, UniFi::PortLocation> portMap(const std::vector<Snapshot>& snapshots) {
    PortChoice<Place> choice(snapshots);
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
            if (chassis && choice.listed(*chassis)) uplinks.insert(port);
        }
        choice.add(
            s.macTable, [](const MACEntry&) { return true; },
            [&](std::int64_t port) -> std::optional<Place> {
                if (uplinks.contains(port)) return std::nullopt;
                return Place{&s, port, byID(portByID, port), byID(poeByID, port)};
            });
    }
    return choice.map(location);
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
