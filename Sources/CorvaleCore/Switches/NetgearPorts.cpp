#include "Switches/NetgearPorts.h"

#include <algorithm>
#include <unordered_map>

#include "Foundation/Text.h"
#include "Switches/MACAddress.h"
#include "Switches/SwitchJSON.h"

namespace Netgear {

using SwitchJSON::member;

namespace {

std::optional<std::int64_t> firstInteger(const Json& record, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (const auto n = integer(member(record, key))) return n;
    return std::nullopt;
}

std::optional<double> mbps(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string())
        if (const auto n = integer(value)) return static_cast<double>(*n);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Neighbor::mac() const { return chassisID ? UniFi::normalizeMAC(*chassisID) : std::nullopt; }

std::optional<std::int64_t> Port::speedMbps() const { return Netgear::speedMbps(speedCode); }
std::optional<std::string> Port::speedLabel() const { return Netgear::speedLabel(speedCode); }
std::optional<std::string> Port::poeStatus() const { return poeStatusLabel(poeStatusCode); }
bool Port::hasPoE() const { return poeEnabled.has_value() || (poeStatusCode && *poeStatusCode >= 0); }

std::optional<double> Port::poeWatts() const {
    if (!poeMilliwatts) return std::nullopt;
    return static_cast<double>(*poeMilliwatts) / 1000.0;
}

std::optional<std::string> Port::poeClass() const {
    if (!poeClassCode || *poeClassCode < 1) return std::nullopt;
    return "Class " + Text::formatInt(*poeClassCode - 1);
}

bool PoEConfig::Box::operator==(const Box& other) const {
    if (record == other.record) return true;
    if (!record || !other.record) return false;
    return *record == *other.record;
}

std::vector<Port> ports(const Json& value) {
    std::vector<Port> out;
    for (const Json* r : records(value)) {
        const auto id = firstInteger(*r, {"portId", "portid", "ID"});
        if (!id) continue;
        Port p;
        p.id = *id;
        p.description = str(member(*r, "myDesc"));
        p.adminEnabled = boolean(member(*r, "adminMode"));
        if (const auto status = integer(member(*r, "status"))) p.linkUp = *status == 0;
        p.speedCode = integer(member(*r, "speed"));
        p.poeStatusCode = integer(member(*r, "poeStatus"));
        const Json& vlans = member(*r, "vlans");
        if (vlans.is_array())
            for (const auto& v : vlans)
                if (const auto n = integer(v)) p.vlans.push_back(*n);
        const Json& info = member(*r, "neighborInfo");
        if (info.is_object()) {
            Neighbor n{str(member(info, "name")), str(member(info, "description")), str(member(info, "chassisId")),
                       str(member(info, "portId")), str(member(info, "mgmtIpAddress"))};
            if (n.name || n.chassisID) p.neighbor = std::move(n);
        }
        p.rxMbps = mbps(member(*r, "rxMbps"));
        p.txMbps = mbps(member(*r, "txMbps"));
        out.push_back(std::move(p));
    }
    std::stable_sort(out.begin(), out.end(), [](const Port& a, const Port& b) { return a.id < b.id; });
    return out;
}

std::vector<PoEConfig> poe(const Json& value) {
    std::vector<PoEConfig> out;
    for (const Json* r : records(value)) {
        const auto port = firstInteger(*r, {"portid", "portId"});
        if (!port) continue;
        PoEConfig c;
        c.port = *port;
        c.enabled = boolean(member(*r, "enable"));
        c.milliwatts = integer(member(*r, "currentPower"));
        c.classCode = integer(member(*r, "classification"));
        c.limitMilliwatts = integer(member(*r, "powerLimit"));
        c.statusCode = integer(member(*r, "status"));
        c.raw.record = std::make_shared<const Json>(*r);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<FDBEntry> fdb(const Json& value) {
    std::vector<FDBEntry> out;
    const auto list = records(value);
    out.reserve(list.size());
    for (const Json* r : list) {
        const auto text = str(member(*r, "mac"));
        auto mac = text ? UniFi::normalizeMAC(*text) : std::nullopt;
        if (!mac) continue;
        const auto port = integer(member(*r, "interface"));
        if (!port) continue;
        const auto type = integer(member(*r, "entryType"));
        out.push_back(FDBEntry{std::move(*mac), *port, integer(member(*r, "vlanId")), !type || *type == 1 || *type == 8});
    }
    return out;
}

std::vector<Port> merge(const std::vector<Port>& ports, const std::vector<PoEConfig>& poe) {
    std::unordered_map<std::int64_t, const PoEConfig*> byPort;
    for (const auto& c : poe) byPort.emplace(c.port, &c);
    std::vector<Port> out = ports;
    for (auto& p : out) {
        const auto it = byPort.find(p.id);
        if (it == byPort.end()) continue;
        const PoEConfig& c = *it->second;
        p.poeEnabled = c.enabled;
        p.poeMilliwatts = c.milliwatts;
        p.poeClassCode = c.classCode;
        p.poeLimitMilliwatts = c.limitMilliwatts;
        if (!p.poeStatusCode) p.poeStatusCode = c.statusCode;
    }
    return out;
}

std::optional<std::int64_t> speedMbps(std::optional<std::int64_t> code) {
    if (!code) return std::nullopt;
    switch (*code) {
    case 2: case 3: case 6: return 100;
    case 4: case 5: return 10;
    case 7: return 1000;
    case 8: return 10000;
    case 9: return 20000;
    case 10: return 40000;
    case 11: return 25000;
    case 12: return 50000;
    case 13: return 100000;
    case 128: return 2500;
    default: return std::nullopt;
    }
}

std::optional<std::string> speedLabel(std::optional<std::int64_t> code) {
    if (const auto m = speedMbps(code)) {
        if (*m < 1000) return Text::formatInt(*m) + " Mb/s";
        if (*m % 1000 == 0) return Text::formatInt(*m / 1000) + " Gb/s";
        return Text::formatFixed(static_cast<double>(*m) / 1000.0, 1) + " Gb/s";
    }
    if (code == 1) return "Auto";
    if (code == 129) return "LAG";
    return std::nullopt;
}

std::optional<std::string> poeStatusLabel(std::optional<std::int64_t> code) {
    static constexpr const char* labels[] = {"Disabled", "Searching", "Delivering", "Test",
                                              "Fault",    "Other fault", "Requesting", "Overload"};
    if (!code || *code < 0 || *code > 7) return std::nullopt;
    return labels[*code];
}

std::optional<std::string> poeBody(const PoEConfig& config, const std::map<std::string, Json>& changes) {
    Json record = config.raw.record ? *config.raw.record : Json::object();
    if (!record.is_object()) record = Json::object();
    for (const auto& [key, value] : changes) record[key] = value;
    return SwitchJSON::compact(Json{{"poePortConfig", std::move(record)}});
}

std::optional<std::string> portConfigBody(const Json& value, bool adminMode) {
    const auto list = records(value);
    if (list.empty()) return std::nullopt;
    Json record = *list.front();
    record["adminMode"] = adminMode;
    return SwitchJSON::compact(Json{{"switchPortConfig", std::move(record)}});
}

std::optional<std::string> rebootBody(std::int64_t afterSeconds) {
    return SwitchJSON::compact(Json{{"deviceReboot", {{"afterSecs", afterSeconds}}}});
}

}  // namespace Netgear
