#include "Switches/UniFiClassic.h"

#include <cmath>

#include "Foundation/Text.h"
#include "Switches/MACAddress.h"
#include "Switches/SwitchJSON.h"
#include "Switches/UniFi.h"

namespace UniFi {

namespace {

const Json& at(const Json& object, std::string_view key) { return SwitchJSON::member(object, key); }

std::optional<std::string> text(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

// A numeric value truncated toward zero; one that is not finite or does not fit 64 bits is absent.
std::optional<std::int64_t> integer(const Json& value) {
    const auto d = num(value);
    if (!d || !std::isfinite(*d)) return std::nullopt;
    const double t = std::trunc(*d);
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::optional<bool> boolean(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) {
        const double d = value.get<double>();
        if (d == 0) return false;
        if (d == 1) return true;
    }
    return std::nullopt;
}

std::optional<std::string> mac(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return normalizeMAC(value.get_ref<const std::string&>());
}

// The objects of an array member; anything else gives none.
std::vector<const Json*> objects(const Json& value) {
    std::vector<const Json*> out;
    if (!value.is_array()) return out;
    for (const auto& e : value) {
        if (!e.is_object()) return {};
        out.push_back(&e);
    }
    return out;
}

LegacyPort readPort(const Json& p, std::int64_t idx) {
    LegacyPort port;
    port.idx = idx;
    port.up = boolean(at(p, "up")).value_or(false);
    port.speed = integer(at(p, "speed"));
    if (const auto b = boolean(at(p, "port_poe")))
        port.poeCapable = *b;
    else
        port.poeCapable = p.contains("poe_caps");
    if (const auto b = boolean(at(p, "poe_enable")))
        port.poeEnabled = *b;
    else if (const auto mode = text(at(p, "poe_mode")))
        port.poeEnabled = *mode != "off";
    port.poeWatts = num(at(p, "poe_power"));
    port.poeClass = text(at(p, "poe_class"));
    port.name = text(at(p, "name"));
    return port;
}

}  // namespace

std::string LegacyNetwork::label() const {
    if (!vlan) return name;
    return name + " \u00B7 VLAN " + Text::formatInt(*vlan);
}

std::vector<LegacyStation> parseLegacyStations(std::string_view bytes) {
    std::vector<LegacyStation> out;
    for (const Json& e : dataArray(bytes)) {
        auto m = mac(at(e, "mac"));
        if (!m) continue;
        LegacyStation s;
        s.mac = std::move(*m);
        s.swMAC = mac(at(e, "sw_mac"));
        s.swPort = integer(at(e, "sw_port"));
        s.apMAC = mac(at(e, "ap_mac"));
        const Json& wired = at(e, "is_wired");
        s.wired = wired.is_boolean() ? wired.get<bool>() : e.contains("sw_port");
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<LegacyDevice> parseLegacyDevices(std::string_view bytes) {
    std::vector<LegacyDevice> out;
    for (const Json& e : dataArray(bytes)) {
        auto m = mac(at(e, "mac"));
        if (!m) continue;
        LegacyDevice d;
        d.mac = std::move(*m);
        d.name = text(at(e, "name"));
        d.model = text(at(e, "model"));
        for (const Json* p : objects(at(e, "port_table"))) {
            if (const auto idx = integer(at(*p, "port_idx"))) d.ports.push_back(readPort(*p, *idx));
        }
        const Json& uplink = at(e, "uplink");
        d.uplinkMAC = mac(at(uplink, "uplink_mac"));
        d.uplinkPort = integer(at(uplink, "uplink_remote_port"));
        const auto type = text(at(uplink, "type"));
        d.uplinkWireless = type && *type == "wireless";
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<LegacyNetwork> parseLegacyNetworks(std::string_view bytes) {
    std::vector<LegacyNetwork> out;
    for (const Json& e : dataArray(bytes)) {
        auto id = text(at(e, "_id"));
        auto name = text(at(e, "name"));
        if (!id || !name) continue;
        const auto purpose = text(at(e, "purpose"));
        const std::string filter = purpose.value_or("corporate");
        if (filter != "corporate" && filter != "guest" && filter != "vlan-only") continue;
        LegacyNetwork n;
        n.id = std::move(*id);
        n.name = std::move(*name);
        const Json& enabled = at(e, "vlan_enabled");
        if (enabled.is_boolean() && enabled.get<bool>()) n.vlan = integer(at(e, "vlan"));
        n.purpose = purpose;
        out.push_back(std::move(n));
    }
    return out;
}

std::unordered_map<std::string, ClientNetwork> parseClientNetworks(std::string_view bytes) {
    std::unordered_map<std::string, ClientNetwork> out;
    for (const Json& e : dataArray(bytes)) {
        auto m = mac(at(e, "mac"));
        auto network = text(at(e, "network"));
        if (!m || !network) continue;
        out[*m] = ClientNetwork{std::move(*network), integer(at(e, "vlan"))};
    }
    return out;
}

std::unordered_map<std::string, std::map<std::int64_t, PortVLANs>> parsePortVLANs(std::string_view bytes) {
    std::unordered_map<std::string, std::map<std::int64_t, PortVLANs>> out;
    for (const Json& e : dataArray(bytes)) {
        auto m = mac(at(e, "mac"));
        if (!m) continue;
        std::map<std::int64_t, Json> records;
        for (const Json* p : objects(at(e, "port_table"))) {
            if (const auto idx = integer(at(*p, "port_idx"))) records[*idx] = *p;
        }
        for (const Json* o : objects(at(e, "port_overrides"))) {
            const auto idx = integer(at(*o, "port_idx"));
            if (!idx) continue;
            Json& record = records[*idx];
            if (!record.is_object()) record = Json::object();
            for (const auto& item : o->items()) record[item.key()] = item.value();
        }
        std::map<std::int64_t, PortVLANs> ports;
        for (const auto& [idx, record] : records) {
            PortVLANs v;
            v.nativeID = text(at(record, "native_networkconf_id"));
            std::vector<std::string> excluded;
            const Json& list = at(record, "excluded_networkconf_ids");
            if (list.is_array() && std::all_of(list.begin(), list.end(), [](const Json& x) { return x.is_string(); }))
                excluded = list.get<std::vector<std::string>>();
            const auto mode = text(at(record, "tagged_vlan_mgmt"));
            if (mode && *mode == "auto") {
                if (excluded.empty())
                    v.tagged = PortVLANs::All{};
                else
                    v.tagged = PortVLANs::AllExcept{excluded};
            } else if (mode && *mode == "block_all") {
                v.tagged = PortVLANs::None{};
            } else if (mode && *mode == "custom") {
                v.tagged = PortVLANs::AllExcept{excluded};
            } else {
                const auto forward = text(at(record, "forward"));
                if (forward && *forward == "all" && !v.nativeID)
                    v.tagged = PortVLANs::All{};
                else
                    v.tagged = PortVLANs::Unknown{};
            }
            if (!v.nativeID && std::holds_alternative<PortVLANs::Unknown>(v.tagged)) continue;
            v.voiceID = text(at(record, "voice_networkconf_id"));
            ports[idx] = std::move(v);
        }
        if (ports.empty()) continue;
        out[*m] = std::move(ports);
    }
    return out;
}

}  // namespace UniFi
