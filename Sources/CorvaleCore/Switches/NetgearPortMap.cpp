#include "Switches/NetgearPortMap.h"

#include "Foundation/Text.h"
#include "Switches/MACAddress.h"
#include "Switches/PortChoice.h"

namespace Netgear {

namespace {

std::optional<std::string> poeState(std::optional<std::int64_t> code) {
    if (!code) return std::nullopt;
    switch (*code) {
    case 2: return "UP";
    case 4: case 5: case 7: return "LIMITED";
    default: return "DOWN";
    }
}

// A port a MAC may be placed on, with its record where the switch reported one.
struct Place {
    const SwitchSnapshot* snapshot = nullptr;
    std::int64_t port = 0;
    const Port* portRecord = nullptr;
};

UniFi::PortLocation location(const Place& at) {
    auto location = UniFi::PortLocation::wired(at.snapshot->name, at.snapshot->mac, at.port);
    if (const Port* port = at.portRecord) {
        location.portName = port->description;
        location.up = port->linkUp;
        location.speedMbps = port->speedMbps();
        location.poeState = poeState(port->poeStatusCode);
        location.poeStandard = port->poeClass();
        location.poeEnabled = port->poeEnabled;
        location.poeWatts = port->poeWatts();
    }
    return location;
}

}  // namespace

std::unordered_map<std::string, UniFi::PortLocation> portMap(const std::vector<SwitchSnapshot>& switches) {
    PortChoice<Place> choice(switches);
    for (const auto& s : switches) {
        std::unordered_map<std::int64_t, const Port*> portByID;
        for (const auto& p : s.ports) portByID.emplace(p.id, &p);
        choice.add(
            s.fdb, [](const FDBEntry& e) { return e.learned; },
            [&](std::int64_t number) -> std::optional<Place> {
                const auto found = portByID.find(number);
                const Port* port = found == portByID.end() ? nullptr : found->second;
                if (port && port->neighbor) {
                    const auto neighborMAC = port->neighbor->mac();
                    if (neighborMAC && choice.listed(*neighborMAC)) return std::nullopt;  // an uplink to another listed switch
                }
                return Place{&s, number, port};
            });
    }
    return choice.map(location);
}

std::unordered_map<std::string, std::string> nameMap(const std::vector<SwitchSnapshot>& switches) {
    std::unordered_map<std::string, std::string> out;
    for (const auto& s : switches) {
        out[s.mac] = s.name;
        for (const auto& p : s.ports) {
            if (!p.neighbor || !p.neighbor->name || p.neighbor->name->empty()) continue;
            if (const auto mac = p.neighbor->mac()) out[*mac] = *p.neighbor->name;
        }
    }
    return out;
}

bool looksLikeAVLine(std::string_view name) {
    if (name.size() < 6 || (name[0] != 'M' && name[0] != 'm') || name[1] != '4') return false;
    const std::string_view family = name.substr(2, 2);
    if (family != "25" && family != "30" && family != "35" && family != "50") return false;
    if (name[4] != '0') return false;
    size_t i = 5;
    const char32_t c = Text::decodeUtf8(name, i);
    // White space as the pattern language reads "\s": tab, line feed, form feed, carriage return and the
    // Unicode separators.
    return c == '-' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == 0x2028 || c == 0x2029 ||
           Text::isWhitespace(c);
}

std::set<std::int64_t> ports(const std::unordered_set<std::string>& leadingTo, const std::vector<FDBEntry>& fdb) {
    std::set<std::int64_t> out;
    for (const auto& e : fdb)
        if (leadingTo.contains(e.mac)) out.insert(e.port);
    return out;
}

}  // namespace Netgear
