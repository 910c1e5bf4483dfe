#include "Switches/UniFiPortMap.h"

#include <unordered_set>

#include "Foundation/Text.h"
#include "Switches/MACAddress.h"

namespace UniFi {

namespace {

std::optional<std::string> normalized(const std::optional<std::string>& mac) {
    return mac ? normalizeMAC(*mac) : std::nullopt;
}

template <typename T, typename Key>
const T* lookup(const std::unordered_map<std::string, const T*>& table, const Key& key) {
    const auto it = table.find(key);
    return it == table.end() ? nullptr : it->second;
}

const Port* integrationPort(const Device* device, std::int64_t idx) {
    if (!device) return nullptr;
    for (const auto& p : device->ports)
        if (p.idx == idx) return &p;
    return nullptr;
}

const LegacyPort* classicPort(const LegacyDevice* device, std::int64_t idx) {
    if (!device) return nullptr;
    for (const auto& p : device->ports)
        if (p.idx == idx) return &p;
    return nullptr;
}

void fillFromIntegrationPort(PortLocation& location, const Port& port) {
    location.up = port.state && *port.state == "UP";
    location.speedMbps = port.speedMbps;
    if (port.poe) {
        location.poeState = port.poe->state;
        location.poeStandard = port.poe->standard;
        location.poeEnabled = port.poe->enabled;
    }
}

void fillPoEFromClassicPort(PortLocation& location, const LegacyPort& port) {
    if (!port.poeCapable) return;
    location.poeWatts = port.poeWatts;
    if (!location.poeEnabled) location.poeEnabled = port.poeEnabled;
}

}  // namespace

std::unordered_map<std::string, PortLocation> portMap(const std::vector<Device>& devices,
                                                      const std::vector<Client>& clients,
                                                      const std::vector<LegacyStation>& stations,
                                                      const std::vector<LegacyDevice>& legacyDevices) {
    // Lookup tables: the first element with a key wins.
    std::unordered_map<std::string, const Device*> byID;
    std::unordered_map<std::string, const Device*> byMAC;
    for (const auto& d : devices) {
        byID.emplace(d.id, &d);
        if (auto m = normalized(d.macAddress)) byMAC.emplace(*m, &d);
    }
    std::unordered_map<std::string, const LegacyDevice*> classicByMAC;
    for (const auto& d : legacyDevices) classicByMAC.emplace(d.mac, &d);
    std::unordered_map<std::string, const LegacyStation*> stationByMAC;
    for (const auto& s : stations) stationByMAC.emplace(s.mac, &s);

    // The first client of each normalised MAC; every one of them is a candidate, as is every station.
    std::unordered_map<std::string, const Client*> clientByMAC;
    std::vector<std::string> candidates;
    std::unordered_set<std::string> seen;
    for (const auto& c : clients) {
        auto m = normalized(c.macAddress);
        if (!m) continue;
        clientByMAC.emplace(*m, &c);
        if (seen.insert(*m).second) candidates.push_back(*m);
    }
    for (const auto& s : stations)
        if (seen.insert(s.mac).second) candidates.push_back(s.mac);

    const auto classicOf = [&](const Device* device) -> const LegacyDevice* {
        if (!device) return nullptr;
        const auto m = normalized(device->macAddress);
        return m ? lookup(classicByMAC, *m) : nullptr;
    };

    std::unordered_map<std::string, PortLocation> out;
    out.reserve(candidates.size() + devices.size());
    for (const auto& m : candidates) {
        const Client* client = lookup(clientByMAC, m);
        const LegacyStation* station = lookup(stationByMAC, m);
        const bool wireless = client ? (client->type && *client->type == "WIRELESS") : !station->wired;

        const Device* uplink = (client && client->uplinkDeviceId) ? lookup(byID, *client->uplinkDeviceId) : nullptr;
        if (station) {
            const auto& switchMAC = station->swMAC ? station->swMAC : (wireless ? station->apMAC : std::nullopt);
            if (switchMAC)
                if (const Device* d = lookup(byMAC, *switchMAC)) uplink = d;
        }

        const LegacyDevice* classic = nullptr;
        if (auto uplinkMAC = uplink ? normalized(uplink->macAddress) : std::nullopt) {
            classic = lookup(classicByMAC, *uplinkMAC);
        } else if (station) {
            const auto& key = station->swMAC ? station->swMAC : station->apMAC;
            if (key) classic = lookup(classicByMAC, *key);
        }

        PortLocation location;
        if (uplink) {
            location.switchName = uplink->displayName();
            location.switchDeviceID = uplink->id;
        } else if (classic && (classic->name || classic->model)) {
            location.switchName = classic->name ? *classic->name : *classic->model;
        } else {
            continue;
        }
        location.wireless = wireless;

        if (!wireless && station && station->swPort) {
            const std::int64_t port = *station->swPort;
            location.port = port;
            const Port* integration = integrationPort(uplink, port);
            if (integration) fillFromIntegrationPort(location, *integration);
            if (const LegacyPort* legacy = classicPort(classic, port)) {
                if (!integration) location.up = legacy->up;
                if (!integration || !integration->speedMbps) location.speedMbps = legacy->speed;
                fillPoEFromClassicPort(location, *legacy);
                if (legacy->name && !Text::lowercasedUnicode(*legacy->name).starts_with("port "))
                    location.portName = legacy->name;
            }
        }
        out.emplace(m, std::move(location));
    }

    // Switches and access points attached to other UniFi devices; never replacing an entry above.
    for (const auto& d : devices) {
        const auto m = normalized(d.macAddress);
        if (!m || out.contains(*m)) continue;
        const LegacyDevice* own = lookup(classicByMAC, *m);
        const Device* uplink = d.uplinkDeviceId ? lookup(byID, *d.uplinkDeviceId) : nullptr;
        if (own && own->uplinkMAC)
            if (const Device* u = lookup(byMAC, *own->uplinkMAC)) uplink = u;
        if (!uplink) continue;

        PortLocation location;
        location.switchName = uplink->displayName();
        location.switchDeviceID = uplink->id;
        if (own && own->uplinkWireless) {
            location.wireless = true;
        } else if (own && own->uplinkPort) {
            const std::int64_t port = *own->uplinkPort;
            location.port = port;
            if (const Port* integration = integrationPort(uplink, port)) fillFromIntegrationPort(location, *integration);
            if (const LegacyPort* legacy = classicPort(classicOf(uplink), port)) fillPoEFromClassicPort(location, *legacy);
        }
        out.emplace(*m, std::move(location));
    }
    return out;
}

std::unordered_map<std::string, std::string> nameMap(const std::vector<Device>& devices,
                                                     const std::vector<Client>& clients) {
    std::unordered_map<std::string, std::string> out;
    for (const auto& c : clients) {
        const auto m = normalized(c.macAddress);
        if (m && c.name && !c.name->empty()) out[*m] = *c.name;
    }
    for (const auto& d : devices)
        if (const auto m = normalized(d.macAddress)) out[*m] = d.displayName();
    return out;
}

}  // namespace UniFi
